#include "app/QuestionGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <algorithm>

namespace velbo {

QuestionGridModel::QuestionGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void QuestionGridModel::setTable(QuestionTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

void QuestionGridModel::appendQuestions(const std::vector<ExchangeQuestion> &questions)
{
    beginResetModel();
    appendToTable(m_table, questions);
    endResetModel();
}

void QuestionGridModel::replaceQuestions(const std::vector<ExchangeQuestion> &questions)
{
    beginResetModel();
    m_table = tableOf(questions);
    endResetModel();
}

int QuestionGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount() - 1;
}

int QuestionGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant QuestionGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const GridCell &cell = m_table.cell(index.column(), index.row() + 1);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell.text;
    case Qt::CheckStateRole:
        if (cell.hasCheckBox)
            return cell.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

QVariant QuestionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table.cellText(section, 0);
    return section + 1;
}

Qt::ItemFlags QuestionGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    if (m_table.IsCheckBox(index.column(), index.row() + 1))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool QuestionGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int col = index.column();
    const int row = index.row() + 1;
    if (role == Qt::EditRole) {
        m_table.setCellText(col, row, singleLine(value.toString()));
        m_table.cellEditDone(col, row);
    } else if (role == Qt::CheckStateRole) {
        if (!m_table.IsCheckBox(col, row))
            return false;
        m_table.AddCheckBox(col, row, value.toInt() == Qt::Checked);
        m_table.checkBoxClicked(col, row);
    } else {
        return false;
    }
    rowChanged(row);
    return true;
}

void QuestionGridModel::rowChanged(int tableRow)
{
    // The rules touch other cells of the row (placeholder, marks).
    Q_EMIT dataChanged(index(tableRow - 1, 0), index(tableRow - 1, columnCount() - 1),
                       {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
}

void QuestionGridModel::insertEmptyRow(int tableRow)
{
    tableRow = std::clamp(tableRow, 1, m_table.rowCount());
    beginInsertRows({}, tableRow - 1, tableRow - 1);
    m_table.insertRow(tableRow);
    endInsertRows();
}

void QuestionGridModel::deleteRow(int tableRow)
{
    if (tableRow < 1 || tableRow >= m_table.rowCount())
        return;
    beginRemoveRows({}, tableRow - 1, tableRow - 1);
    m_table.deleteRow(tableRow);
    endRemoveRows();
}

QuestionGridView::QuestionGridView(QWidget *parent) : QTableView(parent)
{
    // Typing on a cell starts editing with the typed character; F2 and a
    // double click with the cell's text (Enter: keyPressEvent).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setDefaultSectionSize(30);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
}

void QuestionGridView::setGridModel(QuestionGridModel *model)
{
    m_model = model;
    setModel(model);
}

void QuestionGridView::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (m_model && plain && state() != QAbstractItemView::EditingState) {
        switch (event->key()) {
        case Qt::Key_Insert:
            insertRowKey();
            event->accept();
            return;
        case Qt::Key_Delete:
            deleteRowKey();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentIndex().isValid()) {
                edit(currentIndex());
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void QuestionGridView::insertRowKey()
{
    // After the focused row, or as the first data row when no row has the focus.
    const QModelIndex focused = currentIndex();
    const int tableRow = focused.isValid() ? focused.row() + 2 : 1;
    m_model->insertEmptyRow(tableRow);
    const QModelIndex target = m_model->index(tableRow - 1, focused.isValid() ? focused.column() : 0);
    setCurrentIndex(target);
    scrollTo(target);
}

void QuestionGridView::deleteRowKey()
{
    if (m_askingToDelete)
        return;
    const QModelIndex focused = currentIndex();
    if (!focused.isValid() || m_model->rowCount() < 1)
        return;
    // The question may stay open while the grid changes under it.
    const QPersistentModelIndex asked(focused);
    const QPointer<QuestionGridView> self(this);
    bool allow = true;
    if (onCanDeleteRow) {
        m_askingToDelete = true;
        onCanDeleteRow(focused.row() + 1, allow);
        if (!self)
            return;
        m_askingToDelete = false;
    }
    if (!allow || !asked.isValid())
        return;
    const int modelRow = asked.row();
    const int column = asked.column();
    m_model->deleteRow(modelRow + 1);
    // The focus stays at the same row position, or on the new last row.
    const QModelIndex target = m_model->index(std::min(modelRow, m_model->rowCount() - 1), column);
    setCurrentIndex(target);
}

void QuestionGridView::commitPendingEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace velbo
