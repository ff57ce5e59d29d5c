// "quiz.php" and "result.php" for phones and screen readers, and the page
// of the quiz form for a preview without PHP.
#include "generator/QuizOptionFiles.h"

#include "generator/QuizFiles.h"
#include "generator/QuizParts.h"
#include "generator/SafeText.h"

namespace velbo {

namespace {

// The head of the accessible pages, up to the opening of the page's column.
// The page's title: the quiz's own, so that a tab or a screen reader tells
// one quiz from another.
QByteArray pageTitle(const QString &quizTitle, const char *prefix)
{
    if (quizTitle.trimmed().isEmpty())
        return "Multiple-Choice-Test mit PHP";
    // The title element holds plain text: what looks like markup is shown.
    QString text = quizTitle.trimmed();
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return QByteArray(prefix) + htmlText(text);
}

void accessibleShellHead(LineSink &out, const QByteArray &title)
{
    out.addLine("<!DOCTYPE html>");
    out.addLine("<html lang=\"de\">");
    out.addLine("<head>");
    out.addLine("  <meta charset=\"utf-8\">");
    out.addLine("  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    out.addLine("  <title>" + title + "</title>");
    out.addLine("  <link rel=\"stylesheet\" href=\"style.css\">");
    out.addLine("</head>");
    out.addLine("<body>");
    out.addLine("  <!-- " + creditText() + " -->");
    out.addLine("  <main id=\"breite\">");
}

void accessibleShellTail(LineSink &out)
{
    out.addLine("  </main>");
    out.addLine("</body>");
    out.addLine("</html>");
}

} // namespace

void resultPhpLines(LineSink &outStrings, const QuizOptions &options, const QString &quizTitle)
{
    if (!options.accessible) {
        resultPhpLines(outStrings);
        return;
    }
    accessibleShellHead(outStrings, pageTitle(quizTitle, "Ergebnis: "));
    outStrings.addLine("   <h1>Quiz-Ergebnis</h1>");
    outStrings.addLine("   <div id=\"velbo\">");
    outStrings.addLine("     <?php");
    outStrings.addLine("       include 'result.inc';");
    outStrings.addLine("     ?>");
    outStrings.addLine("   </div>");
    accessibleShellTail(outStrings);
}

void quizPhpLines(LineSink &outStrings, const QuizOptions &options, const QString &quizTitle)
{
    if (!options.accessible) {
        quizPhpLines(outStrings);
        return;
    }
    accessibleShellHead(outStrings, pageTitle(quizTitle, ""));
    outStrings.addLine("     <?php");
    outStrings.addLine("       include 'quiz.inc';");
    outStrings.addLine("     ?>");
    accessibleShellTail(outStrings);
}

void writePageShells(const QString &outputDirectory, const QuizOptions &options, const QString &quizTitle)
{
    OutputFile result(outputDirectory + QStringLiteral("result.php"));
    resultPhpLines(result, options, quizTitle);
    result.commit();
    OutputFile quiz(outputDirectory + QStringLiteral("quiz.php"));
    quizPhpLines(quiz, options, quizTitle);
    quiz.commit();
}

void staticQuizPage(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                    const QuizOptions &options)
{
    QuizOptions inPlace = options;
    inPlace.shuffleAnswers = inPlace.shuffleQuestions = false;
    inPlace.questionsPerVisit = 0;
    if (options.accessible) {
        accessibleShellHead(outStrings, pageTitle(quizTitle, ""));
    } else {
        // The classic head, without the PHP.
        outStrings.addLine("<!DOCTYPE html>");
        outStrings.addLine("<html>");
        outStrings.addLine("<head>");
        outStrings.addLine("  <meta charset=\"utf-8\">");
        outStrings.addLine("  <link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\" />");
        outStrings.addLine("  <title>Multiple-Choice-Test mit PHP</title>");
        outStrings.addLine("</head>");
        outStrings.addLine("<body>");
        outStrings.addLine("  <div id=\"breite\">");
    }
    outStrings.addLine("<p><strong>" + htmlText(StaticPreviewNote) + "</strong></p>");
    writeQuizInc(outStrings, quizTitle, questionRecords, inPlace);
    if (options.accessible) {
        accessibleShellTail(outStrings);
    } else {
        outStrings.addLine("  </div>");
        outStrings.addLine("</body>");
        outStrings.addLine("</html>");
    }
}

} // namespace velbo
