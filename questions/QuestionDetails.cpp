/*
 * Keeps a question's optional details and converts them to and from the one line that ends its
 * record. terminatorLine writes the fields that differ from the default, and detailsOfTerminator
 * reads them back, checking every number against the answer count and every picture name against
 * isPictureFileName. Both sides share the keys and the escaping below, so a change to one needs
 * the matching change to the other. The setters and DetailsRef::set trim empty entries from the
 * list ends, which lets equal details compare equal. DetailsRef holds no object at all when there
 * is nothing to keep.
 */
#include "questions/QuestionDetails.h"
#include "tools/HexDigit.h"

#include <algorithm>
#include <optional>

namespace velbo {
namespace {

// These words stand in the question files. After a change, fields written under the old key are
// passed over on reading, and an old scoring value reads as the quiz setting.
const QString RightKey = QStringLiteral("richtig");
const QString ScoringKey = QStringLiteral("punkte");
const QString ExplanationKey = QStringLiteral("erklaerung");
const QString FeedbackKey = QStringLiteral("rueckmeldung");
const QString PictureKey = QStringLiteral("bild");
const QString AllOrNothingValue = QStringLiteral("alles");
const QString PartialValue = QStringLiteral("teil");

// The shown size of a picture; a larger one is kept as it is written (the
// page scales it to its column), so that no picture is lost on reading.
constexpr int LargestPictureSide = 999999;

// "%" has to be escaped as well, or a text that already holds "%09" would come back as a tab. A
// bar is escaped only inside a picture, where it separates the pieces.
void appendEscaped(QString &out, QStringView text, bool inPicture)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'%': out += QLatin1String("%25"); break;
        case u'\t': out += QLatin1String("%09"); break;
        case u'\r': out += QLatin1String("%0D"); break;
        case u'\n': out += QLatin1String("%0A"); break;
        case u'|':
            if (inPicture) {
                out += QLatin1String("%7C");
                break;
            }
            out += c;
            break;
        default: out += c;
        }
    }
}

// Goes over the text once and never looks at its own output, so "%2509" gives "%09" and not a tab.
// A "%" without two hex digits after it stays as it is, as in "50% mehr".
QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size()) {
            const int hi = hexDigitValue(text[i + 1].unicode());
            const int lo = hexDigitValue(text[i + 2].unicode());
            if (hi >= 0 && lo >= 0) {
                out += QChar(char16_t(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A decimal number of at most six digits, nothing else.
std::optional<int> smallNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 6)
        return std::nullopt;
    int n = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

void appendField(QString &line, const QString &key, QStringView value, bool inPicture = false)
{
    line += QLatin1Char('\t');
    line += key;
    line += QLatin1Char('=');
    appendEscaped(line, value, inPicture);
}

// The separating bars are written raw and those in the name and the alt text as %7C, as in
// "bild=a.png|800|501|Ein%7CAus". That is how pictureOf can tell them apart.
void appendPicture(QString &line, const QString &key, const Picture &picture)
{
    line += QLatin1Char('\t');
    line += key;
    line += QLatin1Char('=');
    appendEscaped(line, picture.fileName, true);
    line += QLatin1Char('|') + QString::number(picture.width) + QLatin1Char('|') + QString::number(picture.height) +
            QLatin1Char('|');
    appendEscaped(line, picture.alt, true);
}

std::optional<Picture> pictureOf(QStringView value)
{
    // file|width|height|alt; the alt text may hold escaped bars only.
    QStringView pieces[4];
    int count = 0;
    qsizetype start = 0;
    // The loop runs one step past the last character to close the final piece, so "a.png|80|60|"
    // still gives four pieces, the last one empty. After three bars no further split is made, and
    // a raw bar in the alt text stays in it.
    for (qsizetype i = 0; i <= value.size() && count < 4; ++i) {
        if (i == value.size() || (value[i] == u'|' && count < 3)) {
            pieces[count++] = value.sliced(start, i - start);
            start = i + 1;
        }
    }
    if (count != 4)
        return std::nullopt;
    Picture p;
    p.fileName = unescaped(pieces[0]);
    const std::optional<int> w = smallNumber(pieces[1]);
    const std::optional<int> h = smallNumber(pieces[2]);
    // A side of 0 is refused along with a bad name. The caller then drops this picture alone and
    // goes on with the other fields.
    if (!isPictureFileName(p.fileName) || !w || !h || *w < 1 || *h < 1 || *w > LargestPictureSide ||
        *h > LargestPictureSide)
        return std::nullopt;
    p.width = *w;
    p.height = *h;
    p.alt = unescaped(pieces[3]);
    return p;
}

// "key" or "keyN": the key and N (0 when there is no number).
std::optional<size_t> indexAfter(QStringView key, const QString &prefix)
{
    if (!key.startsWith(prefix))
        return std::nullopt;
    const QStringView rest = key.sliced(prefix.size());
    if (rest.isEmpty())
        return 0;
    // The rest must be a number from 1 on: "bild3" gives 3, while "bild0" and "bilder" are no
    // match. 0 is thereby free to mean the bare key.
    const std::optional<int> n = smallNumber(rest);
    if (!n || *n < 1)
        return std::nullopt;
    return size_t(*n);
}

} // namespace

// Looks at the contents of the lists, not their lengths, so a list of nothing but empty entries
// counts as empty.
bool QuestionDetails::isEmpty() const
{
    return rightAnswers.empty() && scoring == Scoring::QuizSetting && explanation.isEmpty() && !hasFeedback() &&
           !hasPictures();
}

// Returns a reference into the list, or to a shared empty text for an index past its end. A
// reference into the list does not outlast a change to it.
const QString &QuestionDetails::feedbackOf(size_t index) const
{
    static const QString none;
    return index < feedback.size() ? feedback[index] : none;
}

const Picture &QuestionDetails::answerPictureOf(size_t index) const
{
    static const Picture none;
    return index < answerPictures.size() ? answerPictures[index] : none;
}

// Grows the list only for a text that is not empty: setting index 2 on an empty list gives three
// entries, the first two empty. Clearing the last entry shortens the list again through trim.
void QuestionDetails::setFeedback(size_t index, const QString &text)
{
    if (index >= feedback.size()) {
        if (text.isEmpty())
            return;
        feedback.resize(index + 1);
    }
    feedback[index] = text;
    trim();
}

void QuestionDetails::setAnswerPicture(size_t index, const Picture &picture)
{
    if (index >= answerPictures.size()) {
        if (picture.isEmpty())
            return;
        answerPictures.resize(index + 1);
    }
    answerPictures[index] = picture;
    trim();
}

bool QuestionDetails::hasFeedback() const
{
    return std::any_of(feedback.begin(), feedback.end(), [](const QString &f) { return !f.isEmpty(); });
}

bool QuestionDetails::hasPictures() const
{
    return !questionPicture.isEmpty() ||
           std::any_of(answerPictures.begin(), answerPictures.end(), [](const Picture &p) { return !p.isEmpty(); });
}

// Only the ends are cut. An empty entry before a filled one must stay, because the position in the
// list says which answer it belongs to.
void QuestionDetails::trim()
{
    while (!feedback.empty() && feedback.back().isEmpty())
        feedback.pop_back();
    while (!answerPictures.empty() && answerPictures.back().isEmpty())
        answerPictures.pop_back();
}

const QuestionDetails &DetailsRef::get() const
{
    static const QuestionDetails none;
    return m_details ? *m_details : none;
}

// Puts a new object in place and never alters the old one, so copies of the question that share
// the old details keep them. Trimming comes first because the comparison of details goes entry by
// entry, and a trailing empty text would make equal details differ.
void DetailsRef::set(QuestionDetails details)
{
    details.trim();
    if (details.isEmpty())
        m_details.reset();
    else
        m_details = std::make_shared<const QuestionDetails>(std::move(details));
}

// Details without content give a bare "*". Answers 1 and 3 with partial scoring give "*", a tab,
// "richtig=1,3", a tab and "punkte=teil".
QString terminatorLine(const QuestionDetails &details)
{
    QString line(1, QLatin1Char('*'));
    // A single right answer is not written here, and the reader likewise drops a list of one.
    if (details.rightAnswers.size() > 1) {
        line += QLatin1Char('\t') + RightKey + QLatin1Char('=');
        for (size_t i = 0; i < details.rightAnswers.size(); ++i) {
            if (i > 0)
                line += QLatin1Char(',');
            line += QString::number(details.rightAnswers[i]);
        }
    }
    if (details.scoring != Scoring::QuizSetting)
        appendField(line, ScoringKey,
                    details.scoring == Scoring::Partial ? PartialValue : AllOrNothingValue);
    if (!details.explanation.isEmpty())
        appendField(line, ExplanationKey, details.explanation);
    // Empty entries are skipped, so the number in the key carries the position: the entry at index
    // 2 is written as "rueckmeldung3".
    for (size_t i = 0; i < details.feedback.size(); ++i)
        if (!details.feedback[i].isEmpty())
            appendField(line, FeedbackKey + QString::number(i + 1), details.feedback[i]);
    if (!details.questionPicture.isEmpty())
        appendPicture(line, PictureKey, details.questionPicture);
    for (size_t i = 0; i < details.answerPictures.size(); ++i)
        if (!details.answerPictures[i].isEmpty())
            appendPicture(line, PictureKey + QString::number(i + 1), details.answerPictures[i]);
    return line;
}

QuestionDetails detailsOfTerminator(QStringView line, size_t answerCount)
{
    QuestionDetails d;
    // Only the first "*" counts, so the texts that follow may hold more of them without being
    // escaped.
    const qsizetype star = line.indexOf(u'*');
    if (star < 0)
        return d;
    // Fields stand between tabs; the first is the rest of the line after "*".
    qsizetype pos = line.indexOf(u'\t', star + 1);
    while (pos >= 0 && pos < line.size()) {
        const qsizetype next = line.indexOf(u'\t', pos + 1);
        const QStringView field = line.sliced(pos + 1, (next < 0 ? line.size() : next) - pos - 1);
        // Moved on before the field is examined, because the continue statements below would
        // otherwise read the same field forever.
        pos = next;
        // Splits at the first "=", so a value may contain further ones. A field with no "=" or
        // with nothing before it is skipped.
        const qsizetype eq = field.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QStringView key = field.first(eq);
        const QStringView value = field.sliced(eq + 1);
        if (key == RightKey) {
            std::vector<int> right;
            for (const QStringView part : value.tokenize(u',')) {
                const std::optional<int> n = smallNumber(part);
                if (n && *n >= 1 && size_t(*n) <= answerCount)
                    right.push_back(*n);
                // Stops once the list is longer than the number of answers, so a long run of
                // repeated numbers cannot make it grow without bound. Duplicates still count at
                // this point.
                if (right.size() > answerCount)
                    break;
            }
            std::sort(right.begin(), right.end());
            right.erase(std::unique(right.begin(), right.end()), right.end());
            // With three answers, "3,1,3" becomes 1 and 3, and "2,2" shrinks to one number and
            // leaves the list empty. The field thus holds either nothing or at least two ascending
            // numbers.
            d.rightAnswers = right.size() > 1 ? std::move(right) : std::vector<int>();
        } else if (key == ScoringKey) {
            d.scoring = value == PartialValue        ? Scoring::Partial
                        : value == AllOrNothingValue ? Scoring::AllOrNothing
                                                     : Scoring::QuizSetting;
        } else if (key == ExplanationKey) {
            d.explanation = unescaped(value);
        } else if (const std::optional<size_t> n = indexAfter(key, FeedbackKey)) {
            // The bare key gives 0 and names no answer, so it is passed over here; for pictures
            // the same 0 means the question's own.
            if (*n >= 1 && *n <= answerCount)
                d.setFeedback(*n - 1, unescaped(value));
        } else if (const std::optional<size_t> pictureIndex = indexAfter(key, PictureKey)) {
            const std::optional<Picture> picture = pictureOf(value);
            if (!picture)
                continue;
            if (*pictureIndex == 0)
                d.questionPicture = *picture;
            else if (*pictureIndex <= answerCount)
                d.setAnswerPicture(*pictureIndex - 1, *picture);
        }
    }
    d.trim();
    return d;
}

// Separators such as "/" and "\" are not among the allowed characters, so a name cannot lead into
// another folder. Exactly one dot, neither first nor last, leaves a stem and a suffix: "foto.png"
// passes, "foto" and "foto.tar.gz" do not.
bool isPictureFileName(QStringView name)
{
    if (name.isEmpty() || name.size() > 120 || name.front() == u'.' || name.back() == u'.')
        return false;
    int dots = 0;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'-' || u == u'_' || u == u'.';
        if (!ok)
            return false;
        if (u == u'.')
            ++dots;
    }
    return dots == 1;
}

} // namespace velbo
