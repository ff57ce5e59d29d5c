#pragma once
// Undo and redo for the question grid and the quiz title. Every change the
// user makes goes through here as one step of a QUndoStack: a typed text or a
// mark (recorded when the grid model reports the edited row), an inserted,
// deleted or moved row, a paste, a cut, a new title. The steps call the grid
// model's own functions, so the model keeps its rules and stays unaware of
// the history.
#include "app/QuestionGrid.h"
#include "questions/PastedCells.h"

#include <QObject>
#include <QUndoStack>
#include <functional>
#include <utility>
#include <vector>

class QAction;

namespace velbo {

class GridHistory : public QObject {
    Q_OBJECT
public:
    GridHistory(QuestionGridModel *model, QObject *parent = nullptr);

    QUndoStack *stack() { return &m_stack; }
    // "Rückgängig" (Ctrl+Z) and "Wiederholen" (Ctrl+Y, Ctrl+Shift+Z),
    // enabled while there is something to undo or redo; their keys work
    // within the widget they are added to.
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

    // Table rows, counted with the header row.
    void insertRow(int tableRow);
    void deleteRow(int tableRow);
    // Moves a data row one place up (-1) or down (+1) with its texts and
    // mark; false when it is at the edge already.
    bool moveRow(int tableRow, int delta);
    // Pasted rows from (firstColumn, firstTableRow) on, one step; rows are
    // added at the end as needed, and the grid widens to the block's
    // columnCount first when that is more than it has. Each text is stored
    // as if typed (the edit rules run), then the named answer becomes the
    // row's one mark, as if clicked.
    void pasteRows(int firstTableRow, int firstColumn, const PastedBlock &block);
    // Replaces the model's whole table (an import), one step.
    void replaceTable(QuestionTable table);
    // Empties the texts of the cells (column, table row), one step; a row
    // left without any text loses its details too.
    void clearTexts(const std::vector<std::pair<int, int>> &cells);

    // The title: the edit shows `before` and then `after`; applying a title
    // (by undo or redo) calls the function given here.
    void setTitleApplier(std::function<void(const QString &)> apply) { m_applyTitle = std::move(apply); }
    void titleChanged(const QString &before, const QString &after);

    // Forgets every step (a new table was loaded).
    void clear() { m_stack.clear(); }

private:
    void rowEdited(int tableRow, const GridRow &before);
    QuestionGridModel *m_model;
    QUndoStack m_stack;
    QAction *m_undo;
    QAction *m_redo;
    std::function<void(const QString &)> m_applyTitle;
    bool m_applying = false; // a step is being undone or redone
};

} // namespace velbo
