#pragma once
// The generation run: the grid's quiz into the five quiz files and a copy of
// the question file in the output directory.
#include "generator/GenerationControl.h"
#include "questions/CellTable.h"
#include "questions/QuestionFile.h"
#include "settings/QuizSettings.h"

#include <QStringList>

namespace velbo {

enum class IncOutcome { Written, NoQuizData };

// The grid to the question file copy at outputDirectory, read back
// into the records, then "quiz.inc" and "result.inc" when there are records.
// Throws velbo::Failure when a file cannot be written.
IncOutcome generateIncludeFiles(QuestionData &data, const CellTable &grid, const QString &outputDirectory);
// The same with the quiz options (shuffling, pages for phones and screen readers).
IncOutcome generateIncludeFiles(QuestionData &data, const CellTable &grid, const QString &outputDirectory,
                                const QuizOptions &options);

// What a run wrote besides the quiz files.
struct GenerationResult {
    IncOutcome outcome = IncOutcome::NoQuizData;
    // The picture files the quiz shows, copied beside the quiz files: paths
    // relative to the output directory ("quiz-bilder/x.png"), sorted.
    std::vector<QString> pictureFiles;
};

// The same, with the pictures of the questions taken from the picture folder
// beside the question file in questionDirectory (ending in "/"). A picture
// that is missing there stops the run before the quiz files are touched,
// like a formula that cannot be read (velbo::Failure naming the question).
// The overloads above take the pictures from outputDirectory's folder.
// With options.collectResults and a results server, the quiz stores each
// sent form (see generator/ResultsFiles.h) and the files of the collection
// are written beside the quiz.
// With a control, the formulas of the grid are converted first, reporting
// their progress; a cancel there throws GenerationCancelled with every file
// as it was (data too). The run uses the control's formulas when it has some.
struct ResultsServer;
GenerationResult generateQuizFiles(QuestionData &data, const CellTable &grid, const QString &outputDirectory,
                                   const QuizOptions &options, const QString &questionDirectory,
                                   const ResultsServer *results = nullptr, GenerationControl *control = nullptr);

// The message of the run, shown when the user started it:
// "PHP-Dateien für Quiz wurden erfolgreich erstellt!" or "Keine Quizdaten vorhanden!".
QString incOutcomeMessage(IncOutcome outcome);

// What would keep a quiz from working, said before the run reports: the
// questions without a right answer ("Frage 3, 7 und 12"), and a quiz of more
// than 1,000 questions, which PHP's default max_input_vars of 1,000 cuts
// short on most servers. Empty when there is nothing to say.
QStringList generationWarnings(const QuestionRecords &questionRecords);
// The same, naming each question by the number of its row in the grid
// (rowNumbers[i] for record i; the record's own number where none is given).
QStringList generationWarnings(const QuestionRecords &questionRecords, const std::vector<int> &rowNumbers);

// Where a run from the button wrote to, for its message.
struct GenerationPlace {
    QString outputDirectory; // the output directory, ending in "/"
    bool includeFilesOnly = false;
    std::vector<int> rowNumbers; // grid row of each record, see generationWarnings
    bool collectsResults = false; // the files of result collection were written too
};

// The message after "PHP-Quiz erstellen", once every file is written: the
// run's message as its first line, then the folder and the files written
// (quizOutput's, with the picture folder and its number of pictures when
// there are any),
// why quiz.php and result.php are missing with only-INC, that the question
// file holds the solutions, and the warnings.
QString generationReport(IncOutcome outcome, const QuestionRecords &questionRecords, const GenerationPlace &place);

// The steps after generateIncludeFiles: the page shells unless only-INC, then the
// style sheet; with the quiz options of the settings.
// quizTitle: the quiz title, the page's title on the pages for phones and
// screen readers.
void generatePageFiles(const QuizSettings &settings, const QString &outputDirectory, const QString &quizTitle = {});

} // namespace velbo
