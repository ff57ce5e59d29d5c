#include "exchange/GiftFormat.h"

#include "exchange/ImportText.h"

#include <QRegularExpression>

namespace velbo {
namespace {

bool isSpecial(QChar c)
{
    static const QString special = QStringLiteral("~=#{}:\\");
    return special.contains(c);
}

// Position of the first c at or after from that no backslash escapes; -1 if none.
qsizetype findUnescaped(const QString &text, QChar c, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (text[i] == c)
            return i;
    }
    return -1;
}

qsizetype findUnescaped(const QString &text, QStringView what, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(what))
            return i;
    }
    return -1;
}

QString unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (isSpecial(next)) {
                out += next;
                ++i;
                continue;
            }
            if (next == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (isSpecial(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

enum class TextFormat { Moodle, Html, Plain, Markdown };

// A text of the file as plain text of ours.
QString plainText(const QString &raw, TextFormat format)
{
    const QString text = unescape(raw);
    return format == TextFormat::Html ? htmlToText(text) : text;
}

const QRegularExpression &weightPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\s*%(-?\\d+(?:\\.\\d+)?)%"));
    return re;
}

struct Block {
    int line = 0;
    QString text;
};

struct RawAnswer {
    QChar marker; // '=' or '~'
    QString text; // without marker, weight and feedback, still escaped
    double weight = 0;
    bool hasWeight = false;
};

// The answers of an answer part, split at the "=" and "~" that no backslash escapes.
std::vector<RawAnswer> splitAnswers(const QString &part)
{
    std::vector<RawAnswer> answers;
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (part[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (part[i] == QLatin1Char('=') || part[i] == QLatin1Char('~'))
            starts.push_back(i);
    }
    for (size_t k = 0; k < starts.size(); ++k) {
        const qsizetype begin = starts[k] + 1;
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1] : part.size();
        RawAnswer a;
        a.marker = part[starts[k]];
        a.text = part.mid(begin, end - begin);
        const QRegularExpressionMatch m = weightPattern().match(a.text);
        if (m.hasMatch()) {
            a.hasWeight = true;
            a.weight = m.captured(1).toDouble();
            a.text = a.text.mid(m.capturedEnd());
        }
        const qsizetype feedback = findUnescaped(a.text, QLatin1Char('#'));
        if (feedback >= 0)
            a.text.truncate(feedback);
        answers.push_back(std::move(a));
    }
    return answers;
}

// The blocks of the file: runs of lines between blank lines, without
// comment lines and category commands.
std::vector<Block> blocksOf(const QString &text)
{
    std::vector<Block> blocks;
    Block current;
    const QStringList lines = splitLines(text);
    for (int n = 0; n < lines.size(); ++n) {
        const QString trimmed = lines[n].trimmed();
        if (trimmed.startsWith(QLatin1String("//")) || trimmed.startsWith(QLatin1String("$CATEGORY:")))
            continue;
        if (trimmed.isEmpty()) {
            if (!current.text.isEmpty())
                blocks.push_back(std::move(current));
            current = Block();
            continue;
        }
        if (current.text.isEmpty())
            current.line = n + 1;
        else
            current.text += QLatin1Char('\n');
        current.text += lines[n];
    }
    if (!current.text.isEmpty())
        blocks.push_back(std::move(current));
    return blocks;
}

// One block: a question of ours, or the reason why it is skipped.
BuiltQuestion readBlock(const QString &block)
{
    QString rest = block.trimmed();
    if (rest.startsWith(QLatin1String("::"))) {
        const qsizetype end = findUnescaped(rest, u"::", 2);
        if (end >= 0)
            rest = rest.mid(end + 2).trimmed();
    }
    TextFormat format = TextFormat::Moodle;
    static const std::pair<const char *, TextFormat> tags[] = {{"[html]", TextFormat::Html},
                                                               {"[moodle]", TextFormat::Moodle},
                                                               {"[plain]", TextFormat::Plain},
                                                               {"[markdown]", TextFormat::Markdown}};
    for (const auto &[tag, f] : tags)
        if (rest.startsWith(QLatin1String(tag))) {
            format = f;
            rest = rest.mid(qsizetype(qstrlen(tag)));
            break;
        }
    const qsizetype open = findUnescaped(rest, QLatin1Char('{'));
    if (open < 0)
        return {std::nullopt, QStringLiteral("Beschreibung (ohne Antworten) übersprungen")};
    const qsizetype close = findUnescaped(rest, QLatin1Char('}'), open + 1);
    if (close < 0)
        return {std::nullopt, QStringLiteral("Frage ohne schließende Klammer } übersprungen")};

    const QString part = rest.mid(open + 1, close - open - 1).trimmed();
    if (part.isEmpty())
        return {std::nullopt, QStringLiteral("Freitext-Frage übersprungen")};
    if (part.startsWith(QLatin1Char('#')))
        return {std::nullopt, QStringLiteral("Numerische Frage übersprungen")};
    static const QRegularExpression trueFalse(QStringLiteral("^(T|F|TRUE|FALSE)\\s*(#.*)?$"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    if (trueFalse.match(part).hasMatch())
        return {std::nullopt, QStringLiteral("Wahr/Falsch-Frage übersprungen")};

    const std::vector<RawAnswer> raw = splitAnswers(part);
    bool anyWrong = false;
    bool pairs = false;
    for (const RawAnswer &a : raw) {
        anyWrong = anyWrong || a.marker == QLatin1Char('~');
        pairs = pairs || (a.marker == QLatin1Char('=') && findUnescaped(a.text, u"->") >= 0);
    }
    if (raw.empty())
        return {std::nullopt, QStringLiteral("Frage ohne Antworten übersprungen")};
    if (!anyWrong)
        return {std::nullopt, pairs ? QStringLiteral("Zuordnungsfrage übersprungen")
                                    : QStringLiteral("Kurzantwort-Frage übersprungen")};

    std::vector<FoundAnswer> answers;
    for (const RawAnswer &a : raw) {
        FoundAnswer found;
        found.text = plainText(a.text, format);
        if (a.marker == QLatin1Char('='))
            found.right = !a.hasWeight || a.weight >= 100;
        else
            found.right = a.hasWeight && a.weight >= 100;
        const bool partial = a.hasWeight && a.weight > 0 && a.weight < 100;
        if (partial)
            return {std::nullopt, QStringLiteral("Frage mit mehreren richtigen Antworten übersprungen")};
        answers.push_back(std::move(found));
    }
    QString text = plainText(rest.left(open), format);
    const QString after = plainText(rest.mid(close + 1), format).trimmed();
    if (!after.isEmpty()) // a gap in the sentence ("missing word")
        text = text.trimmed() + QStringLiteral(" _____ ") + after;
    return buildQuestion(text, answers);
}

} // namespace

ReadResult readGift(const QString &text)
{
    ReadResult result;
    for (const Block &block : blocksOf(text)) {
        BuiltQuestion built = readBlock(block.text);
        if (built.question)
            result.questions.push_back(std::move(*built.question));
        else
            result.skipped.push_back({block.line, built.reason});
    }
    return result;
}

QString giftCannotHold(const ExchangeQuestion &question)
{
    for (const QString &answer : question.answers) {
        // GIFT would read these as a matching pair or a weight.
        if (answer.contains(QLatin1String("->")))
            return QStringLiteral("„->“ in einer Antwort (GIFT liest das als Zuordnung)");
        if (weightPattern().match(answer).hasMatch())
            return QStringLiteral("eine Antwort beginnt mit %Zahl% (GIFT liest das als Gewichtung)");
    }
    return {};
}

QByteArray writeGift(const std::vector<ExchangeQuestion> &questions, const QString &title)
{
    QString out;
    if (!title.trimmed().isEmpty())
        out += QStringLiteral("// ") + cleanText(title) + QStringLiteral("\n\n");
    for (const ExchangeQuestion &q : questions) {
        QString text = escape(q.text);
        // A question line that begins like a comment, a category, a format
        // tag or XML gets a format tag of its own.
        if (text.startsWith(QLatin1String("//")) || text.startsWith(QLatin1Char('[')) ||
            text.startsWith(QLatin1Char('$')) || text.startsWith(QLatin1Char('<')))
            text.prepend(QStringLiteral("[plain]"));
        out += text + QStringLiteral(" {\n");
        for (int i = 0; i < q.answers.size(); ++i)
            out += (i == q.right ? QStringLiteral("\t=") : QStringLiteral("\t~")) + escape(q.answers[i]) +
                   QLatin1Char('\n');
        out += QStringLiteral("}\n\n");
    }
    return out.toUtf8();
}

} // namespace velbo
