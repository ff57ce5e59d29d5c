/*
 * Turns the question grid into the files of a quiz and words the report about them.
 * generateQuizFiles saves the question file, reads it back as records, checks formulas and
 * pictures, and then writes pictures and include files. Problems found by these checks are thrown
 * as Failure, when the question file is already saved but the include files are untouched. The
 * page shells and the style sheet come from a separate call, generatePageFiles. generationReport
 * works from the records and the outcome, so it belongs after the run.
 */
#include "generator/GenerationRun.h"

#include "generator/GridFormulas.h"
#include "generator/QuizOutput.h"
#include "generator/QuizFiles.h"
#include "generator/QuizOptionFiles.h"
#include "generator/QuestionPool.h"
#include "generator/QuizFormulas.h"
#include "generator/QuizPictures.h"
#include "generator/ResultsFiles.h"
#include "questions/PictureFile.h"
#include "tools/Error.h"

#include <QLocale>
#include <QScopeGuard>

#include <algorithm>

namespace velbo {

IncOutcome generateIncludeFiles(QuestionData &data, const CellTable &grid, const QString &outputDirectory)
{
    return generateIncludeFiles(data, grid, outputDirectory, QuizOptions{});
}

IncOutcome generateIncludeFiles(QuestionData &data, const CellTable &grid, const QString &outputDirectory,
                        const QuizOptions &options)
{
    // The output directory doubles as the question directory, so pictures are looked up where the
    // quiz is written.
    return generateQuizFiles(data, grid, outputDirectory, options, outputDirectory).outcome;
}

// Both results and control may be null. Without control the formulas are not converted ahead and
// the run cannot be cancelled. On success data holds the records as read back from the saved file.
GenerationResult generateQuizFiles(QuestionData &data, const CellTable &grid, const QString &outputDirectory,
                                   const QuizOptions &options, const QString &questionDirectory,
                                   const ResultsServer *results, GenerationControl *control)
{
    GenerationResult result;
    FormulaCache ownFormulas;
    // ownFormulas must be declared before the guard below: locals are destroyed in reverse order,
    // and the guard still uses the cache when the function is left, by return or by exception.
    FormulaCache &formulas = control && control->formulas ? *control->formulas : ownFormulas;
    // The engine belongs to this thread; the formulas stay for the next run.
    const auto endRun = qScopeGuard([&formulas] { formulas.endRun(); });
    // A cancel has to leave from the conversion, before this function changes data or writes a
    // file; nothing after it looks at the cancel flag.
    if (control) {
        convertGridFormulas(data.title, grid, formulas, *control);
        control->writing();
    }

    // The old lines go first, so that a large quiz is not held twice.
    data.questionLines.lines.clear();
    data.questionLines.lines = questionFileLines(grid, data.title);

    // The name is appended without a separator, so outputDirectory must end with one, as in
    // "/quiz/".
    const QString copyPath = outputDirectory + QuestionFileName;
    saveQuestionLines(data.questionLines, copyPath);

    // Read back from the copy: the records hold the texts as the file keeps
    // them. The file goes straight into the records; its lines are not kept,
    // as nothing reads them before the next save builds them anew from the
    // grid.
    data.questionLines.lines.clear();
    loadQuestionRecords(copyPath, data.questionLines, data.fileVersion, data.title, data.questionRecords);

    // With no questions the question file is saved all the same, but include files from an earlier
    // run stay as they are.
    if (data.questionRecords.empty())
        return result;
    // Formulas become MathML; one that cannot be read stops the run before
    // the quiz files are touched.
    const FormulaScope scope(formulas);
    if (const QStringList problems = formulaProblems(data.title, data.questionRecords, formulas, questionRowsOf(grid));
        !problems.isEmpty())
        throw Failure(formulaFailureMessage(problems));
    // The picture checks receive the grid rows, like the formula check, so that messages can point
    // to a row of the grid rather than to a record.
    if (const QStringList missing = missingPictures(data.questionRecords, questionDirectory, questionRowsOf(grid));
        !missing.isEmpty())
        throw Failure(pictureFailureMessage(missing));
    if (const QStringList refused = refusedPictures(data.questionRecords, questionDirectory, questionRowsOf(grid));
        !refused.isEmpty())
        throw Failure(refusedPictureMessage(refused));
    // Copied only after all checks have passed, so a refused run copies no picture, and before the
    // pages that show them are written.
    result.pictureFiles = copyQuizPictures(data.questionRecords, questionDirectory, outputDirectory);
    // A pool's drawn questions are signed with a key of this generation.
    const QByteArray poolKey = options.questionsDrawn(data.questionRecords.size()) ? newPoolKey() : QByteArray();
    result.outcome = IncOutcome::Written;
    // Needs both the option and a server; if either is missing, the ordinary quiz.inc and
    // result.inc are written instead.
    if (options.collectResults && results) {
        writeCollectingQuiz(outputDirectory, data.title, data.questionRecords, options, poolKey, *results);
        return result;
    }
    writeQuizInc(outputDirectory, data.title, data.questionRecords, options, poolKey);
    // The count is the number of records, which writeResultInc requires before it uses the details
    // or the pool.
    writeResultInc(outputDirectory, data.questionRecords.size(), data.questionRecords, options, poolKey);
    return result;
}

QString incOutcomeMessage(IncOutcome outcome)
{
    // Without a default label, compilers can warn when an outcome is added and not handled here.
    switch (outcome) {
    case IncOutcome::Written:
        return QStringLiteral("PHP-Dateien für Quiz wurden erfolgreich erstellt!");
    case IncOutcome::NoQuizData:
        break;
    }
    return QStringLiteral("Keine Quizdaten vorhanden!");
}

QStringList generationWarnings(const QuestionRecords &questionRecords)
{
    // With no row numbers, questions are named by their position, counted from 1.
    return generationWarnings(questionRecords, {});
}

QStringList generationWarnings(const QuestionRecords &questionRecords, const std::vector<int> &rowNumbers)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QStringList warnings;
    // At most this many questions are named; the rest are only counted, which keeps the message
    // short for a large unmarked quiz.
    constexpr qsizetype Named = 20;
    QStringList numbers;
    qsizetype unnamed = 0;
    for (size_t i = 0; i < questionRecords.size(); ++i) {
        if (hasRightAnswer(questionRecords[i]))
            continue;
        // rowNumbers runs parallel to the records. An index beyond its end falls back to the
        // position, so index 4 becomes 5; the German locale writes 1234 as 1.234.
        if (numbers.size() < Named)
            numbers << german.toString(qulonglong(i < rowNumbers.size() ? size_t(rowNumbers[i]) : i + 1));
        else
            ++unnamed;
    }
    // Questions 2, 5 and 9 give "2, 5 und 9", and a single one stands alone. With 23 unmarked
    // questions, the first 20 are followed by "und 3 weitere".
    if (!numbers.isEmpty()) {
        QString list;
        if (unnamed > 0)
            list = numbers.join(QStringLiteral(", ")) + QStringLiteral(" und %1 weitere").arg(german.toString(unnamed));
        else if (numbers.size() == 1)
            list = numbers.front();
        else
            list = numbers.mid(0, numbers.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ")
                   + numbers.back();
        warnings << QStringLiteral("Achtung: Ohne markierte richtige Antwort (nie als richtig gezählt): Frage %1.")
                        .arg(list);
    }
    constexpr size_t MaxInputVars = 1000;
    // Each ticked box of a question with several right answers is a field
    // of its own.
    size_t fields = 0;
    // Counts the most fields a form can send: two questions with one right answer and one with
    // several and four answers make 1 + 1 + 4 = 6.
    for (const QuestionRec &rec : questionRecords)
        fields += hasSeveralRightAnswers(rec) ? std::max<size_t>(rec.answers.size(), 1) : 1;
    // Each question adds at least one field, so more than 1000 questions always exceed the field
    // limit too; the else keeps the second warning from repeating the first.
    if (questionRecords.size() > MaxInputVars)
        warnings << QStringLiteral("Achtung: Das Quiz hat %1 Fragen. PHP nimmt in der Voreinstellung "
                                   "(max_input_vars) höchstens 1.000 Antworten an; auf den meisten Servern "
                                   "kann das Quiz so nicht vollständig beantwortet werden.")
                        .arg(german.toString(qulonglong(questionRecords.size())));
    else if (fields > MaxInputVars)
        warnings << QStringLiteral("Achtung: Wer alle Kästchen ankreuzt, sendet %1 Antworten. PHP nimmt in der "
                                   "Voreinstellung (max_input_vars) höchstens 1.000 an; auf den meisten Servern "
                                   "kommt ein so ausgefülltes Formular nicht vollständig an.")
                        .arg(german.toString(qulonglong(fields)));
    return warnings;
}

QString generationReport(IncOutcome outcome, const QuestionRecords &questionRecords, const GenerationPlace &place)
{
    QString message = incOutcomeMessage(outcome);
    const bool written = outcome == IncOutcome::Written;
    const QuizOutput output = quizOutput(written, place.includeFilesOnly, place.collectsResults);
    QStringList files = output.webFiles + output.localFiles;
    // The picture folder is listed only for a written quiz, with the number of names that pass as
    // picture files, so other entries do not inflate it.
    if (written) {
        qsizetype pictures = 0;
        for (const QString &name : picturesOf(questionRecords))
            pictures += isPictureFileName(name) ? 1 : 0;
        if (pictures > 0)
            files << QStringLiteral("%1 (%2 %3)").arg(PictureFolderName, QString::number(pictures),
                                                      pictures == 1 ? QStringLiteral("Bild") : QStringLiteral("Bilder"));
    }
    message += QStringLiteral("\n\nOrdner: ") + place.outputDirectory;
    message += QStringLiteral("\nGeschrieben: ") + files.join(QStringLiteral(", "));
    if (place.includeFilesOnly)
        message += QStringLiteral("\n\nquiz.php und result.php wurden nicht geschrieben, weil unter „Einstellungen“ "
                                  "„Nur INC-Dateien erzeugen“ eingeschaltet ist.");
    message += QStringLiteral("\n\n„%1“ enthält die Lösungen und gehört nicht auf den Webserver.").arg(QuestionFileName);
    // The warnings speak of a finished quiz, so they are left out when nothing was generated.
    if (written)
        for (const QString &w : generationWarnings(questionRecords, place.rowNumbers))
            message += QStringLiteral("\n\n") + w;
    return message;
}

void generatePageFiles(const QuizSettings &settings, const QString &outputDirectory, const QString &quizTitle)
{
    // With includeFilesOnly, page shells already in the directory are left alone, while the style
    // sheet is written in either case.
    if (!settings.includeFilesOnly)
        writePageShells(outputDirectory, settings.options, quizTitle);
    writeStyleSheet(outputDirectory, settings);
}

} // namespace velbo
