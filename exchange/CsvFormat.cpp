/*
 * Reads questions from CSV and writes them back. Reading walks the bytes twice: the first decoded
 * piece settles the separator, then all pieces pass through a CsvSplitter, which hands each
 * finished row to a callback that builds a question or reports a skipped line. The splitter keeps
 * its whole state in members, so quotes, line breaks and fields may be divided between pieces.
 * finish() has to follow the last feed(), or a last row without a line break is lost.
 */
#include "exchange/CsvFormat.h"

#include "exchange/HtmlFragment.h"
#include "exchange/ImportPieces.h"
#include "exchange/ImportText.h"
#include "tools/Ansi1252.h"
#include "tools/CsvCell.h"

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
    CsvSplitter splitter(separator, take);
    splitter.feed(text);
    splitter.finish();
}

void CsvSplitter::add(QChar c)
{
    // Past the limit characters are dropped and the row is marked, so memory stays bounded while
    // the parser still finds the end of the row.
    if (m_field.size() < MaxImportText)
        m_field += c;
    else
        m_row.tooLong = true;
}

void CsvSplitter::endField()
{
    if (m_row.fields.size() < MaxCsvFields)
        m_row.fields << m_field;
    else
        m_row.tooLong = true;
    m_field.clear();
}

void CsvSplitter::endRow()
{
    // No separator follows the last field of a row, so it is closed here.
    endField();
    m_take(std::move(m_row));
    // A moved-from row has no dependable content; the fresh one also clears tooLong.
    m_row = CsvRow();
    m_rowStarted = false;
}

void CsvSplitter::feed(QStringView piece)
{
    for (const QChar c : piece) {
        // CR LF counts as one line break. The flag outlives the call, so a CR ending one piece and
        // an LF starting the next still belong together.
        if (m_skipLF) {
            m_skipLF = false;
            if (c == QLatin1Char('\n'))
                continue;
        }
        // A row begins with its first character, not with the break before it. Text that ends in a
        // line break therefore yields no extra empty row.
        if (!m_rowStarted) {
            m_row.line = m_line;
            m_rowStarted = true;
        }
        // The decision waits for the next character, which may lie in the next piece. In "a""b"
        // the second inner quote adds one quote to the field; any other character ends the quoting
        // and is then treated as unquoted below.
        if (m_quotePending) { // a quote inside quotes: doubled, or the end of the quotes
            m_quotePending = false;
            if (c == QLatin1Char('"')) {
                add(c);
                continue;
            }
            m_quoted = false;
        }
        if (m_quoted) {
            if (c == QLatin1Char('"')) {
                m_quotePending = true;
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // Breaks inside quotes count as well, so that later rows report the right line.
                // They are stored as a single LF whatever their form.
                ++m_line;
                add(QLatin1Char('\n'));
                m_skipLF = c == QLatin1Char('\r');
            } else {
                add(c);
            }
            continue;
        }
        // A quote opens quoting only at the start of a field; in 5" Rohr it is an ordinary
        // character.
        if (c == QLatin1Char('"') && m_field.isEmpty()) {
            m_quoted = true;
        } else if (c == m_separator) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            endRow();
            ++m_line;
            m_skipLF = c == QLatin1Char('\r');
        } else {
            add(c);
        }
    }
}

void CsvSplitter::finish()
{
    // Also delivers a row whose quotes were never closed, with the rest of the text in its last
    // field.
    if (m_rowStarted)
        endRow();
}

QChar detectCsvSeparator(const QString &text)
{
    int semicolons = 0, tabs = 0, commas = 0;
    bool quoted = false;
    // A doubled quote toggles twice and so changes nothing. Separators and line breaks inside
    // quotes are ignored, so a quoted break does not end the first line.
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
    // Tab wins a tie with comma but not one with semicolon: 2 tabs, 2 commas and 1 semicolon give
    // tab.
    if (tabs > semicolons && tabs >= commas)
        return QLatin1Char('\t');
    if (commas > semicolons && commas > tabs)
        return QLatin1Char(',');
    return QLatin1Char(';');
}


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
    // Searched from the right because "answer" may also head an ordinary answer column: in
    // "Question;Answer;Correct" the result is 2. Column 0 is left out, as it holds the question.
    for (int i = int(fields.size()) - 1; i > 0; --i)
        if (words.contains(fields[i].trimmed().toLower()))
            return i;
    return -1;
}

// The number of the answer a right-answer field names, from 0; -1 when it names none.
int rightIndex(const QString &field, int answers)
{
    const QString f = field.trimmed();
    // With four answers, "c" and "3" both give 2, while "E", "0" and "5" give -1.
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
    return readCsv(ImportBytes(bytes));
}

ReadResult readCsv(const ImportBytes &bytes)
{
    ReadResult result;
    int rightColumn = -1;
    bool first = true;
    // Piece by piece and row by row: neither the whole text nor all rows are ever held.
    QString start;
    // The separator must be known before the splitter is built, so this first walk keeps one piece
    // and stops.
    forEachDecodedPiece(bytes, [&start](QStringView piece) {
        start = piece.toString();
        return false;
    });
    CsvSplitter splitter(detectCsvSeparator(start), [&](CsvRow &&row) {
        QStringList &fields = row.fields;
        const int line = row.line;
        if (row.tooLong) {
            first = false;
            result.skip(
                {line, QStringLiteral("Zeile mit einem Feld über eine Million Zeichen oder über 1000 Feldern übersprungen")});
            return;
        }
        // Only the first row is tested as a header; later rows with the same words are data.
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
            // Drops the right-answer column and everything after it, so that further columns are
            // not taken for answers.
            while (fields.size() > rightColumn)
                fields.removeLast();
        } else {
            // Without a named column the last filled field is the right answer: "2+2?;3;4;B;;"
            // loses its empty end, then B is taken, leaving 3 and 4 as answers and index 1 as
            // right.
            while (!fields.isEmpty() && fields.back().trimmed().isEmpty())
                fields.removeLast();
            rightField = fields.isEmpty() ? QString() : fields.takeLast();
        }
        const QString question = fields.value(0);
        const int answerCount = int(std::max<qsizetype>(fields.size() - 1, 0));
        const int right = rightIndex(rightField, answerCount);
        // An empty field in a named column passes: all credits are then 0, and buildQuestion
        // decides whether that makes a question.
        if (right < 0 && !(rightColumn > 0 && rightField.trimmed().isEmpty())) {
            result.skip(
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
            result.skip({line, built.reason});
    });
    start.clear();
    forEachDecodedPiece(bytes, [&splitter](QStringView piece) {
        splitter.feed(piece);
        return true;
    });
    splitter.finish();
    return result;
}

namespace {

QString csvField(const QString &fragment)
{
    // A spreadsheet shows plain text.
    return csvCell(fragmentText(fragment));
}

QString letterOf(int index)
{
    // Index 25 gives "Z" and 26 gives "27", which rightIndex() reads back as 26.
    return index < 26 ? QString(QChar(u'A' + index)) : QString::number(index + 1);
}

} // namespace

QByteArray writeCsv(const std::vector<ExchangeQuestion> &questions)
{
    // There are at least four answer columns, even when every question has fewer or the list is
    // empty.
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
        // value() returns an empty string beyond the last answer, which pads short rows to the
        // common width.
        for (qsizetype i = 0; i < width; ++i)
            row << csvField(q.answers.value(i));
        row << (q.right >= 0 ? letterOf(q.right) : QString());
        out += row.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace velbo
