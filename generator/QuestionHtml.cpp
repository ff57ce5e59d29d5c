/*
 * Appends the HTML of questions and answers to a LineBuilder owned by the caller. A question or an
 * answer writes its text first and then, if it has a picture whose name passes isPictureFileName,
 * the picture's tag. The tag makes the same test again, so it can also be called on its own. The
 * picture's description takes a separate path through the attribute escaping, because it stands
 * between double quotes.
 */
#include "generator/QuestionHtml.h"

#include "generator/SafeText.h"

namespace velbo {

bool usesQuestionDetails(const QuestionRecords &questionRecords)
{
    for (const QuestionRec &rec : questionRecords)
        if (!rec.details.isEmpty())
            return true;
    return false;
}

void appendAttributeText(LineBuilder &out, QStringView text)
{
    // Works on code points, not UTF-16 units: D83D DE00 becomes the one reference "&#128512;". The
    // extra ++i steps over the second half of the pair. Half a pair on its own becomes U+FFFD,
    // since a reference to a surrogate is not valid HTML.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c))
            c = 0xFFFD;
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        default:
            // Line breaks and tabs also end up here, so the tag stays on one line.
            if (c < 0x20 || c == 0x7F) {
                out.append(' ');
            } else if (c < 0x7F) {
                out.append(char(c));
            } else {
                out.append("&#");
                appendNumber(out, c);
                out.append(';');
            }
        }
    }
}

void appendPictureTag(LineBuilder &out, const Picture &picture)
{
    if (picture.isEmpty() || !isPictureFileName(picture.fileName))
        return;
    out.append("<img src=\"");
    out.append(PictureFolderName.toLatin1());
    out.append('/');
    out.append(picture.fileName.toLatin1());
    out.append('"');
    // Written as a pair or not at all: one known size alone would not give the proportion.
    if (picture.width > 0 && picture.height > 0) {
        out.append(" width=\"");
        appendNumber(out, std::uint64_t(picture.width));
        out.append("\" height=\"");
        appendNumber(out, std::uint64_t(picture.height));
        out.append('"');
    }
    // Never wider than its column (a phone's screen), its height in
    // proportion: a tall picture is shown whole.
    out.append(" style=\"max-width: 100%; height: auto\"");
    out.append(" alt=\"");
    appendAttributeText(out, picture.alt);
    out.append("\">");
}

void appendQuestionHtml(LineBuilder &out, const QuestionRec &rec, bool withNote)
{
    appendHtmlText(out, rec.question.text());
    const QuestionDetails &details = rec.details.get();
    // Tested before the tag does it, because a refused picture would otherwise leave an empty line
    // from the "<br>".
    if (!details.questionPicture.isEmpty() && isPictureFileName(details.questionPicture.fileName)) {
        out.append("<br>");
        appendPictureTag(out, details.questionPicture);
    }
    if (withNote && hasSeveralRightAnswers(rec)) {
        out.append(" <small>(");
        appendHtmlText(out, SeveralAnswersNote);
        out.append(")</small>");
    }
}

// index must be below rec.answers.size(); it is used without a check.
void appendAnswerHtml(LineBuilder &out, const QuestionRec &rec, std::size_t index)
{
    appendHtmlText(out, rec.answers[index].text());
    const Picture &picture = rec.details.get().answerPictureOf(index);
    if (!picture.isEmpty() && isPictureFileName(picture.fileName)) {
        out.append(' ');
        appendPictureTag(out, picture);
    }
}

} // namespace velbo
