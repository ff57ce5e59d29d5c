/*
 * Parses the line-based replies of the server strictly and writes numbers in the form the parser
 * accepts. readResults and readDeletion walk through a reply with a LineCursor; submission splits
 * a line into fields, answeredQuestion an item into its parts, and the small helpers check single
 * values. Faults have two levels: a bad submission line is skipped and counted, while a fault in
 * the frame around the lines ends the reading with an error and without results. The parsers work
 * on views into the reply, so its bytes must stay alive until the call returns.
 */
#include "results/ResultsFormat.h"
#include "tools/HexDigit.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace velbo {
namespace {

// Opens both kinds of reply, the list and the answer to a deletion.
const QByteArray Header = QByteArrayLiteral("VELBO-ERGEBNISSE 1");

// The lines of a reply, one at a time; a final line break ends the last
// line, "\r" before a line break is dropped.
class LineCursor {
public:
    explicit LineCursor(QByteArrayView text) : m_text(text) {}
    bool atEnd() const { return m_pos >= m_text.size(); }
    // The number of lines taken so far, which is also the number, from 1, of the line next()
    // returned last; error messages rely on that.
    int number() const { return m_number; }
    // The next line without taking it, "\r" and all.
    QByteArrayView peek() const
    {
        const qsizetype end = m_text.indexOf('\n', m_pos);
        return m_text.sliced(m_pos, (end < 0 ? m_text.size() : end) - m_pos);
    }
    // At the end of the text it returns an empty line instead of failing, and still counts it.
    // Callers may thus ask for the second line of a one-line reply and let the check of its
    // content refuse it.
    QByteArrayView next()
    {
        const qsizetype end = m_text.indexOf('\n', m_pos);
        const qsizetype stop = end < 0 ? m_text.size() : end;
        QByteArrayView line = m_text.sliced(m_pos, stop - m_pos);
        m_pos = end < 0 ? m_text.size() : end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        ++m_number;
        return line;
    }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
    int m_number = 0;
};

// A reply saved by an editor may start with the UTF-8 byte-order mark.
QByteArrayView withoutByteOrderMark(QByteArrayView reply)
{
    return reply.startsWith("\xEF\xBB\xBF") ? reply.sliced(3) : reply;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole number of 1 to 9 digits.
std::optional<qint64> wholeNumber(QByteArrayView text)
{
    // Nine digits reach 999,999,999, so the sum cannot overflow and the result also fits an int.
    // Signs and blanks are refused; leading zeros are allowed.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "2", "2.5": up to 9 digits, then up to 6 after a dot.
std::optional<double> decimal(QByteArrayView text)
{
    const qsizetype dot = text.indexOf('.');
    const QByteArrayView whole = dot < 0 ? text : text.first(dot);
    const QByteArrayView fraction = dot < 0 ? QByteArrayView() : text.sliced(dot + 1);
    // Digits are needed on both sides of a dot: ".5" and "2." are refused. A second dot ends up in
    // the fraction and fails the digit test below.
    if (!wholeNumber(whole) || (dot >= 0 && (fraction.isEmpty() || fraction.size() > 6)))
        return std::nullopt;
    for (const char c : fraction)
        if (!isDigit(c))
            return std::nullopt;
    return QByteArray(text.data(), text.size()).toDouble();
}

// A line "<word> <whole number>".
std::optional<qint64> keywordNumber(QByteArrayView line, QByteArrayView word)
{
    // Exactly one space must follow the word: "ENDE 3" gives 3, while "ENDE3" gives nothing, and
    // neither does "ENDE" with two spaces, as the second one is no digit.
    if (!line.startsWith(word) || line.size() <= word.size() || line[word.size()] != ' ')
        return std::nullopt;
    return wholeNumber(line.sliced(word.size() + 1));
}

// Only ASCII letters and digits, 1 to 64 of them. This lets ids pass through Latin-1 without loss
// and keeps tabs and line breaks out of them.
bool isToken(QByteArrayView id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// "YYYY-MM-DD HH:MM" with month, day, hour and minute in their ranges.
bool isMinute(QByteArrayView t)
{
    // The length is tested first, as the fixed positions read below exist only in a text of 16
    // bytes.
    if (t.size() != 16 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':')
        return false;
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15})
        if (!isDigit(t[i]))
            return false;
    // Reads two digits as a number: in "2024-05-07 08:30", two(5) is 5 and two(11) is 8. The
    // digits must have been checked before.
    const auto two = [&t](int i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
    return two(5) >= 1 && two(5) <= 12 && two(8) >= 1 && two(8) <= 31 && two(11) <= 23 && two(14) <= 59;
}

// The pseudonym: unreserved characters as they are, every other byte as
// %XX; valid UTF-8 of at most MaxPseudonymLength characters, none of them
// a control character.
std::optional<QString> pseudonym(QByteArrayView encoded)
{
    // A character takes up to four bytes in UTF-8, and each byte up to three as %XX. Anything
    // longer cannot fit and is refused before it is decoded.
    if (encoded.size() > MaxPseudonymLength * 4 * 3)
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            // Both hex digits must still be there; a text ending in "%4" is refused instead of
            // being read past its end.
            if (i + 2 >= encoded.size())
                return std::nullopt;
            // Through uchar, because char may be signed and a byte above 0x7F would turn into a
            // different character.
            const int high = hexDigitValue(char16_t(uchar(encoded[i + 1])));
            const int low = hexDigitValue(char16_t(uchar(encoded[i + 2])));
            if (high < 0 || low < 0)
                return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, the letter A. Bytes are collected first and decoded
            // together later, since one character may be spread over several escapes.
            bytes.append(char(high * 16 + low));
            i += 2;
        } else if (isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
                   c == '.') {
            bytes.append(c);
        } else {
            return std::nullopt;
        }
    }
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would keep it
    // and wait for more input.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // Counted in code points, so an emoji is one character although it takes two places in a
    // QString.
    const QList<uint> characters = text.toUcs4();
    if (characters.size() > MaxPseudonymLength)
        return std::nullopt;
    // Refuses the control characters below 0x20 and from 0x7F to 0x9F, and the Unicode line and
    // paragraph separators. An escaped tab or line break thus cannot enter the name.
    for (const uint c : characters)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029)
            return std::nullopt;
    return text;
}

// One item "<question>:<answers>:<points>".
std::optional<AnsweredQuestion> answeredQuestion(QByteArrayView item, int questionCount, QString &reason)
{
    // With exactly two colons both searches below succeed. "3:1,4:0.5" has them at 1 and 5, which
    // gives question 3, answers 1 and 4, and 0.5 points.
    if (item.count(':') != 2) {
        reason = QStringLiteral("eine Antwort ist nicht „Frage:Antworten:Punkte“");
        return std::nullopt;
    }
    const qsizetype first = item.indexOf(':');
    const qsizetype second = item.indexOf(':', first + 1);
    AnsweredQuestion answered;
    const std::optional<qint64> number = wholeNumber(item.first(first));
    if (!number || *number < 1 || *number > questionCount) {
        reason = QStringLiteral("eine Fragennummer fehlt oder liegt nicht zwischen 1 und %1").arg(questionCount);
        return std::nullopt;
    }
    answered.question = int(*number);
    const QByteArrayView chosen = item.sliced(first + 1, second - first - 1);
    // An empty middle part is valid and means that no answer was chosen, as in "3::0".
    if (!chosen.isEmpty()) {
        // One comma fewer than answers, so as many commas as the limit already means one answer
        // too many. Counting first keeps a long line from filling the vector.
        if (chosen.count(',') >= MaxResultsAnswers) {
            reason = QStringLiteral("mehr als %1 gewählte Antworten bei einer Frage").arg(MaxResultsAnswers);
            return std::nullopt;
        }
        qsizetype pos = 0;
        for (;;) {
            const qsizetype comma = chosen.indexOf(',', pos);
            // Empty parts are not passed over: "1," leaves an empty last part, which wholeNumber
            // refuses.
            const QByteArrayView part = chosen.sliced(pos, (comma < 0 ? chosen.size() : comma) - pos);
            const std::optional<qint64> answer = wholeNumber(part);
            if (!answer || *answer < 1 || *answer > MaxResultsAnswers) {
                reason = QStringLiteral("eine Antwortnummer fehlt oder liegt nicht zwischen 1 und %1")
                             .arg(MaxResultsAnswers);
                return std::nullopt;
            }
            answered.chosen.push_back(int(*answer));
            if (comma < 0)
                break;
            pos = comma + 1;
        }
        // Brings equal numbers next to each other for the duplicate test, and leaves the answers
        // in ascending order for those who read them later.
        std::sort(answered.chosen.begin(), answered.chosen.end());
        if (std::adjacent_find(answered.chosen.begin(), answered.chosen.end()) != answered.chosen.end()) {
            reason = QStringLiteral("eine Antwort ist bei einer Frage doppelt gewählt");
            return std::nullopt;
        }
    }
    const std::optional<double> points = decimal(item.sliced(second + 1));
    // No lower bound is needed, because decimal() accepts no minus sign.
    if (!points || *points > 1) {
        reason = QStringLiteral("die Punkte einer Frage sind keine Zahl zwischen 0 und 1");
        return std::nullopt;
    }
    answered.points = *points;
    return answered;
}

// Takes one line apart into id, time, pseudonym, points, possible points and answers, in this
// order. Whenever it returns nothing, it or answeredQuestion has set reason to the first fault
// found.
std::optional<Submission> submission(QByteArrayView line, int questionCount, QString &reason)
{
    // Five tabs guarantee that each search in the loop below finds one; the sixth field runs to
    // the end of the line.
    if (line.count('\t') != 5) {
        reason = QStringLiteral("nicht sechs Felder, durch Tabulatoren getrennt");
        return std::nullopt;
    }
    QByteArrayView fields[6];
    qsizetype pos = 0;
    for (int i = 0; i < 6; ++i) {
        const qsizetype tab = i < 5 ? line.indexOf('\t', pos) : line.size();
        fields[i] = line.sliced(pos, tab - pos);
        pos = tab + 1;
    }
    Submission s;
    if (!isToken(fields[0])) {
        reason = QStringLiteral("die Kennung der Einsendung ist nicht 1 bis 64 Buchstaben und Ziffern");
        return std::nullopt;
    }
    s.id = QString::fromLatin1(fields[0]);
    if (!isMinute(fields[1])) {
        reason = QStringLiteral("die Zeit ist nicht „JJJJ-MM-TT SS:MM“");
        return std::nullopt;
    }
    s.time = QString::fromLatin1(fields[1]);
    const std::optional<QString> name = pseudonym(fields[2]);
    if (!name) {
        reason = QStringLiteral("das Kürzel ist nicht richtig kodiert oder länger als %1 Zeichen").arg(MaxPseudonymLength);
        return std::nullopt;
    }
    s.pseudonym = *name;
    const std::optional<double> points = decimal(fields[3]);
    const std::optional<double> maxPoints = decimal(fields[4]);
    // A question gives at most one point, so the possible points cannot exceed the number of
    // questions. They may be fewer, for instance when not all questions were shown.
    if (!points || !maxPoints || *points > *maxPoints || *maxPoints > questionCount) {
        reason = QStringLiteral("die Punkte sind keine Zahlen oder mehr als möglich");
        return std::nullopt;
    }
    s.points = *points;
    s.maxPoints = *maxPoints;
    const QByteArrayView items = fields[5];
    if (!items.isEmpty()) {
        // Counted before anything is split: a line of a million items goes no further.
        if (items.count(';') >= questionCount) {
            // Items are one more than semicolons: with 3 questions, 3 semicolons already mean 4
            // items.
            reason = QStringLiteral("mehr Antworten als Fragen");
            return std::nullopt;
        }
        qsizetype at = 0;
        for (;;) {
            const qsizetype semicolon = items.indexOf(';', at);
            const QByteArrayView item = items.sliced(at, (semicolon < 0 ? items.size() : semicolon) - at);
            std::optional<AnsweredQuestion> answered = answeredQuestion(item, questionCount, reason);
            if (!answered)
                return std::nullopt;
            s.answers.push_back(std::move(*answered));
            if (semicolon < 0)
                break;
            at = semicolon + 1;
        }
        // The numbers are sorted in a copy, so the answers keep the order they have in the line.
        std::vector<int> numbers;
        numbers.reserve(s.answers.size());
        for (const AnsweredQuestion &a : s.answers)
            numbers.push_back(a.question);
        std::sort(numbers.begin(), numbers.end());
        if (std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end()) {
            reason = QStringLiteral("eine Frage ist doppelt beantwortet");
            return std::nullopt;
        }
    }
    return s;
}

// Meant for a reply of another kind, such as a web page. At most 60 bytes are quoted, on one line,
// so the message stays short however long that line is.
QString notAReply(QByteArrayView firstLine)
{
    QString shown = QString::fromUtf8(firstLine.first(std::min<qsizetype>(firstLine.size(), 60))).simplified();
    return QStringLiteral("Die Antwort des Servers ist keine Ergebnisliste des Velbo-Generators "
                          "(erste Zeile: „%1“). Ist die Quiz-Adresse richtig?")
        .arg(shown);
}

QString defective(int line, const QString &reason)
{
    return QStringLiteral("Die Ergebnisliste des Servers ist fehlerhaft (Zeile %1: %2); nichts wurde übernommen.")
        .arg(line)
        .arg(reason);
}

// The size is written out in the text, so it has to be changed together with MaxResultsReplyBytes.
const QString TooLarge = QStringLiteral("Die Antwort des Servers ist größer als 64 MiB; nichts wurde übernommen.");

} // namespace

// Reads the header, the number of questions, the submission lines and the closing "ENDE" in turn.
// The results are handed over only after the last check, so a caller that finds them set has a
// complete list; otherwise error says why. With keepLines each accepted line is returned as well.
ResultsReading readResults(QByteArrayView reply, bool keepLines)
{
    ResultsReading reading;
    if (reply.size() > MaxResultsReplyBytes) {
        reading.error = TooLarge;
        return reading;
    }
    LineCursor lines(withoutByteOrderMark(reply));
    const QByteArrayView first = lines.next();
    if (first != Header) {
        reading.error = notAReply(first);
        return reading;
    }
    const std::optional<qint64> questions = keywordNumber(lines.next(), "FRAGEN");
    if (!questions || *questions < 1 || *questions > MaxResultsQuestions) {
        reading.error = defective(2, QStringLiteral("„FRAGEN“ mit 1 bis %1 Fragen erwartet").arg(MaxResultsQuestions));
        return reading;
    }
    Results results;
    results.questionCount = int(*questions);
    QSet<QString> ids;
    qsizetype answered = 0;
    // Counts each line passed over but keeps the reason of the first only. It must be called
    // before the next line is taken, since it asks the cursor for the number.
    const auto skip = [&](const QString &reason) {
        if (reading.skipped++ == 0)
            reading.skippedReason = QStringLiteral("Zeile %1: %2").arg(lines.number()).arg(reason);
    };
    for (;;) {
        // A transfer that broke off is noticed here: without "ENDE" even a list of perfect lines
        // is refused.
        if (lines.atEnd()) {
            reading.error = defective(lines.number(), QStringLiteral("die Liste endet ohne „ENDE“; sie kam nicht ganz an"));
            return reading;
        }
        const QByteArrayView line = lines.next();
        if (line.startsWith("WEITER ") && reading.next.isEmpty()) {
            const QByteArrayView id = line.sliced(7);
            // "WEITER" names the id after which the next page starts, and it must stand directly
            // before "ENDE". The cursor only peeks, so the next round still gets the "ENDE" line.
            if (!isToken(id) || lines.atEnd() || !lines.peek().startsWith("ENDE")) {
                reading.error = defective(lines.number(), QStringLiteral("„WEITER“ ohne Kennung oder nicht vor „ENDE“"));
                return reading;
            }
            reading.next = id.toByteArray();
            continue;
        }
        if (line.startsWith("ENDE")) {
            const std::optional<qint64> count = keywordNumber(line, "ENDE");
            // The server counts the lines it sent, so skipped ones are added: 38 good and 2
            // skipped lines need "ENDE 40". The "WEITER" line does not count.
            if (!count || *count != qint64(results.submissions.size()) + reading.skipped) {
                reading.error = defective(lines.number(), QStringLiteral("„ENDE“ nennt nicht die Zahl der Einsendungen"));
                return reading;
            }
            break;
        }
        QString reason;
        std::optional<Submission> s = submission(line, results.questionCount, reason);
        if (!s) {
            skip(reason);
            continue;
        }
        // Tested only after the line has parsed, so a broken line does not reserve its id for a
        // good one that follows.
        if (ids.contains(s->id)) {
            skip(QStringLiteral("eine Einsendung steht doppelt in der Liste"));
            continue;
        }
        ids.insert(s->id);
        answered += qsizetype(s->answers.size());
        // Limits the memory for the whole list, where the checks per line cannot: many lines may
        // each be within bounds. Going over it refuses the list instead of skipping a line.
        if (answered > MaxResultsAnsweredQuestions) {
            reading.error = defective(lines.number(), QStringLiteral("mehr als %1 beantwortete Fragen in der Liste")
                                                          .arg(MaxResultsAnsweredQuestions));
            return reading;
        }
        // The cursor has dropped the line end, so a plain "\n" is put back. Adding line and
        // submission in the same round keeps lines[i] and submissions[i] together.
        if (keepLines)
            reading.lines.push_back(line.toByteArray() + '\n');
        results.submissions.push_back(std::move(*s));
    }
    // The line break after "ENDE" is already taken; even an empty line behind it is refused.
    if (!lines.atEnd()) {
        reading.error = defective(lines.number() + 1, QStringLiteral("nach „ENDE“ folgt noch etwas"));
        return reading;
    }
    reading.results = std::move(results);
    return reading;
}

// Expects exactly two lines, the header and "GELOESCHT" with a number. Zero is a valid count, so
// success shows in deleted being set, not in its value.
DeletionReading readDeletion(QByteArrayView reply)
{
    DeletionReading reading;
    if (reply.size() > 1024) {
        reading.error = QStringLiteral("Die Antwort des Servers auf das Löschen ist zu lang.");
        return reading;
    }
    LineCursor lines(withoutByteOrderMark(reply));
    const QByteArrayView first = lines.next();
    if (first != Header) {
        reading.error = notAReply(first);
        return reading;
    }
    const std::optional<qint64> count = keywordNumber(lines.next(), "GELOESCHT");
    if (!count || !lines.atEnd()) {
        reading.error = defective(2, QStringLiteral("„GELOESCHT“ mit der Zahl der gelöschten Einsendungen erwartet"));
        return reading;
    }
    reading.deleted = *count;
    return reading;
}

QString resultsDecimal(double value)
{
    QString text = QString::number(value, 'f', 6);
    // Without trailing zeros, and without the dot when nothing follows it.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace velbo
