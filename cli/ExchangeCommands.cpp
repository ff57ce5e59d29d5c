/*
 * Carries questions between the exchange formats and the question file of a working directory.
 * Import reads the foreign file, reports what was left out, puts the questions into a table alone
 * or behind the existing ones, and saves that table as the question file. Export reads the
 * question file, converts it and writes the result to the target. Both put problems on the error
 * stream, print a summary only on success and answer with an ExitCode.
 */
#include "cli/ExchangeCommands.h"

#include "exchange/PictureFolderSnapshot.h"
#include "exchange/QuestionExchange.h"
#include "formula/FormulaPieces.h"
#include "questions/QuestionFile.h"
#include "session/QuizSession.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QDir>

namespace velbo::cli {
namespace {

// The keys of the formats as a sentence: "gift, aiken, moodlexml oder csv".
QString formatKeysText()
{
    // Needs at least one exportable format, as takeLast() must find an entry. From gift, aiken and
    // csv, "csv" is taken off, the rest joins to "gift, aiken", and the result is "gift, aiken
    // oder csv".
    QStringList keys;
    for (const ExchangeFormatInfo &f : exportFormats())
        keys << f.key;
    const QString last = keys.takeLast();
    return keys.join(QStringLiteral(", ")) + QStringLiteral(" oder ") + last;
}

} // namespace

int importQuestionsFile(const QString &workDir, Streams io, const QString &file, bool replace)
{
    // A relative name counts from workDir, not from the directory of the process; an absolute one
    // stays as it is.
    const QString source = QDir(workDir).absoluteFilePath(file);
    QuizSession session(workDir);
    // Pictures the file embeds go beside the question file; they go again
    // when the questions cannot be saved.
    const PictureFolderSnapshot pictures(session.workDir());
    // Has to come after the snapshot, which can tell added pictures from older ones only if it was
    // taken before the import put any there.
    const std::optional<ImportResult> read = importFile(source, session.workDir());
    if (!read) {
        pictures.removeAdded();
        io.err << QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(source) << Qt::endl;
        return DefectiveQuestionFile;
    }
    const ImportResult &imported = *read;
    for (const SkippedItem &item : imported.skipped)
        io.err << skippedItemText(item) << Qt::endl;
    // The list holds only part of the skipped items in a long import; the rest arrives as a bare
    // number. Removed items and notes work the same way.
    if (imported.moreSkipped > 0)
        io.err << QStringLiteral("… und %1 weitere übersprungen").arg(imported.moreSkipped) << Qt::endl;
    for (const SkippedItem &item : imported.removed)
        io.err << removedItemText(item) << Qt::endl;
    if (imported.moreRemoved > 0)
        io.err << QStringLiteral("… und aus %1 weiteren Fragen entfernt").arg(imported.moreRemoved) << Qt::endl;
    for (const SkippedItem &item : imported.notes)
        io.err << skippedItemText(item) << Qt::endl;
    if (imported.moreNotes > 0)
        io.err << QStringLiteral("… und %1 weitere Hinweise").arg(imported.moreNotes) << Qt::endl;
    if (imported.questions.empty()) {
        io.err << QStringLiteral("Keine Frage gefunden (gelesen als %1).").arg(formatName(imported.format)) << Qt::endl;
        return DefectiveQuestionFile;
    }
    session.readQuestions();
    QuestionData &s = session.questions();
    // A defective question file stops the import even with replace, so it is not overwritten.
    // Export is stricter and goes on only when the state is Loaded.
    if (session.questionsLoad() == Defective) {
        pictures.removeAdded();
        io.err << "Keine oder defekte Fragendatei!" << Qt::endl;
        return DefectiveQuestionFile;
    }
    QuestionTable table;
    if (replace) {
        table = tableOfImported(imported.questions);
    } else {
        table = QuestionTable::fromRecords(s.questionRecords);
        appendImportedToTable(table, imported.questions);
    }
    try {
        // The title of the loaded file is written back in both modes; replace exchanges the
        // questions alone.
        s.questionLines.lines = questionFileLines(table, s.title);
        saveQuestionLines(s.questionLines, session.questionFilePath());
    } catch (const Failure &f) {
        pictures.removeAdded();
        io.err << f.message() << Qt::endl;
        return Failed;
    }
    // The last figure adds the listed items and the merely counted ones: 20 listed and 5 more give
    // 25.
    io.out << QStringLiteral("%1 Fragen aus %2 importiert (%3), %4 übersprungen.")
                  .arg(imported.questions.size())
                  .arg(formatName(imported.format), replace ? QStringLiteral("ersetzt") : QStringLiteral("angehängt"))
                  .arg(imported.skipped.size() + size_t(imported.moreSkipped))
           << Qt::endl;
    return Ok;
}

int exportQuestionsFile(const QString &workDir, Streams io, const QString &key, const QString &file)
{
    const std::optional<ExchangeFormat> format = formatOfKey(key);
    // A format can be known and still not be exportable, so both are asked. This comes before the
    // session is opened, so a wrong key gives Usage whatever state the question file is in.
    if (!format || !formatInfo(*format).exports) {
        io.err << QStringLiteral("Unbekanntes Format: %1 (%2)").arg(key, formatKeysText()) << Qt::endl;
        return Usage;
    }
    QuizSession session(workDir);
    session.readQuestions();
    const QuestionData &s = session.questions();
    if (session.questionsLoad() != Loaded) {
        io.err << "Keine oder defekte Fragendatei!" << Qt::endl;
        return DefectiveQuestionFile;
    }
    FormulaCache formulas; // QTI carries the formulas as MathML
    const ExportResult exported = exportQuestions(QuestionTable::fromRecords(s.questionRecords), s.title, *format,
                                                  session.workDir(), formulaPiecesWith(formulas));
    for (const LeftOutQuestion &q : exported.leftOut)
        io.err << QStringLiteral("Nicht exportiert: ") << leftOutText(q) << Qt::endl;
    for (const LeftOutQuestion &q : exported.reduced)
        io.err << QStringLiteral("Gekürzt exportiert: ") << leftOutText(q) << Qt::endl;
    // The reasons for each omitted question are already on the error stream here. Returning before
    // the write leaves an existing target file untouched.
    if (exported.written == 0) {
        io.err << "Keine Frage zum Exportieren." << Qt::endl;
        return DefectiveQuestionFile;
    }
    const QString target = QDir(workDir).absoluteFilePath(file);
    try {
        writeFileAtomically(target, exported.bytes);
    } catch (const Failure &f) {
        io.err << f.message() << Qt::endl;
        return Failed;
    }
    io.out << QStringLiteral("%1 Fragen als %2 nach %3 exportiert.").arg(exported.written).arg(formatName(*format), target)
           << Qt::endl;
    return Ok;
}

} // namespace velbo::cli
