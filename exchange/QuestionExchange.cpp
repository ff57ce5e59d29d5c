#include "exchange/QuestionExchange.h"

#include "exchange/AikenFormat.h"
#include "exchange/CsvFormat.h"
#include "exchange/GiftFormat.h"
#include "exchange/ImportText.h"
#include "exchange/MoodleXmlFormat.h"

#include <QRegularExpression>

namespace velbo {

QString formatName(ExchangeFormat format)
{
    switch (format) {
    case ExchangeFormat::Gift:
        return QStringLiteral("GIFT");
    case ExchangeFormat::Aiken:
        return QStringLiteral("Aiken");
    case ExchangeFormat::MoodleXml:
        return QStringLiteral("Moodle XML");
    case ExchangeFormat::Csv:
        break;
    }
    return QStringLiteral("CSV");
}

QString formatKey(ExchangeFormat format)
{
    switch (format) {
    case ExchangeFormat::Gift:
        return QStringLiteral("gift");
    case ExchangeFormat::Aiken:
        return QStringLiteral("aiken");
    case ExchangeFormat::MoodleXml:
        return QStringLiteral("moodlexml");
    case ExchangeFormat::Csv:
        break;
    }
    return QStringLiteral("csv");
}

std::optional<ExchangeFormat> formatOfKey(const QString &key)
{
    for (const ExchangeFormat f : {ExchangeFormat::Gift, ExchangeFormat::Aiken, ExchangeFormat::MoodleXml, ExchangeFormat::Csv})
        if (formatKey(f) == key)
            return f;
    return std::nullopt;
}

QString formatSuffix(ExchangeFormat format)
{
    switch (format) {
    case ExchangeFormat::Gift:
        return QStringLiteral("gift");
    case ExchangeFormat::Aiken:
        return QStringLiteral("txt");
    case ExchangeFormat::MoodleXml:
        return QStringLiteral("xml");
    case ExchangeFormat::Csv:
        break;
    }
    return QStringLiteral("csv");
}

namespace {

// An answer part in { } that holds a marker, as GIFT writes them.
bool hasGiftAnswerPart(const QString &text)
{
    qsizetype open = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('{')) {
            open = i;
        } else if (c == QLatin1Char('}') && open >= 0) {
            return true;
        }
    }
    return false;
}

} // namespace

ExchangeFormat detectFormat(QByteArrayView bytes)
{
    const QString text = decodeImportText(bytes);
    const QString start = text.trimmed();
    if (start.startsWith(QLatin1String("<?xml")) || start.startsWith(QLatin1String("<quiz")))
        return ExchangeFormat::MoodleXml;
    // A header row such as our CSV export writes: its texts may hold "{" or "ANSWER:".
    const QString firstLine = splitLines(start).value(0);
    const std::vector<CsvRow> head = splitCsv(firstLine, detectCsvSeparator(firstLine));
    if (!head.empty() && isCsvHeader(head.front().fields))
        return ExchangeFormat::Csv;
    static const QRegularExpression answerLine(QStringLiteral("^[ \\t]*ANSWER[ \\t]*:[ \\t]*[A-Z]?[ \\t]*$"),
                                               QRegularExpression::MultilineOption);
    if (answerLine.match(text).hasMatch())
        return ExchangeFormat::Aiken;
    if (hasGiftAnswerPart(text))
        return ExchangeFormat::Gift;
    return ExchangeFormat::Csv;
}

ImportResult importQuestions(QByteArrayView bytes)
{
    ImportResult result;
    result.format = detectFormat(bytes);
    ReadResult read;
    switch (result.format) {
    case ExchangeFormat::Gift:
        read = readGift(decodeImportText(bytes));
        break;
    case ExchangeFormat::Aiken:
        read = readAiken(decodeImportText(bytes));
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
        return aikenCannotHold(question);
    case ExchangeFormat::MoodleXml:
    case ExchangeFormat::Csv:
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
