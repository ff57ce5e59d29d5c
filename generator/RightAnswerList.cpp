// The list of "result.inc" that shows each question with its right answer,
// in the typed order or in the order in which the pupil saw the questions.
#include "generator/RightAnswerList.h"

#include "generator/PhpResources.h"
#include "generator/QuizFiles.h"
#include "generator/SafeText.h"

namespace velbo {

namespace {

// The question's text as HTML inside a PHP double-quoted string.
void appendQuotedQuestion(LineBuilder &line, const QuestionRec &rec)
{
    // The HTML step runs first and the PHP escaping last, because markup made in the first step,
    // such as the attributes of a formula, can hold quotes that would end the string. The
    // enclosing quotes are left to the caller.
    LineBuilder html;
    appendHtmlText(html, rec.question.text());
    appendPhpDoubleQuoted(line, html.view());
}

// Its right answer, or that none is marked, the same way.
void appendQuotedRightAnswer(LineBuilder &line, const QuestionRec &rec, const QByteArray &noRightAnswer)
{
    LineBuilder html;
    // rightAnswer counts from 1, so 3 takes answers[2]. The check has to precede the subtraction,
    // where 0 would wrap to a huge index.
    if (hasRightAnswer(rec))
        appendHtmlText(html, rec.answers[rec.rightAnswer - 1u].text());
    else
        html.append(noRightAnswer);
    // noRightAnswer arrives as HTML already, so both cases need only this step.
    appendPhpDoubleQuoted(line, html.view());
}

} // namespace

// Question n becomes row n - 1, with its text at [0] and its right answer at [1]; the loop written
// by appendRightAnswersInShownOrder reads the rows by these positions.
void appendRightAnswerTable(LineSink &out, const QuestionRecords &questionRecords)
{
    LineBuilder line;
    const QByteArray noRightAnswer = htmlText(NoRightAnswerText);
    out.addLine("  $answers = array(");
    for (const QuestionRec &rec : questionRecords) {
        line.clear();
        line.append("    array(\"");
        appendQuotedQuestion(line, rec);
        line.append("\", \"");
        appendQuotedRightAnswer(line, rec, noRightAnswer);
        line.append("\"),");
        out.addLine(line.view());
    }
    out.addLine("  );");
}

void appendRightAnswersInTypedOrder(LineSink &out, const QuestionRecords &questionRecords, const RightAnswerMarkup &markup)
{
    LineBuilder line;
    const QByteArray noRightAnswer = htmlText(NoRightAnswerText);
    std::uint64_t N = 0;
    for (const QuestionRec &rec : questionRecords) {
        line.clear();
        line.append("  echo \"        ");
        // The parts of markup enter the PHP string unescaped, so they must already be in the form
        // a double-quoted string needs.
        line.append(markup.headingOpen);
        appendNumber(line, ++N);
        line.append(". ");
        appendQuotedQuestion(line, rec);
        line.append(markup.headingClose);
        line.append(markup.lineEnd);
        line.append("\";");
        out.addLine(line.view());

        line.clear();
        line.append("  echo \"        ");
        line.append(markup.answerOpen);
        appendQuotedRightAnswer(line, rec, noRightAnswer);
        line.append(markup.answerClose);
        line.append(markup.lineEnd);
        line.append("\";");
        out.addLine(line.view());
    }
}

void appendShownOrder(LineSink &out, std::size_t count)
{
    out.addLine("  $velbo_anzahl = " + numberText(count) + ";");
    appendResourceLines(out, u"reihenfolge-gemischt.php", ResourcePart::Code);
}

void appendRightAnswersInShownOrder(LineSink &out, const QuestionRecords &questionRecords, const RightAnswerMarkup &markup)
{
    // Without questions nothing is written, so this call sets neither $answers nor $order.
    if (questionRecords.empty())
        return;
    appendRightAnswerTable(out, questionRecords);
    LineBuilder line;

    appendShownOrder(out, questionRecords.size());
    out.addLine("  $shown = 0;");
    // $n is a question's typed number and $shown its place in the list: for the order 3, 1, 2 the
    // first pass prints number 1 with the texts of $answers[2].
    out.addLine("  foreach ($order as $n) {");
    out.addLine("    $shown++;");
    line.clear();
    line.append("    echo \"        ");
    line.append(markup.headingOpen);
    // The PHP string closes before the values and opens again after them, so they are joined in
    // when the page runs.
    line.append("\" . $shown . \". \" . $answers[$n - 1][0] . \"");
    line.append(markup.headingClose);
    line.append(markup.lineEnd);
    line.append("\";");
    out.addLine(line.view());
    line.clear();
    line.append("    echo \"        ");
    line.append(markup.answerOpen);
    line.append("\" . $answers[$n - 1][1] . \"");
    line.append(markup.answerClose);
    line.append(markup.lineEnd);
    line.append("\";");
    out.addLine(line.view());
    out.addLine("  }");
}

} // namespace velbo
