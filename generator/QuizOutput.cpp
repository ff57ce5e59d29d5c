/*
 * Lists the names of the files of a run by its options, without touching the disk. The list of
 * possible web files comes from the same function, so a file added there appears in both.
 */
#include "generator/QuizOutput.h"

#include "generator/ResultsFiles.h"
#include "questions/QuestionFile.h"
#include "settings/ResultsSettings.h"

namespace velbo {

QuizOutput quizOutput(bool quizWritten, bool includeFilesOnly, bool collectResults)
{
    QuizOutput output;
    // Listed even for a run without questions.
    output.webFiles << QStringLiteral("style.css");
    // No "result.inc" that stores goes up before its storage.
    if (quizWritten && collectResults)
        output.webFiles << ResultsStorageName << ResultsEndpointName;
    if (quizWritten)
        output.webFiles << QStringLiteral("result.inc") << QStringLiteral("quiz.inc");
    if (!includeFilesOnly)
        output.webFiles << QStringLiteral("result.php") << QStringLiteral("quiz.php");
    if (quizWritten && collectResults)
        output.localFiles << ResultsFolderName + QLatin1Char('/');
    output.localFiles << QuestionFileName;
    return output;
}

QStringList possibleWebFiles(bool collectResults)
{
    // These two values let every condition for a web file hold except collection, which stays the
    // caller's choice.
    return quizOutput(true, false, collectResults).webFiles;
}

} // namespace velbo
