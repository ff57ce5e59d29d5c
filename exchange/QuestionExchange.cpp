#include "exchange/QuestionExchange.h"

#include "exchange/AikenFormat.h"
#include "exchange/CsvFormat.h"
#include "exchange/GiftFormat.h"
#include "exchange/HtmlFragment.h"
#include "exchange/ImportPieces.h"
#include "exchange/ImportText.h"
#include "exchange/MoodleXmlFormat.h"
#include "tools/ReadFile.h"

#include <QRegularExpression>
#include <algorithm>

namespace velbo {

namespace {

// An Aiken answer line: "ANSWER:" and at most a letter, blanks around.
bool isAnswerLine(QStringView line)
{
    line = line.trimmed();
    if (!line.startsWith(QLatin1String("ANSWER")))
        return false;
    line = line.mid(6).trimmed();
    if (!line.startsWith(QLatin1Char(':')))
        return false;
    line = line.mid(1).trimmed();
    return line.isEmpty() || (line.size() == 1 && line[0] >= QLatin1Char('A') && line[0] <= QLatin1Char('Z'));
}

// Whether a line of the file is an Aiken answer line.
bool hasAnswerLine(const ImportBytes &bytes)
{
    bool found = false;
    forEachImportLine(bytes, [&found](QStringView line, int, bool cut) {
        found = !cut && line.size() < 64 && isAnswerLine(line); // only a short line can be one
        return !found;
    });
    return found;
}

// Whether the file holds an answer part in { }, as GIFT writes them.
bool hasGiftAnswerPart(const ImportBytes &bytes)
{
    bool escaped = false;
    bool open = false;
    bool found = false;
    forEachDecodedPiece(bytes, [&](QStringView piece) {
        for (const QChar c : piece) {
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('{'))
                open = true;
            else if (c == QLatin1Char('}') && open)
                found = true;
        }
        return !found;
    });
    return found;
}

} // namespace

ExchangeFormat detectFormat(QByteArrayView bytes)
{
    return detectFormat(ImportBytes(bytes));
}

ExchangeFormat detectFormat(const ImportBytes &bytes)
{
    // The start of the file decides XML and a CSV header row.
    QString head;
    forEachDecodedPiece(bytes, [&head](QStringView piece) {
        head = piece.toString();
        return false;
    });
    qsizetype first = 0;
    while (first < head.size() && head[first].isSpace())
        ++first;
    const QStringView start = QStringView(head).mid(first);
    if (start.startsWith(QLatin1String("<?xml")) || start.startsWith(QLatin1String("<quiz")))
        return ExchangeFormat::MoodleXml;
    // A header row such as our CSV export writes: its texts may hold "{" or "ANSWER:".
    qsizetype lineEnd = 0;
    while (lineEnd < start.size() && lineEnd < 4096 && start[lineEnd] != QLatin1Char('\n') &&
           start[lineEnd] != QLatin1Char('\r'))
        ++lineEnd;
    const QString firstLine = start.first(lineEnd).toString();
    const std::vector<CsvRow> row = splitCsv(firstLine, detectCsvSeparator(firstLine));
    if (!row.empty() && isCsvHeader(row.front().fields))
        return ExchangeFormat::Csv;
    if (hasAnswerLine(bytes))
        return ExchangeFormat::Aiken;
    if (hasGiftAnswerPart(bytes))
        return ExchangeFormat::Gift;
    return ExchangeFormat::Csv;
}

ImportResult importQuestions(QByteArrayView bytes)
{
    return importQuestions(ImportBytes(bytes));
}

std::optional<ImportResult> importFile(const QString &path)
{
    DataFileReader file(path);
    if (file.status() != DataFileReader::Status::Open)
        return std::nullopt;
    const ImportBytes bytes(file);
    ImportResult result = importQuestions(bytes);
    if (bytes.failed())
        return std::nullopt;
    return result;
}

ImportResult importQuestions(const ImportBytes &bytes)
{
    ImportResult result;
    ReadResult read;
    result.format = detectFormat(bytes);
    switch (result.format) {
    case ExchangeFormat::Gift:
        read = readGiftBytes(bytes);
        break;
    case ExchangeFormat::Aiken:
        read = readAikenBytes(bytes);
        break;
    case ExchangeFormat::MoodleXml:
        read = readMoodleXml(bytes);
        break;
    case ExchangeFormat::Csv:
        read = readCsv(bytes);
        break;
    }
    result.questions = std::move(read.questions);
    result.skipped = std::move(read.skipped);
    result.removed = std::move(read.removed);
    result.moreSkipped = read.moreSkipped;
    result.moreRemoved = read.moreRemoved;
    return result;
}

QString cannotHold(const ExchangeQuestion &question, ExchangeFormat format)
{
    if (cleanText(question.text).isEmpty())
        return QStringLiteral("kein Fragetext");
    if (question.answers.size() < 2)
        return QStringLiteral("weniger als zwei Antworten");
    switch (format) {
    case ExchangeFormat::Gift:
        return giftCannotHold(question);
    case ExchangeFormat::Aiken:
    case ExchangeFormat::Csv:
        // These formats carry plain text: a text that shows no characters
        // (only an image, say) would come back empty.
        if (fragmentText(question.text).isEmpty() ||
            std::any_of(question.answers.cbegin(), question.answers.cend(),
                        [](const QString &a) { return fragmentText(a).isEmpty(); }))
            return QStringLiteral("ein Text zeigt nur ein Bild oder Markup, %1 fasst nur Text").arg(formatName(format));
        return format == ExchangeFormat::Aiken ? aikenCannotHold(question) : QString();
    case ExchangeFormat::MoodleXml:
        break;
    }
    return {};
}

namespace {

// The texts as one trimmed line each; answers that are blank are dropped,
// the mark stays with its answer.
ExchangeQuestion cleaned(const ExchangeQuestion &q)
{
    ExchangeQuestion out;
    out.text = cleanText(q.text);
    for (int i = 0; i < q.answers.size(); ++i) {
        const QString answer = cleanText(q.answers[i]);
        if (answer.isEmpty())
            continue;
        if (i == q.right)
            out.right = int(out.answers.size());
        out.answers << answer;
    }
    return out;
}

} // namespace

ExportResult exportQuestions(const std::vector<GridQuestion> &questions, const QString &title, ExchangeFormat format)
{
    ExportResult result;
    std::vector<ExchangeQuestion> kept;
    for (const GridQuestion &g : questions) {
        const ExchangeQuestion q = cleaned(g.question);
        const QString reason = cannotHold(q, format);
        if (!reason.isEmpty()) {
            result.leftOut.push_back({g.row, q.text, reason});
            continue;
        }
        kept.push_back(q);
    }
    result.written = int(kept.size());
    switch (format) {
    case ExchangeFormat::Gift:
        result.bytes = writeGift(kept, title);
        break;
    case ExchangeFormat::Aiken:
        result.bytes = writeAiken(kept);
        break;
    case ExchangeFormat::MoodleXml:
        result.bytes = writeMoodleXml(kept);
        break;
    case ExchangeFormat::Csv:
        result.bytes = writeCsv(kept);
        break;
    }
    return result;
}

ExportResult exportQuestions(const QuestionTable &table, const QString &title, ExchangeFormat format)
{
    return exportQuestions(questionsOfTable(table), title, format);
}

QString leftOutText(const LeftOutQuestion &q)
{
    const QString text = q.text.size() > 40 ? q.text.left(39) + QChar(u'…') : q.text;
    if (text.isEmpty())
        return QStringLiteral("Zeile %1: %2").arg(q.row).arg(q.reason);
    return QStringLiteral("Zeile %1 („%2“): %3").arg(q.row).arg(text, q.reason);
}

} // namespace velbo
