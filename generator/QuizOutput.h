#pragma once
// The files a generation run writes into the output directory: the one list
// that the run's message names and the publish run uploads.
#include <QString>
#include <QStringList>

namespace velbo {

struct QuizOutput {
    // The files for the web server, in the order they go up and take their
    // names there: each before the files that include it. "style.css";
    // with result collection "ergebnisse-speicher.php" and "ergebnisse.php";
    // "result.inc" and "quiz.inc" when the quiz has questions; then
    // "result.php" and "quiz.php" unless only the include files are made.
    QStringList webFiles;
    // The pictures the quiz shows, copied beside it: "quiz-bilder/NAME".
    QStringList pictures;
    // What stays on this machine: the folder of the results store
    // ("ergebnisse-daten/", made on the server by the store itself) and the
    // copy of the question file, which holds the solutions.
    QStringList localFiles;
};

// The files of a run: quizWritten when it had questions (the include files
// and the files of collection are written then), genOnlyInc without the
// page shells, collectResults with the files of collection.
QuizOutput quizOutput(bool quizWritten, bool includeFilesOnly, bool collectResults);

// The names of every file for the web server a run of a quiz may write,
// with or without page shells; those a run leaves out may still lie on the
// server from an earlier run.
QStringList possibleWebFiles(bool collectResults);

} // namespace velbo
