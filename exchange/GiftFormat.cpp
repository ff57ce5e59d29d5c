/*
 * Reads GIFT text into questions and writes questions back as GIFT. The two kinds of input only
 * differ in where their lines come from: readGiftLines gathers lines into blocks, and readBlock
 * sorts out the kinds it does not take and passes the others on to buildQuestion. Texts stay
 * escaped while they are being cut apart, since a backslash is what tells a literal sign from a
 * separator; fragmentOf removes the escapes at the very end. writeGift does not check what GIFT
 * cannot express, so giftCannotHold has to be asked before it.
 */
#include "exchange/GiftFormat.h"

#include "exchange/AnswerWeights.h"
#include "exchange/HtmlFragment.h"
#include "exchange/ImportPieces.h"
#include "exchange/ImportText.h"
#include "exchange/TrueFalse.h"

#include <QRegularExpression>
#include <optional>

namespace velbo {
namespace {

// escape and unescape share this set, which is what makes a written text come back the same. A
// character added here is treated so in both directions.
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
            // Steps over the character after the backslash, whatever it is. In a\=b=c a search for
            // "=" gives 4, not 2; after a doubled backslash the next sign counts again.
            ++i;
            continue;
        }
        if (text[i] == c)
            return i;
    }
    return -1;
}

// The same for separators of several characters, such as "::", "->" and "####". An escaped first
// character hides the whole separator at that place.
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

// Goes from left to right and uses up both characters of an escape, so an escaped backslash before
// an n gives a backslash and an n, not a line break. A backslash before any other character, or at
// the very end, stays as text.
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

// How a text of the file shows: as HTML ([html], and [moodle], the
// default, which passes HTML too) or as plain text ([plain], [markdown]).
enum class TextFormat { Html, Plain };

// Takes a format marker off the start of the text; none when it has none.
std::optional<TextFormat> takeFormatMarker(QString &text)
{
    static const std::pair<const char *, TextFormat> markers[] = {{"[html]", TextFormat::Html},
                                                                  {"[moodle]", TextFormat::Html},
                                                                  {"[plain]", TextFormat::Plain},
                                                                  {"[markdown]", TextFormat::Plain}};
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    for (const auto &[marker, format] : markers)
        if (QStringView(text).mid(start).startsWith(QLatin1String(marker))) {
            text.remove(0, start + qsizetype(qstrlen(marker)));
            return format;
        }
    return std::nullopt;
}

// A text of the file as a fragment of ours.
QString fragmentOf(const QString &raw, TextFormat format, QStringList &removed)
{
    // The escapes have to go before the HTML is read, or the backslash of an escaped "=" in an
    // attribute would end up in the markup. Only the HTML branch can add to removed; plain text
    // keeps its tags as visible characters.
    const QString text = unescape(raw);
    return format == TextFormat::Html ? safeHtmlFragment(text, &removed) : plainTextFragment(text);
}

// A weight such as %50% or %-33.333% at the start of an answer; the number alone is the first
// capture. The reader and giftCannotHold use the same pattern, so the writer's check covers just
// what the reader would take as a weight.
const QRegularExpression &weightPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\s*%(-?\\d+(?:\\.\\d+)?)%"));
    return re;
}

struct Block {
    int line = 0;
    QString text;
};

// One answer cut into its pieces but not yet converted. An absent format means the next wider one
// applies: feedback falls back to its answer, the answer to the question.
struct RawAnswer {
    QChar marker; // '=' or '~'
    QString text; // without marker, weight and feedback, still escaped
    QString feedback; // after "#", still escaped
    double weight = 0;
    bool hasWeight = false;
    std::optional<TextFormat> format; // its own marker
    std::optional<TextFormat> feedbackFormat;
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
    // An answer runs from behind its marker to the next marker, so any unescaped "=" or "~" begins
    // a new one, even inside an HTML attribute. Text before the first marker belongs to no answer.
    for (size_t k = 0; k < starts.size(); ++k) {
        const qsizetype begin = starts[k] + 1;
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1] : part.size();
        RawAnswer a;
        a.marker = part[starts[k]];
        a.text = part.mid(begin, end - begin);
        // Weight, format marker and feedback are taken in the order they stand: ~%50%[html]a#b
        // gives weight 50, Html, text "a" and feedback "b". The marker is only looked for at the
        // start, so the weight must be gone by then.
        const QRegularExpressionMatch m = weightPattern().match(a.text);
        if (m.hasMatch()) {
            a.hasWeight = true;
            a.weight = m.captured(1).toDouble();
            a.text = a.text.mid(m.capturedEnd());
        }
        a.format = takeFormatMarker(a.text);
        // Only the first "#" separates; later ones stay in the feedback.
        const qsizetype feedback = findUnescaped(a.text, QLatin1Char('#'));
        if (feedback >= 0) {
            a.feedback = a.text.mid(feedback + 1);
            a.text.truncate(feedback);
            a.feedbackFormat = takeFormatMarker(a.feedback);
        }
        answers.push_back(std::move(a));
    }
    return answers;
}

// One block: a question of ours, or the reason why it is skipped.
BuiltQuestion readBlock(const QString &block, QStringList &removed)
{
    QString rest = block.trimmed();
    if (rest.startsWith(QLatin1String("::"))) {
        // The search starts behind the opening colons. Without closing ones nothing is cut, and
        // the colons stay in the question text.
        const qsizetype end = findUnescaped(rest, u"::", 2);
        if (end >= 0)
            rest = rest.mid(end + 2).trimmed();
    }
    // This format holds for every text of the question that brings no marker of its own.
    const TextFormat format = takeFormatMarker(rest).value_or(TextFormat::Html);
    const qsizetype open = findUnescaped(rest, QLatin1Char('{'));
    if (open < 0)
        return {std::nullopt, QStringLiteral("Beschreibung (ohne Antworten) übersprungen")};
    const qsizetype close = findUnescaped(rest, QLatin1Char('}'), open + 1);
    if (close < 0)
        return {std::nullopt, QStringLiteral("Frage ohne schließende Klammer } übersprungen")};

    QString part = rest.mid(open + 1, close - open - 1).trimmed();
    // "####" begins the general feedback, at the end of the answer part.
    QString general;
    // Has to be cut off before the answers are split: the last answer would otherwise take the
    // first of the four signs as the start of its own feedback.
    const qsizetype generalAt = findUnescaped(part, u"####");
    if (generalAt > 0) {
        general = part.mid(generalAt + 4);
        part = part.left(generalAt).trimmed();
    }
    if (part.isEmpty())
        return {std::nullopt, QStringLiteral("Freitext-Frage übersprungen")};
    if (part.startsWith(QLatin1Char('#')))
        return {std::nullopt, QStringLiteral("Numerische Frage übersprungen")};
    // Feedback may run over several lines, so the dot has to match line breaks too. Only the bare
    // words count; an answer such as "=True" goes on to the choice questions below.
    static const QRegularExpression trueFalse(QStringLiteral("^(T|F|TRUE|FALSE)\\s*(#.*)?$"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    if (trueFalse.match(part).hasMatch()) {
        // {T#feedback when answered wrong#feedback when answered right}, as Moodle reads it.
        const qsizetype hash = findUnescaped(part, QLatin1Char('#'));
        const QString key = (hash < 0 ? part : part.left(hash)).trimmed();
        const bool isTrue = key.startsWith(QLatin1Char('T'), Qt::CaseInsensitive);
        QString wrongRaw;
        QString rightRaw;
        // For T#no#yes, hash is 1 and wrongRaw starts as "no#yes"; the second sign splits it into
        // "no" for wrong and "yes" for right. With one "#" only the feedback for wrong is set.
        if (hash >= 0) {
            wrongRaw = part.mid(hash + 1);
            const qsizetype second = findUnescaped(wrongRaw, QLatin1Char('#'));
            if (second >= 0) {
                rightRaw = wrongRaw.mid(second + 1);
                wrongRaw.truncate(second);
            }
        }
        auto feedback = [&](QString raw) {
            const std::optional<TextFormat> own = takeFormatMarker(raw);
            return fragmentOf(raw.trimmed(), own.value_or(format), removed);
        };
        const QString wrong = feedback(wrongRaw);
        const QString right = feedback(rightRaw);
        FoundExtras extras;
        const std::optional<TextFormat> generalFormat = takeFormatMarker(general);
        extras.explanation = fragmentOf(general, generalFormat.value_or(format), removed);
        // The feedbacks change places with the key: for T the one for right comes first, for F the
        // one for wrong. Each place thus belongs to the same answer, whichever of the two is
        // right.
        return buildQuestion(fragmentOf(rest.left(open), format, removed),
                             trueFalseAnswers(isTrue, isTrue ? right : wrong, isTrue ? wrong : right), extras);
    }

    const std::vector<RawAnswer> raw = splitAnswers(part);
    // The marker decides here, not the weight: ~%50%a ~%50%b has "~" and counts as multiple choice
    // although both answers earn credit. The arrow is only looked at when there is no "~" at all.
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
        found.text = fragmentOf(a.text, a.format.value_or(format), removed);
        found.feedback = fragmentOf(a.feedback, a.feedbackFormat.value_or(a.format.value_or(format)), removed);
        // A weight wins over the marker, so =%50%a gives 50 and ~%100%a gives 100.
        if (a.hasWeight)
            found.credit = a.weight;
        else
            found.credit = a.marker == QLatin1Char('=') ? 100 : 0;
        answers.push_back(std::move(found));
    }
    // Text after the answer part makes it a gap in the sentence ("missing
    // word"): the gap stands where the braces stood.
    QString text = rest.left(open);
    const QString after = rest.mid(close + 1);
    if (!after.trimmed().isEmpty())
        text += QStringLiteral("_____") + after;
    FoundExtras extras;
    const std::optional<TextFormat> generalFormat = takeFormatMarker(general);
    extras.explanation = fragmentOf(general, generalFormat.value_or(format), removed);
    return buildQuestion(fragmentOf(text, format, removed), answers, extras);
}

} // namespace

namespace {

// The blocks of the file are runs of lines between blank lines, without
// comment lines and category commands; each is read as soon as it ends.
ReadResult readGiftLines(const std::function<void(const LineTaker &)> &lines)
{
    ReadResult result;
    Block current;
    bool tooLong = false;
    // Closes the block gathered so far and clears the state for the next. It does nothing without
    // text, so several blank lines in a row, or a blank line at the end of the file, add no
    // entries.
    auto endBlock = [&] {
        if (current.text.isEmpty())
            return;
        QStringList removed;
        BuiltQuestion built = tooLong ? BuiltQuestion{std::nullopt, QStringLiteral("Frage mit mehr als vier Millionen Zeichen übersprungen")}
                                      : readBlock(current.text, removed);
        if (built.question) {
            result.questions.push_back(std::move(*built.question));
            // Removals are reported only for questions that were taken; a skipped block has its
            // own entry with the reason.
            if (!removed.isEmpty())
                result.noteRemoved({current.line, removed.join(QStringLiteral(", "))});
        } else {
            result.skip({current.line, built.reason});
        }
        current = Block();
        tooLong = false;
    };
    lines([&](QStringView line, int number, bool cut) {
        // A line that was cut is reported under its own number. It neither joins the current block
        // nor ends it.
        if (cut) {
            result.skip({number, tooLongLine()});
            return true;
        }
        const QStringView trimmed = line.trimmed();
        // Tested on the trimmed line, so indented comments count as well. They do not end a block:
        // a comment between two answers leaves the question whole.
        if (trimmed.startsWith(QLatin1String("//")) || trimmed.startsWith(QLatin1String("$CATEGORY:")))
            return true;
        if (trimmed.isEmpty()) {
            endBlock();
            return true;
        }
        // The block carries the number of its first line with text, which is the line the messages
        // name.
        if (current.text.isEmpty())
            current.line = number;
        else
            current.text += QLatin1Char('\n');
        // From here on the block is lost, but its lines are still consumed up to the next blank
        // line, so the question after it is read as usual. The limit also bounds the memory that a
        // file without blank lines can take up.
        if (current.text.size() + trimmed.size() > 4 * MaxImportText)
            tooLong = true;
        else
            current.text += trimmed; // indentation is layout, not text
        return true;
    });
    // The last question need not be followed by a blank line.
    endBlock();
    return result;
}

} // namespace

ReadResult readGift(const QString &text)
{
    return readGiftLines([&text](const LineTaker &take) { forEachTextLine(text, take); });
}

ReadResult readGiftBytes(QByteArrayView bytes)
{
    // The temporary lives until the call returns, which is long enough: all lines are read within
    // it. Naming the type also selects the other overload instead of this one.
    return readGiftBytes(ImportBytes(bytes));
}

ReadResult readGiftBytes(const ImportBytes &bytes)
{
    return readGiftLines([&bytes](const LineTaker &take) { forEachImportLine(bytes, take); });
}

// Gives the first reason found. Only answers are looked at, since neither "->" nor a weight has a
// meaning in the question text. Neither "-", ">" nor "%" is among the characters that escape can
// protect.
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

namespace {

// A text of ours, escaped, with the marker [html] when it holds markup (so
// that every reader takes it as HTML) or when it begins like a comment, a
// category or a marker of its own.
QString marked(const QString &fragment)
{
    QString text = escape(fragment);
    // One marker is taken off when reading, so "[plain] x" is written as "[html][plain] x" and
    // comes back with its own bracket as text. Without it, a question text beginning with two
    // slashes would vanish as a comment line.
    if (holdsMarkup(fragment) || text.startsWith(QLatin1String("//")) || text.startsWith(QLatin1Char('[')) ||
        text.startsWith(QLatin1Char('$')))
        text.prepend(QStringLiteral("[html]"));
    return text;
}

// {TRUE#feedback when answered wrong#feedback when answered right####explanation}
QString trueFalsePart(const ExchangeQuestion &q)
{
    const bool isTrue = q.right == 0;
    const QString &right = q.details.feedbackOf(size_t(q.right));
    // Holds for exactly two answers with right at 0 or 1; the other one is then 1 - right.
    const QString &wrong = q.details.feedbackOf(size_t(1 - q.right));
    QString part = isTrue ? QStringLiteral(" {TRUE") : QStringLiteral(" {FALSE");
    if (!wrong.isEmpty())
        part += QLatin1Char('#') + marked(wrong);
    else if (!right.isEmpty())
        part += QLatin1Char('#');
    if (!right.isEmpty())
        part += QLatin1Char('#') + marked(right);
    if (!q.details.explanation.isEmpty())
        part += QStringLiteral("####") + marked(q.details.explanation);
    return part + QLatin1Char('}');
}

} // namespace

QByteArray writeGift(const std::vector<ExchangeQuestion> &questions, const QString &title)
{
    QString out;
    // cleanText keeps the title on one line; a line break in it would let the rest fall out of the
    // comment and become a block of its own.
    if (!title.trimmed().isEmpty())
        out += QStringLiteral("// ") + cleanText(title) + QStringLiteral("\n\n");
    for (const ExchangeQuestion &q : questions) {
        if (isTrueFalse(q)) {
            // The blank line ends the question for the reader. Within a question only single line
            // breaks are written, which works because the texts are one line each.
            out += marked(q.text) + trueFalsePart(q) + QStringLiteral("\n\n");
            continue;
        }
        out += marked(q.text) + QStringLiteral(" {\n");
        // One right answer "=", the wrong ones "~"; several right ones with their weights.
        const bool weighted = rightIndices(q).size() > 1;
        const std::vector<double> credits = answerCredits(q);
        for (int i = 0; i < q.answers.size(); ++i) {
            if (!weighted)
                out += i == q.right ? QStringLiteral("\t=") : QStringLiteral("\t~");
            else
                out += QStringLiteral("\t~%") + creditText(credits[size_t(i)]) + QLatin1Char('%');
            out += marked(q.answers[i]);
            const QString &feedback = q.details.feedbackOf(size_t(i));
            if (!feedback.isEmpty())
                out += QLatin1Char('#') + marked(feedback);
            out += QLatin1Char('\n');
        }
        // Comes after the last answer because the general feedback runs to the closing brace.
        if (!q.details.explanation.isEmpty())
            out += QStringLiteral("\t####") + marked(q.details.explanation) + QLatin1Char('\n');
        out += QStringLiteral("}\n\n");
    }
    return out.toUtf8();
}

} // namespace velbo
