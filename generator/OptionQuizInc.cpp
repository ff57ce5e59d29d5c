// "quiz.inc" with the quiz options: shuffled on the server, or for phones
// and screen readers.
#include "generator/QuizOptionFiles.h"

#include "generator/QuizFiles.h"
#include "generator/QuizParts.h"
#include "generator/QuestionHtml.h"
#include "generator/QuestionPool.h"
#include "generator/SafeText.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace velbo {
namespace {

// The markup of one question, written once for both ways it reaches the
// page: straight into "quiz.inc", or echoed by its PHP after shuffling.
enum class Slot {
    ShownNumber, // the question's number as shown
    Header,      // the question text
    Number,      // the question's own number: its field name
    OwnLetter,   // the answer's own letter: the value sent
    ShownLetter, // the letter shown before the answer
    Answer,      // the answer text
    InputType,   // "radio", or "checkbox" for several right answers
    NameSuffix,  // "", or "[]" for check boxes: the form sends a list
};
using Part = std::variant<QByteArrayView, Slot>;
using MarkupLine = std::vector<Part>;

struct Markup {
    std::vector<MarkupLine> head;   // once per question, before its answers
    std::vector<MarkupLine> answer; // once per answer
    std::vector<MarkupLine> tail;   // once per question, after its answers
};

// With details, a question's answers may be check boxes.
const std::vector<MarkupLine> &detailedAnswerMarkup()
{
    static const std::vector<MarkupLine> answer = {
        {QByteArrayView("   <div>")},
        {QByteArrayView("      <input type=\""), Slot::InputType, QByteArrayView("\" name=\"question"), Slot::Number,
         Slot::NameSuffix, QByteArrayView("\" id=\"question"), Slot::Number, QByteArrayView("_"), Slot::OwnLetter,
         QByteArrayView("\" value=\""), Slot::OwnLetter, QByteArrayView("\" />")},
        {QByteArrayView("      <label for=\"question"), Slot::Number, QByteArrayView("_"), Slot::OwnLetter,
         QByteArrayView("\">"), Slot::ShownLetter, QByteArrayView(") "), Slot::Answer, QByteArrayView(" </label>")},
        {QByteArrayView("   </div>\r")},
    };
    return answer;
}

const Markup &questionMarkup(bool accessible, bool detailed)
{
    static const std::vector<MarkupLine> answer = {
        {QByteArrayView("   <div>")},
        {QByteArrayView("      <input type=\"radio\" name=\"question"), Slot::Number, QByteArrayView("\" id=\"question"),
         Slot::Number, QByteArrayView("_"), Slot::OwnLetter, QByteArrayView("\" value=\""), Slot::OwnLetter,
         QByteArrayView("\" />")},
        {QByteArrayView("      <label for=\"question"), Slot::Number, QByteArrayView("_"), Slot::OwnLetter,
         QByteArrayView("\">"), Slot::ShownLetter, QByteArrayView(") "), Slot::Answer, QByteArrayView(" </label>")},
        {QByteArrayView("   </div>\r")},
    };
    static const Markup classic = {
        {{QByteArrayView(" <hr>")},
         {QByteArrayView("   <h3>"), Slot::ShownNumber, QByteArrayView(". "), Slot::Header, QByteArrayView("</h3>")}},
        answer,
        {},
    };
    static const Markup forAll = {
        {{QByteArrayView(" <hr>")},
         {QByteArrayView(" <fieldset>")},
         {QByteArrayView("   <legend>"), Slot::ShownNumber, QByteArrayView(". "), Slot::Header,
          QByteArrayView("</legend>")}},
        answer,
        {{QByteArrayView(" </fieldset>")}},
    };
    if (detailed) {
        static const Markup detailedClassic = {classic.head, detailedAnswerMarkup(), classic.tail};
        static const Markup detailedForAll = {forAll.head, detailedAnswerMarkup(), forAll.tail};
        return accessible ? detailedForAll : detailedClassic;
    }
    return accessible ? forAll : classic;
}

// The values of the slots for the markup written straight into the file.
struct SlotValues {
    QByteArrayView shownNumber, header, number, ownLetter, shownLetter, answer;
    QByteArrayView inputType = "radio", nameSuffix = "";

    QByteArrayView operator[](Slot slot) const
    {
        switch (slot) {
        case Slot::ShownNumber:
            return shownNumber;
        case Slot::Header:
            return header;
        case Slot::Number:
            return number;
        case Slot::OwnLetter:
            return ownLetter;
        case Slot::ShownLetter:
            return shownLetter;
        case Slot::Answer:
            return answer;
        case Slot::InputType:
            return inputType;
        case Slot::NameSuffix:
            return nameSuffix;
        }
        return {};
    }
};

void writeLines(LineSink &out, const std::vector<MarkupLine> &lines, const SlotValues &values, LineBuilder &line)
{
    for (const MarkupLine &parts : lines) {
        line.clear();
        for (const Part &part : parts) {
            if (const auto *literal = std::get_if<QByteArrayView>(&part))
                line.append(*literal);
            else
                line.append(values[std::get<Slot>(part)]);
        }
        out.addLine(line.view());
    }
}

QByteArray quizTitleLine(const QString &quizTitle)
{
    return "<h1>" + htmlText(quizTitle) + "</h1>";
}

void formHead(LineSink &out, const QString &quizTitle)
{
    out.addLine(quizTitleLine(quizTitle));
    out.addLine("<form action=\"result.php\" method=\"post\" id=\"velbo\">");
}

void formTail(LineSink &out)
{
    out.addLine("<br><br>");
    out.addLine("<input type=\"submit\" value=\"Absenden\">");
    out.addLine("</form>");
}

// The questions in the order typed, their answers as typed.
void writeQuestionsInPlace(LineSink &out, const QuestionRecords &questionRecords, const Markup &markup)
{
    LineBuilder line, num, header, letter, answer;
    std::uint64_t N = 0;
    for (const QuestionRec &rec : questionRecords) {
        num.clear();
        appendNumber(num, ++N);
        header.clear();
        appendQuestionHtml(header, rec, true);
        SlotValues values{num.view(), header.view(), num.view(), {}, {}, {}};
        if (hasSeveralRightAnswers(rec)) {
            values.inputType = "checkbox";
            values.nameSuffix = "[]";
        }
        writeLines(out, markup.head, values, line);
        std::uint64_t code = 97;
        for (std::size_t k = 0; k < rec.answers.size(); ++k) {
            letter.clear();
            appendHtmlLetter(letter, code++);
            answer.clear();
            appendAnswerHtml(answer, rec, k);
            values.ownLetter = values.shownLetter = letter.view();
            values.answer = answer.view();
            writeLines(out, markup.answer, values, line);
        }
        writeLines(out, markup.tail, values, line);
    }
}

// A literal of the markup inside a PHP double-quoted string.
void appendPhpLiteral(LineBuilder &out, QByteArrayView text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
        case '"':
        case '$':
            out.append('\\');
            out.append(c);
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\n':
            out.append("\\n");
            break;
        default:
            out.append(c);
        }
    }
}

QByteArrayView phpExpression(Slot slot)
{
    switch (slot) {
    case Slot::ShownNumber:
        return "$shown";
    case Slot::Header:
        return "$q[1]";
    case Slot::Number:
        return "$q[0]";
    case Slot::OwnLetter:
        return "$a[0]";
    case Slot::ShownLetter:
        return "$letters[$k]";
    case Slot::Answer:
        return "$a[1]";
    case Slot::InputType:
        return "$q[3]";
    case Slot::NameSuffix:
        return "$q[4]";
    }
    return "''";
}

// One PHP statement that echoes the lines, each ended by CR LF as in a file.
void writeEcho(LineSink &out, const std::vector<MarkupLine> &lines, QByteArrayView indent)
{
    LineBuilder line;
    for (const MarkupLine &parts : lines) {
        line.clear();
        line.append(indent);
        line.append("echo \"");
        for (const Part &part : parts) {
            if (const auto *literal = std::get_if<QByteArrayView>(&part)) {
                appendPhpLiteral(line, *literal);
            } else {
                line.append("\" . ");
                line.append(phpExpression(std::get<Slot>(part)));
                line.append(" . \"");
            }
        }
        line.append("\\r\\n\";");
        out.addLine(line.view());
    }
}

// The questions as PHP data, put in order on the server for each visitor.
// The data holds the texts and the letters, never which answer is right.
// With a pool, a drawn number of them (signed for the result page).
void writeShuffledQuestions(LineSink &out, const QuestionRecords &questionRecords, const QuizOptions &options,
                            const Markup &markup, std::size_t drawn, const QByteArray &poolKey, bool detailed)
{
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
        line.append("),");
        out.addLine(line.view());
    }
    out.addLine(");");
    const bool sendsOrder = options.shuffleQuestions || drawn;
    if (drawn)
        appendPoolDraw(out, drawn, questionRecords.size(), !options.shuffleQuestions);
    else if (options.shuffleQuestions)
        out.addLine("shuffle($quiz);");
    out.addLine("$shown = 0;");
    if (sendsOrder)
        out.addLine("$order = array();");
    out.addLine("foreach ($quiz as $q) {");
    out.addLine("  $shown++;");
    if (sendsOrder)
        out.addLine("  $order[] = $q[0];");
    out.addLine("  $answers = $q[2];");
    if (options.shuffleAnswers)
        out.addLine("  shuffle($answers);");
    writeEcho(out, markup.head, "  ");
    out.addLine("  foreach ($answers as $k => $a) {");
    writeEcho(out, markup.answer, "    ");
    out.addLine("  }");
    writeEcho(out, markup.tail, "  ");
    out.addLine("}");
    // The result page lists the right answers in the order shown here.
    if (drawn)
        appendPoolFields(out, poolKey);
    else if (options.shuffleQuestions)
        out.addLine("echo \"<input type=\\\"hidden\\\" name=\\\"order\\\" value=\\\"\" . implode(\",\", $order) . "
                    "\"\\\">\\r\\n\";");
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
    const std::size_t drawn = poolKey.isEmpty() ? 0 : options.questionsDrawn(questionRecords.size());
    const bool detailed = usesQuestionDetails(questionRecords);
    if (!options.any() && !drawn && !detailed) {
        writeQuizInc(outStrings, quizTitle, questionRecords);
        return;
    }
    const Markup &markup = questionMarkup(options.accessible, detailed);
    formHead(outStrings, quizTitle);
    if (options.shuffles() || drawn)
        writeShuffledQuestions(outStrings, questionRecords, options, markup, drawn, poolKey, detailed);
    else
        writeQuestionsInPlace(outStrings, questionRecords, markup);
    formTail(outStrings);
}

void writeQuizInc(const QString &outputDirectory, const QString &quizTitle, const QuestionRecords &questionRecords,
                const QuizOptions &options, const QByteArray &poolKey)
{
    OutputFile file(outputDirectory + QStringLiteral("quiz.inc"));
    writeQuizInc(file, quizTitle, questionRecords, options, poolKey);
    file.commit();
}

} // namespace velbo
