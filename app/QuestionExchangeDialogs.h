#pragma once
// The buttons "Importieren…" and "Exportieren…" of the tab "Fragenliste":
// the file dialogs, the box that asks how imported questions join the grid,
// and the closing message of an export.
#include "app/QuestionGrid.h"
#include "exchange/QuestionExchange.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace velbo {

class GridHistory;

// The text of the import box: how many questions were found, what was
// skipped and why, and the question how they join the grid.
QString importBoxText(const QString &fileName, const ImportResult &result);

// The closing message of an export.
QString exportMessage(const QString &path, ExchangeFormat format, const ExportResult &result);

// "Importieren…": file dialog, import box, then the grid's rows appended or
// replaced, with their details. Nothing is saved but the pictures the file
// embeds, which go into the picture folder beside the question file in
// pictureDirectory (ending in "/"). Throws velbo::Failure when the file
// cannot be read.
void importQuestionsInteractively(QWidget *parent, QuestionGridModel &model, GridHistory *history = nullptr,
                                  const QString &pictureDirectory = {});

// "Exportieren…": file dialog with the formats, the file written, then the
// closing message. The pictures are read from the picture folder in
// pictureDirectory. Throws velbo::Failure when the file cannot be written.
void exportQuestionsInteractively(QWidget *parent, const QuestionTable &table, const QString &title,
                                  const QString &pictureDirectory = {});

// Tests replace the file dialogs: the import seam returns the chosen file
// (empty for "Abbrechen"); the export seam the file and the format.
struct ExportChoice {
    QString path;
    ExchangeFormat format = ExchangeFormat::Gift;
};
using ImportFileSeam = std::function<QString()>;
using ExportFileSeam = std::function<std::optional<ExportChoice>()>;
void setExchangeFileSeams(ImportFileSeam importSeam, ExportFileSeam exportSeam);

} // namespace velbo
