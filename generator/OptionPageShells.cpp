// "quiz.php" and "result.php" for phones and screen readers, and the page
// of the quiz form for a preview without PHP.
#include "generator/OptionPageShells.h"

#include "generator/OptionQuizInc.h"
#include "generator/PhpResources.h"
#include "generator/QuizFiles.h"
#include "generator/QuizParts.h"
#include "generator/SafeText.h"

namespace velbo {

namespace {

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

} // namespace

void resultPhpLines(LineSink &outStrings, const QuizOptions &options, const QString &quizTitle)
{
    if (!options.accessible) {
        resultPhpLines(outStrings);
        return;
    }
    appendTemplateLines(outStrings, u"barrierefrei-ergebnis-seite.php",
                        {{"titel", pageTitle(quizTitle, "Ergebnis: ")}, {"vermerk", creditText()}});
}

void quizPhpLines(LineSink &outStrings, const QuizOptions &options, const QString &quizTitle)
{
    if (!options.accessible) {
        quizPhpLines(outStrings);
        return;
    }
    appendTemplateLines(outStrings, u"barrierefrei-quiz-seite.php",
                        {{"titel", pageTitle(quizTitle, "")}, {"vermerk", creditText()}});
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
    const QStringView page = options.accessible ? u"barrierefrei-vorschau-seite.html" : u"vorschau-seite.html";
    const QList<TemplateValue> values{{"titel", pageTitle(quizTitle, "")},
                                      {"vermerk", creditText()},
                                      {"hinweis", htmlText(StaticPreviewNote)}};
    appendTemplateLines(outStrings, page, values, TemplatePart::BeforeContent);
    writeQuizInc(outStrings, quizTitle, questionRecords, inPlace);
    appendTemplateLines(outStrings, page, values, TemplatePart::AfterContent);
}

} // namespace velbo
