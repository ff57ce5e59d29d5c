/*
 * Turns a chosen file into grid rows and the grid's table into a file, with a box before the
 * import and a message after the export. An import goes from the file dialog through the reader to
 * the box, and the grid changes only after "Anhängen" or "Ersetzen". An export is built completely
 * in memory before the target is written. Both file dialogs first ask a process-wide seam, which
 * takes the dialog's place when set. The text builders show no window themselves, so their wording
 * can be used without one.
 */
#include "app/QuestionExchangeDialogs.h"

#include "app/GermanFileDialog.h"
#include "app/GridHistory.h"
#include "app/MessageBoxes.h"
#include "exchange/PictureFolderSnapshot.h"
#include "formula/FormulaPieces.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace velbo {
namespace {

// The seam lives in a function-local static, created empty on first use. An empty function means
// that the real dialog opens.
ImportFileSeam &importSeam()
{
    static ImportFileSeam s;
    return s;
}

ExportFileSeam &exportSeam()
{
    static ExportFileSeam s;
    return s;
}

constexpr int MaxListed = 15; // lines of a list in a box; the rest is counted

// Shows at most MaxListed lines and counts the rest; more adds items that the caller counted but
// has no line for. With 20 lines and more = 3, 15 are shown and "… und 8 weitere" follows (5 + 3).
QString listed(const QStringList &lines, int more = 0)
{
    QString text = lines.mid(0, MaxListed).join(QLatin1Char('\n'));
    const qsizetype rest = std::max<qsizetype>(lines.size() - MaxListed, 0) + more;
    if (rest > 0)
        text += QStringLiteral("\n… und %1 weitere").arg(rest);
    return text;
}

// Returns an empty string when the dialog is cancelled. The combined filter comes first in the
// list, ahead of the single formats.
QString chooseImportFile(QWidget *parent)
{
    if (importSeam())
        return importSeam()();
    QFileDialog dialog(parent, QStringLiteral("Fragen importieren"), QDir::currentPath());
    useGermanLabels(dialog, QStringLiteral("Öffnen"));
    dialog.setAccessibleName(QStringLiteral("Datei zum Importieren wählen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters{QStringLiteral("Alle Fragenformate (*.gift *.txt *.xml *.csv *.zip)")};
    for (const ExchangeFormatInfo &f : exchangeFormats())
        filters << f.fileFilter;
    filters << QStringLiteral("Alle Dateien (*)");
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

std::optional<ExportChoice> chooseExportFile(QWidget *parent)
{
    if (exportSeam())
        return exportSeam()();
    QFileDialog dialog(parent, QStringLiteral("Fragen exportieren"), QDir::currentPath());
    useGermanLabels(dialog, QStringLiteral("Speichern"));
    dialog.setAccessibleName(QStringLiteral("Datei und Format zum Exportieren wählen"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const std::vector<ExchangeFormatInfo> formats = exportFormats();
    QStringList filters;
    for (const ExchangeFormatInfo &f : formats)
        filters << f.fileFilter;
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The filters were built in the order of formats, so the position of the selected filter is
    // also the position of its format. A filter that is not found gives -1, which is raised to 0
    // and selects the first format.
    const ExchangeFormat format =
        formats[std::size_t(std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0))].format;
    QString path = dialog.selectedFiles().first();
    // Only a missing suffix is filled in. A typed one stays, even if it belongs to another format,
    // since the selected filter alone decides the format.
    if (QFileInfo(path).suffix().isEmpty()) // a name without suffix gets the format's one
        path += QLatin1Char('.') + formatSuffix(format);
    return ExportChoice{path, format};
}

} // namespace

// A list appears only when its vector has entries, each with the count of further items beside it.
// The removed items have a text function of their own; skipped items and notes share one.
QString importBoxText(const QString &fileName, const ImportResult &result)
{
    const bool one = result.questions.size() == 1;
    const QString found = one ? QStringLiteral("wurde 1 Frage gefunden")
                              : QStringLiteral("wurden %1 Fragen gefunden").arg(result.questions.size());
    // All three texts go into one arg call, which replaces the markers in a single pass. Chained
    // calls would also replace a "%2" that happens to be part of the file name.
    QString text = QStringLiteral("In der Datei „%1“ (gelesen als %2) %3.").arg(fileName, formatName(result.format), found);
    if (!result.skipped.empty()) {
        QStringList skipped;
        for (const SkippedItem &item : result.skipped)
            skipped << skippedItemText(item);
        text += QStringLiteral("\n\nÜbersprungen:\n") + listed(skipped, result.moreSkipped);
    }
    if (!result.removed.empty()) {
        QStringList removed;
        for (const SkippedItem &item : result.removed)
            removed << removedItemText(item);
        text += QStringLiteral("\n\nAus Sicherheitsgründen geändert:\n") + listed(removed, result.moreRemoved);
    }
    if (!result.notes.empty()) {
        QStringList notes;
        for (const SkippedItem &item : result.notes)
            notes << skippedItemText(item);
        text += QStringLiteral("\n\nNicht ganz übernommen:\n") + listed(notes, result.moreNotes);
    }
    text += (one ? QStringLiteral("\n\nSoll die Frage an die Fragenliste angehängt werden oder die Fragen der Liste "
                                  "ersetzen?")
                 : QStringLiteral("\n\nSollen die Fragen an die Fragenliste angehängt werden oder die Fragen der Liste "
                                  "ersetzen?"))
            + QStringLiteral(" Gespeichert wird erst mit „Fragen speichern“ oder beim Beenden.");
    return text;
}

// leftOut holds questions that are missing from the file, reduced those that are in it without
// some part. Both become lines through leftOutText, so only the headings tell them apart.
QString exportMessage(const QString &path, ExchangeFormat format, const ExportResult &result)
{
    const QString count = result.written == 1 ? QStringLiteral("1 Frage wurde")
                                              : QStringLiteral("%1 Fragen wurden").arg(result.written);
    QString text = QStringLiteral("%1 als %2 in die Datei „%3“ exportiert.").arg(count, formatName(format), path);
    if (!result.leftOut.empty()) {
        QStringList leftOut;
        for (const LeftOutQuestion &q : result.leftOut)
            leftOut << leftOutText(q);
        text += QStringLiteral("\n\nNicht exportiert, weil %1 sie nicht fassen kann:\n").arg(formatName(format)) +
                listed(leftOut);
    }
    if (!result.reduced.empty()) {
        QStringList reduced;
        for (const LeftOutQuestion &q : result.reduced)
            reduced << leftOutText(q);
        text += QStringLiteral("\n\nOhne einen Teil exportiert:\n") + listed(reduced);
    }
    return text;
}

void importQuestionsInteractively(QWidget *parent, QuestionGridModel &model, GridHistory *history,
                                  const QString &pictureDirectory)
{
    const QString path = chooseImportFile(parent);
    if (path.isEmpty())
        return;
    // Must be taken before importFile, which may put embedded pictures into the folder.
    // removeAdded can then tell the new files from those that were there before.
    const PictureFolderSnapshot pictures(pictureDirectory);
    const std::optional<ImportResult> read = importFile(path, pictureDirectory);
    if (!read) {
        pictures.removeAdded();
        throw Failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden").arg(path));
    }
    const ImportResult &result = *read;
    const QString name = QFileInfo(path).fileName();
    if (result.questions.empty()) {
        QString text = QStringLiteral("In der Datei „%1“ wurde keine Frage gefunden, die sich importieren lässt.").arg(name);
        if (!result.skipped.empty()) {
            QStringList skipped;
            for (const SkippedItem &item : result.skipped)
                skipped << skippedItemText(item);
            text += QStringLiteral("\n\n") + listed(skipped, result.moreSkipped);
        }
        information(parent, text);
        return;
    }
    const int pressed = choice(parent, QStringLiteral("Fragen importieren"), importBoxText(name, result),
                               QMessageBox::Question,
                               {QStringLiteral("Anhängen"), QStringLiteral("Ersetzen"), QStringLiteral("Abbrechen")}, 2);
    // Only 0 (append) and 1 (replace) go on; every other result counts as "Abbrechen" and leaves
    // the grid as it was.
    if (pressed != 0 && pressed != 1) {
        pictures.removeAdded(); // the pictures of questions that were not taken
        return;
    }
    // The work is done on a copy, so the model sees one finished table and not a series of single
    // rows.
    QuestionTable table = model.table();
    if (pressed == 0)
        appendImportedToTable(table, result.questions);
    else
        table = tableOfImported(result.questions);
    // Without a history the table goes straight into the model, and the import cannot be undone
    // through the grid.
    if (history)
        history->replaceTable(std::move(table)); // one step to undo
    else
        model.setTable(std::move(table));
}

void exportQuestionsInteractively(QWidget *parent, const QuestionTable &table, const QString &title,
                                  const QString &pictureDirectory)
{
    const std::optional<ExportChoice> target = chooseExportFile(parent);
    if (!target || target->path.isEmpty())
        return;
    FormulaCache formulas; // QTI carries the formulas as MathML
    // The export yields bytes and counts, not a file. That lets the case of no exportable question
    // end before the target is touched, so an existing file of that name keeps its content.
    const ExportResult result =
        exportQuestions(table, title, target->format, pictureDirectory, formulaPiecesWith(formulas));
    if (result.written == 0) {
        QString text = QStringLiteral("Keine Frage der Liste lässt sich als %1 exportieren; nichts wurde geschrieben.")
                           .arg(formatName(target->format));
        QStringList leftOut;
        for (const LeftOutQuestion &q : result.leftOut)
            leftOut << leftOutText(q);
        if (!leftOut.isEmpty())
            text += QStringLiteral("\n\n") + listed(leftOut);
        information(parent, text);
        return;
    }
    // The write comes before the message, because a failure leaves by exception and must not be
    // preceded by a report of success.
    writeFileAtomically(target->path, result.bytes);
    information(parent, exportMessage(target->path, target->format, result));
}

// Replaces both seams at once. Passing empty functions brings the real dialogs back.
void setExchangeFileSeams(ImportFileSeam importFile, ExportFileSeam exportFile)
{
    importSeam() = std::move(importFile);
    exportSeam() = std::move(exportFile);
}

} // namespace velbo
