#pragma once
// The question grid: a table model over velbo::QuestionTable and the view
// with its Insert and Delete keys. Row 0 of the table (the header texts) is
// the view's horizontal header; table row r is model row r - 1.
#include "questions/QuestionTable.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QTableView>
#include <functional>
#include <vector>

class QAction;

namespace velbo {

class GridHistory;

// One table row as the history keeps it: its cells and its details
// (feedback, explanation, pictures, points mode).
struct GridRow {
    std::vector<GridCell> cells;
    DetailsRef details;
    bool operator==(const GridRow &) const = default;
};

class QuestionGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QuestionGridModel(QObject *parent = nullptr);

    void setTable(QuestionTable table);
    const QuestionTable &table() const { return m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // EditRole: the edited text is stored (as one line) and the edit rules
    // run. CheckStateRole: the new state is stored and the click rules run.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Table rows, counted with the header row.
    void insertEmptyRow(int tableRow);
    void deleteRow(int tableRow);
    // Widens the grid to `count` columns, or narrows it back (undo).
    void setColumnCount(int count);

    // A row's cells as they are, and put back as they were (texts, check
    // boxes, marks and details, without running the edit rules).
    GridRow rowCells(int tableRow) const;
    void restoreRow(int tableRow, const GridRow &cells);

    // The row's details replaced (the details dialog), reported as an edit
    // of the row.
    void setRowDetails(int tableRow, const QuestionDetails &details);

Q_SIGNALS:
    // After setData changed a row: its cells before the change.
    void rowEdited(int tableRow, const velbo::GridRow &before);

private:
    void rowChanged(int tableRow);
    QuestionTable m_table;
    mutable QIcon m_pictureMarker; // drawn when first shown
    mutable QIcon m_detailsMarker;
};

class QuestionGridView : public QTableView {
    Q_OBJECT
public:
    explicit QuestionGridView(QWidget *parent = nullptr);
    void setGridModel(QuestionGridModel *model);
    QuestionGridModel *gridModel() const { return m_model; }
    // The history that records and carries out the row actions, pastes
    // and cuts; without one, rows are inserted and deleted directly.
    void setHistory(GridHistory *history) { m_history = history; }

    // Asked before the focused row is deleted (table row, Allow preset true).
    // The row asked about is the one deleted, wherever it has moved while
    // the question was open; nothing is deleted when it is gone. While the
    // question is open, the Delete key asks nothing more.
    std::function<void(int tableRow, bool &allow)> onCanDeleteRow;

    // Shows the details of a row (table row): feedback, explanation,
    // pictures, points mode. Asked by "Details …" (Strg+D in the grid, the
    // context menu, the row bar's button) for the focused row.
    std::function<void(int tableRow)> onShowDetails;
    QAction *detailsAction() const { return m_detailsAction; }
    void showDetailsOfFocusedRow();

    // Stores the text of a cell being edited, as leaving the cell would.
    void commitPendingEdit();
    // The row actions of the keys, the buttons and the context menu.
    void insertRowAtFocus();  // Insert: an empty row after the focused one
    void deleteFocusedRow();  // Delete: after the confirmation
    void moveFocusedRow(int delta); // -1 up, +1 down, with the focus
    // Clipboard: the selected cells as tab-separated text; cut empties
    // their texts; paste fills cells from the focused one on.
    void copySelection();
    void cutSelection();
    void pasteAtFocus();

    // Relative column widths, the question column first. Empty: the default,
    // where the question column gets the largest share. The columns always
    // fill the grid's width in these proportions; dragging a header border
    // changes them (columnSharesChangedByUser then is true).
    void setColumnShares(const QList<int> &shares);
    QList<int> columnShares() const;
    bool columnSharesChangedByUser() const { return m_sharesChanged; }

    // The whole text of a cell whose text does not fit its width, and
    // "mit Bild" for a text with a picture; empty when it fits and has
    // none (shown as the cell's tool tip).
    QString cellToolTip(const QModelIndex &index) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab in the editor of the last cell (Shift+Tab in the first) ends the
    // edit and leaves the grid instead of wrapping round to the other end.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void fitColumns();
    // Down or Enter on the last row (also while typing in it): a row of
    // text gets a new empty row after it, typed from its question on. True
    // when one was appended.
    bool appendAfterLastRow();
    std::vector<std::pair<int, int>> selectedCells() const; // (column, table row)
    QuestionGridModel *m_model = nullptr;
    bool m_askingToDelete = false;
    GridHistory *m_history = nullptr;
    QAction *m_detailsAction;
    QList<int> m_shares;
    bool m_sharesChanged = false;
    bool m_fitting = false;
};

} // namespace velbo
