/*
 * Writes the quiz form, the PHP that scores it, the page shells and the style sheet, line by line
 * into a LineSink. Form and scoring are written separately and meet only in the browser's post:
 * both number the questions from 1 and derive an answer's letter from its position, so a change to
 * either rule must be made on both sides. Several strings end in a CR of their own, which belongs
 * to the classic format and has to stay.
 */
#include "generator/QuizFiles.h"

#include "generator/PhpResources.h"
#include "generator/QuizOptionFiles.h"
#include "generator/QuizParts.h"
#include "generator/ReadableSizes.h"
#include "generator/RightAnswerList.h"
#include "generator/SafeText.h"
#include "settings/Colors.h"
#include "tools/Ansi1252.h"
#include "tools/ProgramInfo.h"

namespace velbo {
namespace {

// A line that holds nothing but a CR, as the classic files have it.
constexpr QByteArrayView CR("\r", 1);

} // namespace

QByteArray creditText()
{
    return QByteArrayLiteral("Erstellt mit dem Velbo-Generator ") + ProgramVersion.toLatin1();
}

// The letter as it stands in the HTML of "quiz.inc": printable ASCII as it
// is, anything else as a character reference.
void appendHtmlLetter(LineBuilder &out, std::uint64_t code)
{
    // The form starts at code 97, so none of the characters HTML reserves can come through here.
    // The first 30 answers get a plain character; the 31st has code 127, a control character, and
    // is written as "&#127;".
    if (code < 0x7F) {
        out.append(char(code));
        return;
    }
    out.append("&#");
    // The mapped letter is written, not the raw code: 128 becomes the euro sign, "&#8364;".
    appendNumber(out, answerLetter(code));
    out.append(';');
}

// The letter inside a PHP double-quoted string of "result.inc": printable
// ASCII as it is, anything else as the "\xHH" escapes of its UTF-8 bytes,
// which is what PHP receives when the browser posts it.
void appendPhpLetter(LineBuilder &out, std::uint64_t code)
{
    // A backslash, a double quote or a dollar sign would be read by PHP as an escape, the end of
    // the string or a variable, so these three are written as escapes as well.
    if (code < 0x7F && code != '\\' && code != '"' && code != '$') {
        out.append(char(code));
        return;
    }
    const char32_t cp = answerLetter(code);
    // Code 128 is the euro sign, in UTF-8 the bytes E2 82 AC, and gives "\xE2\x82\xAC".
    const QByteArray utf8 = QString::fromUcs4(&cp, 1).toUtf8();
    static const char hex[] = "0123456789ABCDEF";
    for (const char byte : utf8) {
        // char may be signed; without the cast a byte from 80 up could give a negative index into
        // hex.
        const auto b = static_cast<unsigned char>(byte);
        const char esc[4] = {'\\', 'x', hex[b >> 4], hex[b & 0xF]};
        // The four characters have no terminating zero, so the length must be passed.
        out.append(esc, 4);
    }
}

namespace {

QByteArray css(Color color)
{
    return cssColor(color).toLatin1();
}

} // namespace

// The one place where a code turns into a character. Form and scoring both use it for codes beyond
// ASCII, which keeps the letter posted and the letter compared the same.
char32_t answerLetter(std::uint64_t code)
{
    if (code >= 0x80 && code <= 0x9F)
        return ansiToUnicode(static_cast<unsigned char>(code));
    // No character of its own: a browser reads a reference to it as U+FFFD.
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0xFFFD;
    // The test above has ruled out everything beyond 10FFFF, so the cast from 64 bits loses
    // nothing.
    return char32_t(code);
}

// The lines of fields.first and fields.last go out as they are and must be finished HTML. Both
// stand inside the form, the first before the questions and the last after the submit button, so
// inputs among them are posted too.
void writeQuizInc(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                const FormFields &fields)
{
    outStrings.addLine("<h1>" + htmlText(quizTitle) + "</h1>");
    outStrings.addLine("<form action=\"result.php\" method=\"post\" id=\"velbo\">");
    for (const QByteArray &field : fields.first)
        outStrings.addLine(field);

    LineBuilder line;
    LineBuilder num;
    LineBuilder letter;
    std::uint64_t N = 0;
    for (const QuestionRec &rec : questionRecords) {
        // Counts up before use, so the first question is number 1, as in the scoring.
        num.clear();
        appendNumber(num, ++N);
        outStrings.addLine(" <hr>");

        line.clear();
        line.append("   <h3>");
        line.append(num);
        line.append(". ");
        appendHtmlText(line, rec.question.text());
        line.append("</h3>");
        outStrings.addLine(line.view());

        // The letters start again with each question. num and letter are built once and used for
        // the input and its label alike: the second answer of question 2 has the name "question2",
        // the id "question2_b" and the value "b". The label's "for" must equal the id, or a click
        // on the text does not select the answer.
        std::uint64_t code = 97;
        for (const RecordText &answer : rec.answers) {
            letter.clear();
            appendHtmlLetter(letter, code++);
            outStrings.addLine("   <div>");

            line.clear();
            line.append("      <input type=\"radio\" name=\"question");
            line.append(num);
            line.append("\" id=\"question");
            line.append(num);
            line.append('_');
            line.append(letter);
            line.append("\" value=\"");
            line.append(letter);
            line.append("\" />");
            outStrings.addLine(line.view());

            line.clear();
            line.append("      <label for=\"question");
            line.append(num);
            line.append('_');
            line.append(letter);
            line.append("\">");
            line.append(letter);
            line.append(") ");
            appendHtmlText(line, answer.text());
            line.append(" </label>");
            outStrings.addLine(line.view());

            outStrings.addLine("   </div>\r");
        }
    }
    outStrings.addLine("<br><br>");
    outStrings.addLine("<input type=\"submit\" value=\"Absenden\">");
    for (const QByteArray &field : fields.last)
        outStrings.addLine(field);
    outStrings.addLine("</form>");
}

// Leaves the PHP block open: the caller adds the output and the closing "?>". The PHP first copies
// every posted answer into "$result_q1", "$result_q2" and so on, and compares them only
// afterwards, so "$notall" and "$solved" are both complete when the output begins.
void appendScoring(LineSink &out, std::size_t count, const QuestionRecords &questionRecords, bool classicBreaks)
{
    LineBuilder line;
    LineBuilder num;
    out.addLine("<?php");
    out.addLine(classicBreaks ? "$notall=false;\r" : "$notall=false;");
    for (std::size_t N = 1; N <= count; ++N) {
        num.clear();
        appendNumber(num, N);
        line.clear();
        // A question without an answer gets 'na', which equals no single letter and so never
        // counts as solved, and sets "$notall".
        line.append("  if (!empty($_POST['question");
        line.append(num);
        line.append("']))");
        out.addLine(line.view());

        line.clear();
        line.append("    $result_q");
        line.append(num);
        line.append(" = $_POST['question");
        line.append(num);
        line.append("'];");
        out.addLine(line.view());

        line.clear();
        line.append("  else { $result_q");
        line.append(num);
        line.append(" = 'na'; $notall=true; }");
        out.addLine(line.view());
    }
    out.addLine(classicBreaks ? "\r  $solved = 0;\r" : "  $solved = 0;");
    // rightAnswer counts from 1: the third answer gives 96 + 3 = 99, "c", the same code the form
    // reaches with 97 + 2.
    for (std::size_t N = 1; N <= count; ++N) {
        // A number beyond the records has no right answer: the backquote
        // letter, which no answer carries.
        const std::uint64_t code = 96 + (N <= questionRecords.size() ? questionRecords[N - 1].rightAnswer : 0u);
        line.clear();
        line.append("  if ($result_q");
        appendNumber(line, N);
        line.append(" == \"");
        appendPhpLetter(line, code);
        line.append("\") { $solved++; }");
        out.addLine(line.view());
    }
}

void writeResultInc(LineSink &outStrings, std::size_t count, const QuestionRecords &questionRecords)
{
    writeClassicResultInc(outStrings, count, questionRecords, false);
}

// The two orders share everything up to the heading of the right answers and differ only in how
// the list is made.
void writeClassicResultInc(LineSink &outStrings, std::size_t count, const QuestionRecords &questionRecords, bool inShownOrder)
{
    LineBuilder line;

    appendScoring(outStrings, count, questionRecords, true);
    outStrings.addLine(CR);
    // One missing answer is enough for this branch: the visitor is asked to go back and sees
    // neither score nor solutions.
    outStrings.addLine("  if ($notall) {");
    outStrings.addLine("    echo \"Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des Browsers, "
                       "um weiterzumachen!\"; }");
    line.clear();
    // The brace opened by this "else" stays open over the whole list of right answers; the "   }"
    // line before "?>" closes it in both branches below. "$solved" is filled in by PHP at run
    // time, count is fixed here.
    line.append("  else { echo \"<center>$solved von ");
    appendNumber(line, count);
    line.append(" Fragen richtig beantwortet</center>\r\";");
    outStrings.addLine(line.view());
    outStrings.addLine("  echo \"        <br><br><div id='velbo'>\r\";");
    outStrings.addLine("  echo \"        <h1>Richtige Antworten:</h1>\r\";");
    if (inShownOrder) {
        // The last string is a backslash and an "r", two characters; the call for the typed order
        // passes the CR itself.
        appendRightAnswersInShownOrder(outStrings, questionRecords, {"<h3>", "</h3>", "<div id='erg'>", "</div>", "\\r"});
        outStrings.addLine("   }");
        outStrings.addLine("?>");
        return;
    }

    appendRightAnswersInTypedOrder(outStrings, questionRecords, {"<h3>", "</h3>", "<div id='erg'>", "</div>", "\r"});
    outStrings.addLine("   }");
    outStrings.addLine("?>");
}

// The classic page shells, byte for byte as ever: their quirks (the
// charset's lone quote, "^velbo", the result's unclosed div) included.
void resultPhpLines(LineSink &outStrings)
{
    appendTemplateLines(outStrings, u"ergebnis-seite.php", {{"vermerk", creditText()}});
}

void quizPhpLines(LineSink &outStrings)
{
    appendTemplateLines(outStrings, u"quiz-seite.php", {{"vermerk", creditText()}});
}

void writeStyleSheet(LineSink &outStrings, const QuizSettings &settings)
{
    // The accessible pages have a style sheet of their own; nothing below is added to it.
    if (settings.options.accessible) {
        writeAccessibleStyleSheet(outStrings, settings);
        return;
    }
    const auto number = [](double v) { return QByteArray::number(roundHalfEven(v)); };

    outStrings.addLine("/* " + creditText() + " */\r\r");
    outStrings.addLine("body{ font: " + number(settings.look.questionSize)
                       + "px Verdana; Sans-serif; margin-left: 0; color: " + css(settings.look.questionColor)
                       + "; background-color: " + css(settings.look.pageBackground) + "; }\r");
    outStrings.addLine("#breite {width: " + number(settings.look.pageWidth) + "px; margin: 0 auto;}\r");
    outStrings.addLine("h1 {text-align: center; margin: 12px 25px; font: " + number(settings.look.titleSize)
                       + "px Garamond, Serif; color: " + css(settings.look.titleColor) + ";}\r");
    outStrings.addLine("#velbo input {vertical-align: top; padding: 4px 25px;}       \r");
    outStrings.addLine("#velbo div {vertical-align: top; padding: " + number(settings.look.questionPadding)
                       + "px 35px;}");
    outStrings.addLine(CR);
    outStrings.addLine("#velbo h3 {font-size: " + number(settings.look.headerSize) + "px; margin: 0 0 1px 0; padding: "
                       + number(settings.look.questionPadding) + "px 15px; color: " + css(settings.look.headerColor)
                       + ";}\r");
    outStrings.addLine("#erg {font: 14px Verdana; Sans-serif; padding: 0px 0px;}\r");
    // Stays at the end: between CSS rules of equal weight the later one wins.
    appendReadableSizes(outStrings, settings);
}

void writeStyleSheet(const QString &outputDirectory, const QuizSettings &settings)
{
    // The name is joined on directly, so outputDirectory must end with a separator. commit is
    // reached only after all lines have been written without an exception.
    OutputFile file(outputDirectory + QStringLiteral("style.css"));
    writeStyleSheet(file, settings);
    file.commit();
}

} // namespace velbo
