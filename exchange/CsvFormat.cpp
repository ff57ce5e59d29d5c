#include "exchange/CsvFormat.h"

#include "exchange/HtmlFragment.h"
#include "exchange/ImportText.h"
#include "tools/Ansi1252.h"

#include <QStringDecoder>
#include <algorithm>

namespace velbo {

std::vector<CsvRow> splitCsv(const QString &text, QChar separator)
{
    std::vector<CsvRow> rows;
    forEachCsvRow(text, separator, [&rows](CsvRow &&row) { rows.push_back(std::move(row)); });
    return rows;
}

void forEachCsvRow(QStringView text, QChar separator, const std::function<void(CsvRow &&)> &take)
{
    CsvRow row;
    QString field;
    bool quoted = false;
    bool rowStarted = false;
    int line = 1;
    row.line = 1;
    auto endField = [&] {
        row.fields << field;
        field.clear();
    };
    auto endRow = [&] {
        endField();
        take(std::move(row));
        row = CsvRow();
        rowStarted = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!rowStarted) {
            row.line = line;
            rowStarted = true;
        }
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
                continue;
            }
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                ++line;
                field += QLatin1Char('\n');
                continue;
            }
            field += c;
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
            ++line;
        } else {
            field += c;
        }
    }
    if (rowStarted)
        endRow();
}

QChar detectCsvSeparator(const QString &text)
{
    int semicolons = 0, tabs = 0, commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        else if (c == QLatin1Char(';'))
            ++semicolons;
        else if (c == QLatin1Char('\t'))
            ++tabs;
        else if (c == QLatin1Char(','))
            ++commas;
    }
    if (tabs > semicolons && tabs >= commas)
        return QLatin1Char('\t');
    if (commas > semicolons && commas > tabs)
        return QLatin1Char(',');
    return QLatin1Char(';');
}

namespace {

QString decodeCsv(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromAnsi(bytes) : text;
}

} // namespace

bool isCsvHeader(const QStringList &fields)
{
    if (fields.size() < 2)
        return false;
    const QString first = fields[0].trimmed().toLower();
    static const QStringList questionWords{QStringLiteral("frage"), QStringLiteral("fragetext"),
                                           QStringLiteral("question"), QStringLiteral("questiontext")};
    if (!questionWords.contains(first))
        return false;
    const QString second = fields[1].trimmed().toLower();
    return second.startsWith(QLatin1String("antwort")) || second.startsWith(QLatin1String("answer")) ||
           second == QLatin1String("a") || second == QLatin1String("a)");
}

namespace {

// Characters that make a spreadsheet read a cell as a formula (or that
// hide its start); a cell beginning with one is written behind an apostrophe.
bool startsFormula(QStringView cell)
{
    if (cell.isEmpty())
        return false;
    const QChar c = cell[0];
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// Whether the reader takes a leading apostrophe off the cell: before a
// formula character or before another apostrophe.
bool hasGuardApostrophe(QStringView cell)
{
    return cell.size() >= 2 && cell[0] == QLatin1Char('\'') &&
           (startsFormula(cell.mid(1)) || cell[1] == QLatin1Char('\''));
}

// A cell as a fragment of ours: spreadsheet cells are plain text; the
// apostrophe that guards a formula character goes.
QString cellText(const QString &cell)
{
    return plainTextFragment(hasGuardApostrophe(cell) ? QStringView(cell).mid(1) : QStringView(cell));
}

// The column of the right answer named by a header, or -1.
int rightColumnOfHeader(const QStringList &fields)
{
    static const QStringList words{QStringLiteral("richtig"), QStringLiteral("richtige antwort"),
                                   QStringLiteral("lösung"), QStringLiteral("correct"), QStringLiteral("answer"),
                                   QStringLiteral("right"), QStringLiteral("korrekt")};
    for (int i = int(fields.size()) - 1; i > 0; --i)
        if (words.contains(fields[i].trimmed().toLower()))
            return i;
    return -1;
}

// The number of the answer a right-answer field names, from 0; -1 when it names none.
int rightIndex(const QString &field, int answers)
{
    const QString f = field.trimmed();
    if (f.size() == 1 && f[0].isLetter() && f[0].toUpper() >= QLatin1Char('A') && f[0].toUpper() <= QLatin1Char('Z')) {
        const int i = f[0].toUpper().unicode() - u'A';
        return i < answers ? i : -1;
    }
    bool ok = false;
    const int number = f.toInt(&ok);
    return ok && number >= 1 && number <= answers ? number - 1 : -1;
}

} // namespace

ReadResult readCsv(QByteArrayView bytes)
{
    ReadResult result;
    const QString text = decodeCsv(bytes);
    int rightColumn = -1;
    bool first = true;
    // Row by row: a file of millions of rows is never held as rows.
    forEachCsvRow(text, detectCsvSeparator(text), [&](CsvRow &&row) {
        QStringList &fields = row.fields;
        const int line = row.line;
        if (first) {
            first = false;
            if (isCsvHeader(fields)) {
                rightColumn = rightColumnOfHeader(fields);
                return;
            }
        }
        if (std::all_of(fields.cbegin(), fields.cend(), [](const QString &f) { return f.trimmed().isEmpty(); }))
            return;
        QString rightField;
        if (rightColumn > 0) {
            // The header says where the right answer stands; an empty field there marks none.
            rightField = fields.value(rightColumn);
            while (fields.size() > rightColumn)
                fields.removeLast();
        } else {
            while (!fields.isEmpty() && fields.back().trimmed().isEmpty())
                fields.removeLast();
            rightField = fields.isEmpty() ? QString() : fields.takeLast();
        }
        const QString question = fields.value(0);
        const int answerCount = int(std::max<qsizetype>(fields.size() - 1, 0));
        const int right = rightIndex(rightField, answerCount);
        if (right < 0 && !(rightColumn > 0 && rightField.trimmed().isEmpty())) {
            result.skipped.push_back(
                {line, QStringLiteral("Zeile ohne gültige richtige Antwort (Buchstabe A–Z oder Nummer) übersprungen")});
            return;
        }
        std::vector<FoundAnswer> answers;
        for (int i = 0; i < answerCount; ++i)
            answers.push_back({cellText(fields[i + 1]), i == right ? 100.0 : 0.0});
        BuiltQuestion built = buildQuestion(cellText(question), answers);
        if (built.question)
            result.questions.push_back(std::move(*built.question));
        else
            result.skipped.push_back({line, built.reason});
    });
    return result;
}

namespace {

QString csvField(const QString &fragment)
{
    // A spreadsheet shows plain text; a cell a spreadsheet would run as a
    // formula gets an apostrophe, as would one the reader would take it off.
    QString text = fragmentText(fragment);
    if (startsFormula(text) || hasGuardApostrophe(text))
        text.prepend(QLatin1Char('\''));
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('\t')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString letterOf(int index)
{
    return index < 26 ? QString(QChar(u'A' + index)) : QString::number(index + 1);
}

} // namespace

QByteArray writeCsv(const std::vector<ExchangeQuestion> &questions)
{
    qsizetype width = 4;
    for (const ExchangeQuestion &q : questions)
        width = std::max(width, q.answers.size());
    QStringList header{QStringLiteral("Frage")};
    for (qsizetype i = 0; i < width; ++i)
        header << QStringLiteral("Antwort ") + letterOf(int(i));
    header << QStringLiteral("Richtig");
    QString out = header.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (const ExchangeQuestion &q : questions) {
        QStringList row{csvField(q.text)};
        for (qsizetype i = 0; i < width; ++i)
            row << csvField(q.answers.value(i));
        row << (q.right >= 0 ? letterOf(q.right) : QString());
        out += row.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace velbo
