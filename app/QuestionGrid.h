#pragma once
// The question grid: a table model over velbo::QuestionTable and the view
// with its Insert and Delete keys. Row 0 of the table (the header texts) is
// the view's horizontal header; table row r is model row r - 1.
#include "exchange/ExchangeQuestion.h"
#include "questions/QuestionTable.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>

namespace velbo {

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

    // Imported questions as rows by the grid's rules: after the rows that
    // hold text, or instead of all rows. Nothing is saved.
    void appendQuestions(const std::vector<ExchangeQuestion> &questions);
    void replaceQuestions(const std::vector<ExchangeQuestion> &questions);

    // Table rows, counted with the header row.
    void insertEmptyRow(int tableRow);
    void deleteRow(int tableRow);

private:
    void rowChanged(int tableRow);
    QuestionTable m_table;
};

class QuestionGridView : public QTableView {
    Q_OBJECT
public:
    explicit QuestionGridView(QWidget *parent = nullptr);
    void setGridModel(QuestionGridModel *model);
    QuestionGridModel *gridModel() const { return m_model; }

    // Asked before the focused row is deleted (table row, Allow preset true).
    // The row asked about is the one deleted, wherever it has moved while
    // the question was open; nothing is deleted when it is gone. While the
    // question is open, the Delete key asks nothing more.
    std::function<void(int tableRow, bool &allow)> onCanDeleteRow;

    // Stores the text of a cell being edited, as leaving the cell would.
    void commitPendingEdit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void insertRowKey();
    void deleteRowKey();
    QuestionGridModel *m_model = nullptr;
    bool m_askingToDelete = false;
};

} // namespace velbo
