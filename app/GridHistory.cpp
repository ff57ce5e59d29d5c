/*
 * Records changes to the question grid and the quiz title as steps on one undo stack. Cell edits
 * happen in the model first and arrive through rowEdited with the old cells; row, column and table
 * changes are made by pushing a step, since the stack runs redo() at once. Steps that change the
 * model hold m_applying meanwhile, so the signals they cause are neither recorded again nor taken
 * for a newly loaded table. Table rows count from 1 here, model indexes from 0, hence the tableRow
 * - 1 in the index calls.
 */
#include "app/GridHistory.h"

#include <QAction>
#include <QUndoCommand>
#include <algorithm>

namespace velbo {

namespace {

// Holds the guard flag while a step changes the model.
class Applying {
public:
    explicit Applying(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    // Puts back the earlier value instead of false, so an inner guard does not end an outer one.
    ~Applying() { m_flag = m_old; }
    Applying(const Applying &) = delete;
    Applying &operator=(const Applying &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

// A row's cells before and after an edit the model has already made.
class RowEdit : public QUndoCommand {
public:
    RowEdit(QuestionGridModel *model, bool &applying, int tableRow, GridRow before, GridRow after)
        : m_model(model), m_applying(applying), m_row(tableRow), m_before(std::move(before)), m_after(std::move(after))
    {
        setText(QStringLiteral("Zelle bearbeiten"));
    }
    void undo() override
    {
        const Applying guard(m_applying);
        m_model->restoreRow(m_row, m_before);
    }
    void redo() override
    {
        // push() calls redo() at once, when the model already holds the edited cells; only later
        // calls have to write them.
        if (m_first) { // done already when the step is recorded
            m_first = false;
            return;
        }
        const Applying guard(m_applying);
        m_model->restoreRow(m_row, m_after);
    }

private:
    QuestionGridModel *m_model;
    bool &m_applying;
    int m_row;
    GridRow m_before;
    GridRow m_after;
    bool m_first = true;
};

// The whole table replaced by another (an import).
class TableSwap : public QUndoCommand {
public:
    // The old table is taken from the model here, so the step must be built before anything is
    // replaced. Unlike RowEdit it has no first-call exception: pushing it is what swaps the
    // tables.
    TableSwap(QuestionGridModel *model, bool &applying, QuestionTable after)
        : m_model(model), m_applying(applying), m_before(model->table()), m_after(std::move(after))
    {
        setText(QStringLiteral("Fragen importieren"));
    }
    void undo() override
    {
        const Applying guard(m_applying);
        m_model->setTable(m_before);
    }
    void redo() override
    {
        const Applying guard(m_applying);
        m_model->setTable(m_after);
    }

private:
    QuestionGridModel *m_model;
    bool &m_applying;
    QuestionTable m_before;
    QuestionTable m_after;
};

// An empty row inserted (insert = true) or a row deleted, with its cells.
class RowPresence : public QUndoCommand {
public:
    RowPresence(QuestionGridModel *model, bool &applying, int tableRow, bool insert)
        : m_model(model), m_applying(applying), m_row(tableRow), m_insert(insert)
    {
        setText(insert ? QStringLiteral("Zeile einfügen") : QStringLiteral("Zeile löschen"));
        // Saved while the row still exists, for undo to put back.
        if (!insert)
            m_cells = model->rowCells(tableRow);
    }
    // Insertion and deletion are each other's inverse, so one class serves both with the two
    // actions exchanged.
    void undo() override { m_insert ? remove() : add(); }
    void redo() override { m_insert ? add() : remove(); }

private:
    void add()
    {
        const Applying guard(m_applying);
        m_model->insertEmptyRow(m_row);
        // Only a deleted row has cells to bring back; an inserted one returns empty.
        if (!m_insert)
            m_model->restoreRow(m_row, m_cells);
    }
    void remove()
    {
        const Applying guard(m_applying);
        m_model->deleteRow(m_row);
    }
    QuestionGridModel *m_model;
    bool &m_applying;
    int m_row;
    bool m_insert;
    GridRow m_cells;
};

// Two neighbouring rows swap places.
class RowSwap : public QUndoCommand {
public:
    RowSwap(QuestionGridModel *model, bool &applying, int upperRow)
        : m_model(model), m_applying(applying), m_upper(upperRow)
    {
        setText(QStringLiteral("Zeile verschieben"));
    }
    void undo() override { swap(); }
    void redo() override { swap(); }

private:
    // Swapping twice restores the start, so undo and redo are the same.
    void swap()
    {
        const Applying guard(m_applying);
        // A copy, as the next line overwrites the upper row.
        const GridRow upper = m_model->rowCells(m_upper);
        m_model->restoreRow(m_upper, m_model->rowCells(m_upper + 1));
        m_model->restoreRow(m_upper + 1, upper);
    }
    QuestionGridModel *m_model;
    bool &m_applying;
    int m_upper;
};

// The grid widened to hold more answers (by a paste), or narrowed back.
class ColumnCountChange : public QUndoCommand {
public:
    // The present column count is read here for undo, so the step must be built before the grid is
    // widened.
    ColumnCountChange(QuestionGridModel *model, bool &applying, int after)
        : m_model(model), m_applying(applying), m_before(model->columnCount()), m_after(after)
    {
        setText(QStringLiteral("Spalten anfügen"));
    }
    void undo() override
    {
        const Applying guard(m_applying);
        m_model->setColumnCount(m_before);
    }
    void redo() override
    {
        const Applying guard(m_applying);
        m_model->setColumnCount(m_after);
    }

private:
    QuestionGridModel *m_model;
    bool &m_applying;
    int m_before;
    int m_after;
};

// Changes the title through a callback instead of the model and does nothing when that is empty.
// It sets no guard flag, so a titleChanged call made by the callback with differing texts would be
// recorded as a new step.
class TitleChange : public QUndoCommand {
public:
    TitleChange(std::function<void(const QString &)> apply, QString before, QString after)
        : m_apply(std::move(apply)), m_before(std::move(before)), m_after(std::move(after))
    {
        setText(QStringLiteral("Quiztitel ändern"));
    }
    void undo() override
    {
        if (m_apply)
            m_apply(m_before);
    }
    void redo() override
    {
        if (m_first) { // the edit shows it already
            m_first = false;
            return;
        }
        if (m_apply)
            m_apply(m_after);
    }

private:
    std::function<void(const QString &)> m_apply;
    QString m_before;
    QString m_after;
    bool m_first = true;
};

} // namespace

GridHistory::GridHistory(QuestionGridModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    setObjectName(QStringLiteral("gridHistory"));
    m_undo = m_stack.createUndoAction(this, QStringLiteral("Rückgängig"));
    m_undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    m_redo = m_stack.createRedoAction(this, QStringLiteral("Wiederholen"));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The menu entries keep their plain names ("Rückgängig: Zelle bearbeiten" is too long).
    connect(&m_stack, &QUndoStack::undoTextChanged, m_undo, [this] { m_undo->setText(QStringLiteral("Rückgängig")); });
    // Connected after the stack's own handlers, which set the longer text, so this one runs later
    // and the plain name remains.
    connect(&m_stack, &QUndoStack::redoTextChanged, m_redo, [this] { m_redo->setText(QStringLiteral("Wiederholen")); });
    // The keys work where the actions are added (the questions tab).
    for (QAction *a : {m_undo, m_redo})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(model, &QuestionGridModel::rowEdited, this, &GridHistory::rowEdited);
    // A table loaded from outside starts a new history; one set by a step does not.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // Clearing deletes the steps, which must not happen to the one whose undo or redo is just
        // running.
        if (!m_applying)
            clear();
    });
}

void GridHistory::rowEdited(int tableRow, const GridRow &before)
{
    if (m_applying)
        return;
    // The model has changed already, so its present cells are the state after the edit.
    GridRow after = m_model->rowCells(tableRow);
    if (after == before)
        return; // nothing to undo
    m_stack.push(new RowEdit(m_model, m_applying, tableRow, before, std::move(after)));
}

void GridHistory::insertRow(int tableRow)
{
    // One past the last row appends: with 5 rows, 0 becomes 1 and 9 becomes 6.
    tableRow = std::clamp(tableRow, 1, m_model->rowCount() + 1);
    m_stack.push(new RowPresence(m_model, m_applying, tableRow, true));
}

void GridHistory::deleteRow(int tableRow)
{
    if (tableRow < 1 || tableRow > m_model->rowCount())
        return;
    m_stack.push(new RowPresence(m_model, m_applying, tableRow, false));
}

// Moves by exactly one row and returns false without a step at the table's edges. Moving row 3 by
// -1 gives target 2, so the step swaps rows 2 and 3.
bool GridHistory::moveRow(int tableRow, int delta)
{
    const int target = tableRow + delta;
    if ((delta != -1 && delta != 1) || tableRow < 1 || target < 1 || tableRow > m_model->rowCount()
        || target > m_model->rowCount())
        return false;
    m_stack.push(new RowSwap(m_model, m_applying, std::min(tableRow, target)));
    return true;
}

// Writes the block from the given cell on as a single undo step. The cell changes go through
// setData, whose rowEdited signals add their steps to the open macro; beginMacro and endMacro must
// therefore enclose them all.
void GridHistory::pasteRows(int firstTableRow, int firstColumn, const PastedBlock &block)
{
    // Returning before beginMacro matters, as even an empty macro would leave a step on the stack.
    if (block.rows.empty())
        return;
    m_stack.beginMacro(QStringLiteral("Einfügen"));
    // Undone last, when the rows hold their old cells again.
    if (block.columnCount > m_model->columnCount())
        m_stack.push(new ColumnCountChange(m_model, m_applying, block.columnCount));
    int tableRow = std::max(1, firstTableRow);
    for (const PastedRow &r : block.rows) {
        // The table grows one row at a time: three rows pasted at row 5 of 5 overwrite row 5 and
        // append 6 and 7.
        if (tableRow > m_model->rowCount())
            insertRow(tableRow);
        for (int i = 0; i < r.texts.size(); ++i) {
            const int col = firstColumn + i;
            // Texts beyond the last column are dropped.
            if (col >= m_model->columnCount())
                break;
            m_model->setData(m_model->index(tableRow - 1, col), r.texts.at(i), Qt::EditRole);
        }
        // rightAnswer is a grid column, not an offset from firstColumn; 0 or less means none. With
        // 4 columns and answer 3, marks in 1 and 2 are removed and 3 is marked.
        if (r.rightAnswer > 0 && r.rightAnswer < m_model->columnCount()) {
            // A pasted question with its right answer has that one mark.
            const QModelIndex answer = m_model->index(tableRow - 1, r.rightAnswer);
            for (int col = 1; col < m_model->columnCount(); ++col) {
                const QModelIndex other = m_model->index(tableRow - 1, col);
                if (col != r.rightAnswer && m_model->data(other, Qt::CheckStateRole) == Qt::Checked)
                    m_model->setData(other, Qt::Unchecked, Qt::CheckStateRole);
            }
            // The mark is set only after the texts, and only if the model now lets the cell be
            // checked.
            if (m_model->flags(answer) & Qt::ItemIsUserCheckable)
                m_model->setData(answer, Qt::Checked, Qt::CheckStateRole);
        }
        ++tableRow;
    }
    m_stack.endMacro();
}

// Empties the given cells, each a pair of column and table row in that order, as one undo step.
void GridHistory::clearTexts(const std::vector<std::pair<int, int>> &cells)
{
    if (cells.empty())
        return;
    m_stack.beginMacro(QStringLiteral("Ausschneiden"));
    for (const auto &[col, tableRow] : cells)
        if (!m_model->data(m_model->index(tableRow - 1, col), Qt::EditRole).toString().isEmpty())
            m_model->setData(m_model->index(tableRow - 1, col), QString(), Qt::EditRole);
    // A row the cut leaves without any text loses its details with them,
    // so that no picture keeps it a question.
    const QuestionTable &table = m_model->table();
    // A second pass, because whether a row is empty is known only after all its listed cells are
    // cleared. The whole row is checked, so text in a column outside the cut keeps the details.
    for (const auto &[col, tableRow] : cells) {
        if (table.rowDetails(tableRow).isEmpty())
            continue;
        bool empty = true;
        for (int c = 0; c < table.columnCount() && empty; ++c)
            empty = table.cellText(c, tableRow).isEmpty();
        if (empty)
            m_model->setRowDetails(tableRow, QuestionDetails());
    }
    m_stack.endMacro();
}

void GridHistory::titleChanged(const QString &before, const QString &after)
{
    // Leaving the title unchanged must not add a step that undoes nothing.
    if (before == after)
        return;
    m_stack.push(new TitleChange(m_applyTitle, before, after));
}

void GridHistory::replaceTable(QuestionTable table)
{
    m_stack.push(new TableSwap(m_model, m_applying, std::move(table)));
}

} // namespace velbo
