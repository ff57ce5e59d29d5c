// "result.inc" and "style.css" for phones and screen readers.
#include "generator/AccessiblePages.h"

#include "generator/DetailedResult.h"
#include "generator/QuestionHtml.h"
#include "generator/QuizFiles.h"
#include "generator/QuizParts.h"
#include "generator/ReadableSizes.h"
#include "generator/QuestionPool.h"
#include "generator/RightAnswerList.h"
#include "generator/SafeText.h"
#include "settings/Colors.h"

#include <algorithm>

namespace velbo {
namespace {

QByteArray css(Color color)
{
    return cssColor(color).toLatin1();
}

} // namespace

// Without a key no questions count as drawn, so the result page covers the whole quiz whatever the
// options say about a pool.
void writeResultInc(LineSink &outStrings, std::size_t count, const QuestionRecords &questionRecords,
                  const QuizOptions &options)
{
    writeResultInc(outStrings, count, questionRecords, options, {});
}

// Picks one of four writers, and the order matters. Questions with details come first because that
// writer handles pool, shuffling and accessible markup itself; then a drawn pool, then the classic
// page. Only accessible pages without details or pool reach the code below.
void writeResultInc(LineSink &outStrings, std::size_t count, const QuestionRecords &questionRecords,
                  const QuizOptions &options, const QByteArray &poolKey)
{
    // The detailed writer takes its count from the records, so a differing count must fall through
    // to the writers that are handed one.
    if (count == questionRecords.size() && usesQuestionDetails(questionRecords)) {
        writeDetailedResultInc(outStrings, questionRecords, options, poolKey);
        return;
    }
    // An empty key makes drawn 0, which skips this branch just as options that draw nothing do.
    if (const std::size_t drawn = poolKey.isEmpty() ? 0 : options.questionsDrawn(questionRecords.size());
        drawn && count == questionRecords.size()) {
        writePoolResultInc(outStrings, questionRecords, drawn, poolKey, options.accessible);
        return;
    }
    // The form sends the classic names and values; only the list of right
    // answers follows the order of shuffled questions.
    if (!options.accessible) {
        writeClassicResultInc(outStrings, count, questionRecords, options.shuffleQuestions);
        return;
    }
    // Has to come first: the lines below read $notall and $solved without setting them, and end
    // with a closing PHP tag for a block they do not open.
    appendScoring(outStrings, count, questionRecords, false);

    LineBuilder line;
    outStrings.addLine("  if ($notall) {");
    outStrings.addLine("    echo \"<p>Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des Browsers, "
                       "um weiterzumachen!</p>\\r\\n\"; }");
    // The number of questions is fixed now, while PHP fills in $solved on each visit: a count of
    // 12 writes "$solved von 12 Fragen". The else brace opened here stays open until after the
    // list, so right answers appear only once every question is answered.
    line.append("  else { echo \"<p class='ergebnis'>$solved von ");
    appendNumber(line, count);
    line.append(" Fragen richtig beantwortet</p>\\r\\n\";");
    outStrings.addLine(line.view());
    outStrings.addLine("  echo \"        <br><br>\\r\\n\";");
    outStrings.addLine("  echo \"        <h1>Richtige Antworten:</h1>\\r\\n\";");

    // Both branches pass the same markup, so only the order differs. The doubled backslashes leave
    // \r\n for PHP to turn into a line break.
    if (options.shuffleQuestions) {
        appendRightAnswersInShownOrder(outStrings, questionRecords,
                                       {"<h2>", "</h2>", "<div class='erg'>", "</div>", "\\r\\n"});
        outStrings.addLine("   }");
        outStrings.addLine("?>");
        return;
    }
    appendRightAnswersInTypedOrder(outStrings, questionRecords,
                                   {"<h2>", "</h2>", "<div class='erg'>", "</div>", "\\r\\n"});
    outStrings.addLine("   }");
    outStrings.addLine("?>");
}

void writeResultInc(const QString &outputDirectory, std::size_t count, const QuestionRecords &questionRecords,
                  const QuizOptions &options, const QByteArray &poolKey)
{
    OutputFile file(outputDirectory + QStringLiteral("result.inc"));
    // An exception from the writer skips the commit below.
    writeResultInc(file, count, questionRecords, options, poolKey);
    file.commit();
}

void writeAccessibleStyleSheet(LineSink &outStrings, const QuizSettings &settings)
{
    // Sizes become whole pixels, halves going to the even neighbour: 12.5 gives 12, 13.5 gives 14.
    const auto number = [](double v) { return QByteArray::number(roundHalfEven(v)); };
    const QByteArray padding = number(settings.look.questionPadding);

    outStrings.addLine("/* " + creditText() + " */");
    outStrings.addLine("body {font: " + number(settings.look.questionSize)
                       + "px Verdana, sans-serif; margin-left: 0; color: " + css(settings.look.questionColor)
                       + "; background-color: " + css(settings.look.pageBackground) + ";}");
    outStrings.addLine("#breite {display: block; max-width: " + number(settings.look.pageWidth)
                       + "px; margin: 0 auto; overflow-wrap: break-word;}");
    outStrings.addLine("h1 {text-align: center; margin: 12px 25px; font: " + number(settings.look.titleSize)
                       + "px Garamond, serif; color: " + css(settings.look.titleColor) + ";}");
    outStrings.addLine("#velbo input {vertical-align: top; padding: 4px 25px;}");
    outStrings.addLine("#velbo div {vertical-align: top; padding: " + padding + "px 35px;}");
    // Browsers give a fieldset a minimum width as wide as its content; min-width: 0 lifts that, so
    // a wide question cannot push the page beyond a narrow screen.
    outStrings.addLine("#velbo fieldset {border: 0; margin: 0; padding: 0; min-width: 0;}");
    // The legend and h2 share one rule so that the question headings of the result page look like
    // those of the form.
    outStrings.addLine("#velbo legend, #velbo h2 {font-size: " + number(settings.look.headerSize)
                       + "px; font-weight: bold; margin: 0 0 1px 0; padding: " + padding + "px 15px; color: "
                       + css(settings.look.headerColor) + ";}");
    outStrings.addLine(".ergebnis {text-align: center;}");
    outStrings.addLine(".erg {font: 14px Verdana, sans-serif;}");
    appendAccessibleReadableSizes(outStrings, settings);
    // On a phone no text is smaller than 16 px, whatever the sizes set for
    // the wide screen; larger sizes stay as they are.
    const auto atLeast16 = [&](double v) { return number(std::max(16.0, double(roundHalfEven(v)))); };
    // Must stay behind the wide-screen rules, since of two equally specific rules the later one
    // wins. A size of 13 becomes 16 here, while 20 stays 20.
    outStrings.addLine("@media (max-width: 600px) {");
    outStrings.addLine("  body {font-size: " + atLeast16(settings.look.questionSize) + "px;}");
    outStrings.addLine("  h1 {font-size: " + atLeast16(settings.look.titleSize) + "px;}");
    outStrings.addLine("  #velbo legend, #velbo h2 {font-size: " + atLeast16(settings.look.headerSize) + "px;}");
    // The .erg text, fixed at 14 px on wide screens, follows the question size here: 18 gives 18
    // px, 14 gives 16 px.
    outStrings.addLine("  .erg, #velbo input {font-size: " + atLeast16(settings.look.questionSize) + "px;}");
    appendAccessiblePhoneScoreSize(outStrings, settings);
    outStrings.addLine("}");
}

} // namespace velbo
