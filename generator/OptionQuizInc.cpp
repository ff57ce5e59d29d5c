// "quiz.inc" with the quiz options: shuffled on the server, or for phones
// and screen readers.
#include "generator/OptionQuizInc.h"

#include "generator/PhpResources.h"
#include "generator/QuizFiles.h"
#include "generator/QuizParts.h"
#include "generator/QuestionHtml.h"
#include "generator/QuestionPool.h"
#include "generator/SafeText.h"

#include <algorithm>

namespace velbo {
namespace {

QByteArray quizTitleLine(const QString &quizTitle)
{
    return "<h1>" + htmlText(quizTitle) + "</h1>";
}

// Opens the form that formTail has to close. The extra fields in fields.first stand ahead of the
// questions, those in fields.last behind the submit button, and both lists go out as ready-made
// lines.
void formHead(LineSink &out, const QString &quizTitle, const FormFields &fields)
{
    out.addLine(quizTitleLine(quizTitle));
    out.addLine("<form action=\"result.php\" method=\"post\" id=\"velbo\">");
    for (const QByteArray &field : fields.first)
        out.addLine(field);
}

void formTail(LineSink &out, const FormFields &fields)
{
    out.addLine("<br><br>");
    out.addLine("<input type=\"submit\" value=\"Absenden\">");
    for (const QByteArray &field : fields.last)
        out.addLine(field);
    out.addLine("</form>");
}

// The questions in the order typed, their answers as typed. Accessible:
// each question a fieldset with its text as the legend. A question with
// several right answers (detailed) has check boxes, whose field sends a list.
void writeQuestionsInPlace(LineSink &out, const QuestionRecords &questionRecords, bool accessible, bool detailed)
{
    LineBuilder line, num, letter;
    std::uint64_t N = 0;
    for (const QuestionRec &rec : questionRecords) {
        num.clear();
        // Counted up before use, so the first record is question 1. The same number is shown to
        // the visitor and goes into the field name.
        appendNumber(num, ++N);
        // Decided for each question: one quiz can mix check boxes and radio buttons. Without
        // detailed, each question gets radio buttons.
        const bool boxes = detailed && hasSeveralRightAnswers(rec);
        out.addLine(" <hr>");
        if (accessible)
            out.addLine(" <fieldset>");
        line.clear();
        line.append(accessible ? "   <legend>" : "   <h3>");
        line.append(num);
        line.append(". ");
        appendQuestionHtml(line, rec, true);
        line.append(accessible ? "</legend>" : "</h3>");
        out.addLine(line.view());
        // 97 is the character code of "a". The third answer of question 2 thus gets the id
        // question2_c and the value c.
        std::uint64_t code = 97;
        for (std::size_t k = 0; k < rec.answers.size(); ++k) {
            letter.clear();
            appendHtmlLetter(letter, code++);
            out.addLine("   <div>");
            line.clear();
            line.append(boxes ? "      <input type=\"checkbox\" name=\"question" : "      <input type=\"radio\" name=\"question");
            line.append(num);
            // PHP collects fields whose name ends in "[]" into an array; without it only the last
            // ticked box would arrive. The id leaves the brackets out, so that the label's "for"
            // below matches in both cases.
            line.append(boxes ? "[]\" id=\"question" : "\" id=\"question");
            line.append(num);
            line.append('_');
            line.append(letter);
            line.append("\" value=\"");
            line.append(letter);
            line.append("\" />");
            out.addLine(line.view());
            line.clear();
            line.append("      <label for=\"question");
            line.append(num);
            line.append('_');
            line.append(letter);
            line.append("\">");
            line.append(letter);
            line.append(") ");
            appendAnswerHtml(line, rec, k);
            line.append(" </label>");
            out.addLine(line.view());
            // This line carries a CR of its own ahead of the CR LF that ends each line of the
            // file.
            out.addLine("   </div>\r");
        }
        if (accessible)
            out.addLine(" </fieldset>");
    }
}

// The questions as PHP data, put in order on the server for each visitor.
// The data holds the texts and the letters, never which answer is right.
// With a pool, a drawn number of them (signed for the result page).
void writeShuffledQuestions(LineSink &out, const QuestionRecords &questionRecords, const QuizOptions &options,
                            std::size_t drawn, const QByteArray &poolKey, bool detailed)
{
    // The letters are written once for all questions, so the list has to reach as far as the
    // longest one: with 3, 5 and 2 answers it runs from a to e.
    std::size_t mostAnswers = 0;
    for (const QuestionRec &rec : questionRecords)
        mostAnswers = std::max(mostAnswers, rec.answers.size());

    LineBuilder line;
    out.addLine("<?php");
    // A function of its own, so that nothing is left behind in the page's variables.
    out.addLine("(function () {");
    line.append("$letters = array(");
    for (std::size_t k = 0; k < mostAnswers; ++k) {
        line.append(k ? ", \"" : "\"");
        LineBuilder letter;
        appendHtmlLetter(letter, 97 + k);
        appendPhpDoubleQuoted(line, letter.view());
        line.append('"');
    }
    line.append(");");
    out.addLine(line.view());

    // Each entry holds, in this order, the number, the question's HTML and a list of letter and
    // answer pairs; in a detailed quiz the input type and the ending of the field name follow.
    // Only the position tells them apart, as in array(1, "...", array(array("a", "..."),
    // array("b", "...")), "radio", "").
    out.addLine("$quiz = array(");
    LineBuilder html;
    std::uint64_t N = 0;
    for (const QuestionRec &rec : questionRecords) {
        line.clear();
        line.append("array(");
        appendNumber(line, ++N);
        line.append(", \"");
        html.clear();
        appendQuestionHtml(html, rec, true);
        // Two layers: the text is first turned into HTML in a buffer of its own, then that HTML is
        // escaped for a PHP string. Appended directly, a quote in it would end the string and a
        // dollar sign could start a variable.
        appendPhpDoubleQuoted(line, html.view());
        line.append("\", array(");
        std::uint64_t code = 97;
        for (std::size_t k = 0; k < rec.answers.size(); ++k) {
            line.append(code == 97 ? "array(\"" : ", array(\"");
            html.clear();
            appendHtmlLetter(html, code++);
            appendPhpDoubleQuoted(line, html.view());
            line.append("\", \"");
            html.clear();
            appendAnswerHtml(html, rec, k);
            appendPhpDoubleQuoted(line, html.view());
            line.append("\")");
        }
        line.append(")");
        if (detailed)
            line.append(hasSeveralRightAnswers(rec) ? ", \"checkbox\", \"[]\"" : ", \"radio\", \"\"");
        // The comma after the last entry stays, as PHP allows it in array().
        line.append("),");
        out.addLine(line.view());
    }
    out.addLine(");");
    // Has to come after $quiz is filled. With a pool, the choice to shuffle questions is passed on
    // here, inverted, and both question flags below are written as 0.
    if (drawn)
        appendPoolDraw(out, drawn, !options.shuffleQuestions);
    out.addLine(!drawn && options.shuffleQuestions ? "$velbo_fragen_mischen = 1;" : "$velbo_fragen_mischen = 0;");
    out.addLine(options.shuffleAnswers ? "$velbo_antworten_mischen = 1;" : "$velbo_antworten_mischen = 0;");
    out.addLine(options.accessible ? "$velbo_barrierefrei = 1;" : "$velbo_barrierefrei = 0;");
    out.addLine(!drawn && options.shuffleQuestions ? "$velbo_reihenfolge_senden = 1;" : "$velbo_reihenfolge_senden = 0;");
    // The fixed code is pasted into the PHP block already open, hence without its own opening tag,
    // and below the variables set above.
    appendResourceLines(out, u"fragen-gemischt.php", ResourcePart::Code);
    if (drawn)
        appendPoolFields(out, poolKey);
    // Closes the function opened at the top and calls it at once; without the call the form would
    // show no questions.
    out.addLine("})();");
    out.addLine("?>");
}

} // namespace

void writeQuizInc(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                const QuizOptions &options)
{
    writeQuizInc(outStrings, quizTitle, questionRecords, options, {});
}

void writeQuizInc(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                const QuizOptions &options, const QByteArray &poolKey)
{
    writeQuizInc(outStrings, quizTitle, questionRecords, options, poolKey, {});
}

// The other overloads end up here. It chooses between the classic form, the questions as PHP data
// and the questions as plain HTML; the last two share the same head and tail.
void writeQuizInc(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                const QuizOptions &options, const QByteArray &poolKey, const FormFields &fields)
{
    // Without a key nothing is drawn, whatever the options ask for; 0 stands for showing all
    // questions from here on.
    const std::size_t drawn = poolKey.isEmpty() ? 0 : options.questionsDrawn(questionRecords.size());
    const bool detailed = usesQuestionDetails(questionRecords);
    if (!options.any() && !drawn && !detailed) {
        // Passing fields instead of options picks the classic writer of QuizFiles.h; with options
        // the call would come back to this file's overloads.
        writeQuizInc(outStrings, quizTitle, questionRecords, fields);
        return;
    }
    formHead(outStrings, quizTitle, fields);
    // Drawing happens on the server for each visit, so a pool needs the PHP form even when nothing
    // is shuffled.
    if (options.shuffles() || drawn)
        writeShuffledQuestions(outStrings, questionRecords, options, drawn, poolKey, detailed);
    else
        writeQuestionsInPlace(outStrings, questionRecords, options.accessible, detailed);
    formTail(outStrings, fields);
}

void writeQuizInc(const QString &outputDirectory, const QString &quizTitle, const QuestionRecords &questionRecords,
                const QuizOptions &options, const QByteArray &poolKey)
{
    OutputFile file(outputDirectory + QStringLiteral("quiz.inc"));
    writeQuizInc(file, quizTitle, questionRecords, options, poolKey);
    // Comes last, so that an exception while writing leaves the old quiz.inc in place.
    file.commit();
}

} // namespace velbo
