/*
 * Presents a question table as an editable grid and turns keys, menu entries and the clipboard
 * into changes of it. Table row 0 holds the headings, so model row r is table row r + 1, and the
 * methods that take a tableRow count from 1. An edit in a cell runs the table's rules, repaints
 * the whole row and then reports the row's former content through rowEdited. The view sends
 * changes of rows through the history when it has one; without it, inserting and deleting go to
 * the model directly, while moving, clearing and pasting do nothing. Column widths are kept as
 * shares and recomputed whenever the viewport or the columns change.
 */
#include "app/QuestionGrid.h"

#include "app/GridHistory.h"
#include "app/GridMarkers.h"
#include "app/MessageBoxes.h"
#include "questions/PastedCells.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QMenu>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <numeric>

namespace velbo {

QuestionGridModel::QuestionGridModel(QObject *parent) : QAbstractTableModel(parent) {}

// The reset invalidates the indexes that views hold and makes the attached view fit its columns
// again. rowEdited is not emitted, so listeners do not take a new table for an edit.
void QuestionGridModel::setTable(QuestionTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

// The heading row is not counted. A valid parent gives 0 because cells of a flat table have no
// children.
int QuestionGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount() - 1;
}

int QuestionGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

// Cells are read at index.row() + 1 to step over the heading row. Roles without an entry here
// return an empty QVariant, which leaves the choice to the view.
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
    case Qt::DecorationRole:
        if (pictureOfCell(m_table.rowDetails(index.row() + 1), index.column()).isEmpty())
            return {};
        // Drawn on first use and then kept, since views ask for the decoration on each repaint.
        if (m_pictureMarker.isNull())
            m_pictureMarker = makePictureMarker();
        return m_pictureMarker;
    case Qt::ToolTipRole:
        if (pictureOfCell(m_table.rowDetails(index.row() + 1), index.column()).isEmpty())
            return {};
        return WithPictureText;
    case Qt::AccessibleTextRole: {
        // What a screen reader says: the column, the text, the mark.
        QString column = m_table.cellText(index.column(), 0);
        // A column without a heading is named by its letter: column 1 gives "a", column 26 gives
        // "z", and column 27 starts again at "a".
        if (column.isEmpty())
            column = QStringLiteral("Antwort %1)").arg(QChar(u'a' + (index.column() - 1) % 26));
        QString said = column + QStringLiteral(": ") + (cell.text.isEmpty() ? QStringLiteral("leer") : cell.text);
        if (cell.hasCheckBox)
            said += cell.checked ? QStringLiteral(", richtige Antwort") : QStringLiteral(", nicht markiert");
        if (!pictureOfCell(m_table.rowDetails(index.row() + 1), index.column()).isEmpty())
            said += QStringLiteral(", ") + WithPictureText;
        return said;
    }
    default:
        return {};
    }
}

// Horizontal titles come from table row 0. For the vertical header, section + 1 is both the number
// shown and the table row whose details are summed up.
QVariant QuestionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(m_table.cellText(section, 0)) : QVariant();
    // The row's number, and a mark when the row has feedback, an
    // explanation or a points mode of its own.
    if (role == Qt::DisplayRole)
        return section + 1;
    if (role != Qt::DecorationRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)
        return {};
    const QString summary = rowDetailsSummary(m_table.rowDetails(section + 1));
    if (summary.isEmpty())
        return {}; // a screen reader says the number
    if (role == Qt::AccessibleTextRole)
        return QStringLiteral("Zeile %1, %2").arg(section + 1).arg(summary);
    if (role == Qt::ToolTipRole)
        return summary;
    if (m_detailsMarker.isNull())
        m_detailsMarker = makeDetailsMarker();
    return m_detailsMarker;
}

// The check flag follows the cell and not the column, as the table's rules can add or remove a
// check box while the grid is in use.
Qt::ItemFlags QuestionGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    if (m_table.isCheckBox(index.column(), index.row() + 1))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Handles typed text and clicks on a check box; other roles are refused before anything changes. A
// successful call emits rowEdited even when the new text equals the old, so a receiver that wants
// only real changes has to compare.
bool QuestionGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int col = index.column();
    const int row = index.row() + 1;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    // Taken before the first write, and for the whole row, because the rules that run below may
    // change neighbouring cells as well.
    const GridRow before = rowCells(row);
    if (role == Qt::EditRole) {
        m_table.setCellText(col, row, singleLine(value.toString()));
        // Runs the rules for finished text and needs the new text to be in the table already.
        m_table.cellEditDone(col, row);
    } else if (role == Qt::CheckStateRole) {
        // A click on a cell without a box ends here, before addCheckBox could create one.
        if (!m_table.isCheckBox(col, row))
            return false;
        // addCheckBox also serves to set the state of an existing box. Only Qt::Checked counts as
        // marked, so a partial state becomes unmarked.
        m_table.addCheckBox(col, row, value.toInt() == Qt::Checked);
        m_table.checkBoxClicked(col, row);
    }
    rowChanged(row);
    Q_EMIT rowEdited(row, before);
    return true;
}

// Copies the cells and details of one row, in the form that rowEdited hands out and restoreRow
// takes back. tableRow is not checked here, so callers have to pass an existing row.
GridRow QuestionGridModel::rowCells(int tableRow) const
{
    GridRow row;
    row.cells.reserve(size_t(m_table.columnCount()));
    for (int c = 0; c < m_table.columnCount(); ++c)
        row.cells.push_back(m_table.cell(c, tableRow));
    row.details = DetailsRef(m_table.rowDetails(tableRow));
    return row;
}

// Writes a saved row back without running the editing rules, which could alter the saved state
// again, and without emitting rowEdited, so that restoring does not look like a new edit. The
// heading row and rows past the end are ignored.
void QuestionGridModel::restoreRow(int tableRow, const GridRow &cells)
{
    if (tableRow < 1 || tableRow >= m_table.rowCount())
        return;
    // The saved row may have been taken when the table had another number of columns. Only the
    // columns common to both are written; further columns of the table keep their content.
    const int columns = std::min(int(cells.cells.size()), m_table.columnCount());
    for (int c = 0; c < columns; ++c) {
        const GridCell &cell = cells.cells[size_t(c)];
        m_table.setCellText(c, tableRow, cell.text);
        // The presence of the box is restored along with its mark, since a rule may have added or
        // removed the box after the row was saved.
        if (cell.hasCheckBox)
            m_table.addCheckBox(c, tableRow, cell.checked);
        else
            m_table.removeCheckBox(c, tableRow);
    }
    m_table.setRowDetails(tableRow, cells.details.get());
    rowChanged(tableRow);
}

// The counterpart of setData for what is not in a cell: it follows the same order of saving the
// old row, writing, repainting and reporting.
void QuestionGridModel::setRowDetails(int tableRow, const QuestionDetails &details)
{
    if (tableRow < 1 || tableRow >= m_table.rowCount())
        return;
    const GridRow before = rowCells(tableRow);
    m_table.setRowDetails(tableRow, details);
    rowChanged(tableRow);
    Q_EMIT rowEdited(tableRow, before);
}

// Takes a table row and announces the model row below it by one: table row 5 is model row 4. The
// vertical header needs its own signal, as dataChanged covers only cells.
void QuestionGridModel::rowChanged(int tableRow)
{
    // The rules touch other cells of the row (placeholder, marks); the
    // details show as markers on the cells and the row's number.
    Q_EMIT dataChanged(index(tableRow - 1, 0), index(tableRow - 1, columnCount() - 1),
                       {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole, Qt::DecorationRole, Qt::ToolTipRole,
                        Qt::AccessibleTextRole});
    Q_EMIT headerDataChanged(Qt::Vertical, tableRow - 1, tableRow - 1);
}

// The position is clamped from 1 to rowCount(), so a row can be appended but not put above the
// headings. With the headings and 9 questions, 10 appends and 0 becomes 1. Clamping comes before
// beginInsertRows, because the announced row must be the one inserted.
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
    // Views are told before the table changes, so that selection and persistent indexes can be
    // adjusted; the range is in model rows, one less than the table row.
    beginRemoveRows({}, tableRow - 1, tableRow - 1);
    m_table.deleteRow(tableRow);
    endRemoveRows();
}

// The count includes the question column and cannot go below it plus AnswerColumns. Growth and
// shrinkage both happen at the right edge: going from 5 to 8 columns announces 5 to 7 as inserted,
// and going back announces the same range as removed. An equal count emits nothing.
void QuestionGridModel::setColumnCount(int count)
{
    count = std::max(count, QuestionTable::AnswerColumns + 1);
    const int columns = m_table.columnCount();
    if (count > columns) {
        beginInsertColumns({}, columns, count - 1);
        m_table.setColumnCount(count);
        endInsertColumns();
    } else if (count < columns) {
        beginRemoveColumns({}, count, columns - 1);
        m_table.setColumnCount(count);
        endRemoveColumns();
    }
}

namespace {

// The default proportions: the question column as wide as two and two
// thirds answers.
constexpr int QuestionShare = 8;
constexpr int AnswerShare = 3;

} // namespace

QuestionGridView::QuestionGridView(QWidget *parent) : QTableView(parent)
{
    // Typing on a cell starts editing with the typed character; F2 and a
    // double click with the cell's text (Enter: keyPressEvent).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // A block of cells can be selected for copying; the focused cell is
    // the one the row keys act on.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    // The row numbers are the numbers the messages about questions use.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setDefaultSectionSize(30);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(30);
    // fitColumns computes the last column's width as well; a header that stretched it would work
    // against those shares.
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_detailsAction = new QAction(QStringLiteral("Details …"), this);
    m_detailsAction->setObjectName(QStringLiteral("detailsAction"));
    m_detailsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    m_detailsAction->setShortcutContext(Qt::WidgetWithChildrenShortcut); // also while a cell is typed in
    // The shortcut works only once the action belongs to a widget; creating it with the view as
    // parent is not enough for that.
    addAction(m_detailsAction);
    connect(m_detailsAction, &QAction::triggered, this, &QuestionGridView::showDetailsOfFocusedRow);
    // Reacts to a border dragged by the user. m_fitting keeps out the resizes that fitColumns
    // makes itself, which would otherwise be stored as new shares and start another fit.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (m_fitting || !m_model)
            return;
        // The dragged border moves between this column and the next; the
        // columns keep filling the width.
        QList<int> widths;
        for (int c = 0; c < m_model->columnCount(); ++c)
            widths << columnWidth(c);
        const int total = std::accumulate(widths.begin(), widths.end(), 0);
        const int excess = total - viewport()->width();
        // The next column absorbs the change. If the viewport is 1000 wide and a drag from 400 to
        // 450 makes the total 1050, the excess of 50 turns a next column of 200 into 150. It stops
        // at the minimum width, and the last column has no neighbour; fitColumns then scales all
        // columns to fit.
        if (section + 1 < widths.size())
            widths[section + 1] = std::max(horizontalHeader()->minimumSectionSize(), widths[section + 1] - excess);
        // Pixel widths can serve as shares, since only their ratio matters.
        m_shares = widths;
        m_sharesChanged = true;
        fitColumns();
    });
}

void QuestionGridView::setGridModel(QuestionGridModel *model)
{
    m_model = model;
    setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &QuestionGridView::fitColumns);
    connect(model, &QAbstractItemModel::columnsInserted, this, &QuestionGridView::fitColumns);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &QuestionGridView::fitColumns);
    // The signals above report later changes only, so the columns already in the model are fitted
    // here.
    fitColumns();
}

// Values of 0 or less are dropped, which keeps the sum that fitColumns divides by positive.
// Clearing m_sharesChanged marks these shares as given and not as dragged by the user.
void QuestionGridView::setColumnShares(const QList<int> &shares)
{
    m_shares.clear();
    for (int s : shares)
        if (s > 0)
            m_shares << s;
    m_sharesChanged = false;
    fitColumns();
}

QList<int> QuestionGridView::columnShares() const
{
    if (!m_shares.isEmpty())
        return m_shares; // as set or dragged, also while the grid was never shown
    // Without stored shares the current pixel widths are returned; the list is empty as long as
    // there is no model.
    QList<int> widths;
    if (m_model)
        for (int c = 0; c < m_model->columnCount(); ++c)
            widths << columnWidth(c);
    return widths;
}

// Spreads the viewport's width over the columns by their shares. It runs after a resize, a model
// reset, a change of the column count and new shares, and does nothing when called from within
// itself.
void QuestionGridView::fitColumns()
{
    if (!m_model || m_fitting)
        return;
    const int columns = m_model->columnCount();
    if (columns <= 0)
        return;
    m_fitting = true;
    std::vector<long long> shares(static_cast<size_t>(columns));
    // Fewer than two stored shares say nothing about the ratio of question to answers, so the
    // default proportions apply.
    const bool ownShares = m_shares.size() >= 2;
    for (int c = 0; c < columns; ++c) {
        // Columns beyond the stored shares take the last one: shares 8 and 3 on four columns give
        // 8, 3, 3, 3.
        if (ownShares)
            shares[size_t(c)] = c < m_shares.size() ? m_shares[c] : m_shares.back();
        else
            shares[size_t(c)] = c == 0 ? QuestionShare : AnswerShare;
    }
    const long long sum = std::accumulate(shares.begin(), shares.end(), 0LL);
    const int width = viewport()->width();
    // Each border at its share of the width, so that rounding spreads
    // over the columns and the last one ends at the right edge.
    long long before = 0;
    int left = 0;
    for (int c = 0; c < columns; ++c) {
        before += shares[size_t(c)];
        // With shares 8, 3, 3, 3 and a width of 1000 the borders lie at 470, 647, 823 and 1000, so
        // the widths are 470, 177, 176 and 177. Rounding each width separately could miss the
        // right edge.
        const int right = int(width * before / sum);
        setColumnWidth(c, std::max(right - left, 1));
        left = right;
    }
    m_fitting = false;
}

// Returns the full text only when it is cut off in the cell, followed by the picture note if there
// is one. An empty result means that no tip is needed.
QString QuestionGridView::cellToolTip(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const QString marker = index.data(Qt::ToolTipRole).toString(); // "mit Bild"
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return marker;
    // Estimates the space left for the text. A cell 120 wide with a focus margin of 2 has 120 - 2
    // * 3 = 114; a check box of 16 with its gap of 4 leaves 94. A picture marker takes its width
    // in the same way.
    int room = visualRect(index).width() - 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    if (index.data(Qt::CheckStateRole).isValid())
        room -= style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 4;
    if (!marker.isEmpty())
        room -= iconSize().isValid() ? iconSize().width() + 4 : style()->pixelMetric(QStyle::PM_SmallIconSize) + 4;
    const QString whole = fontMetrics().horizontalAdvance(text) > room ? text : QString();
    if (marker.isEmpty())
        return whole;
    return whole.isEmpty() ? marker : whole + QLatin1Char('\n') + marker;
}

bool QuestionGridView::viewportEvent(QEvent *event)
{
    // Tips are handled here completely, since the model's ToolTipRole knows nothing of cut-off
    // text. An empty tip hides one still showing from the cell before.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString tip = cellToolTip(index);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
        return true;
    }
    const bool result = QTableView::viewportEvent(event);
    // The base class handles the resize first, so the fit follows its own layout work.
    if (event->type() == QEvent::Resize)
        fitColumns();
    return result;
}

// The order of the checks matters: clipboard keys, then leaving by Tab, then Down, then the row
// keys, and the base class gets what is left. Clipboard and row keys are skipped during an edit,
// because there they belong to the text being typed.
void QuestionGridView::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is removed, so that Enter, Down and Delete on the number pad count as plain
    // keys too.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (m_model && state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::Copy)) {
            copySelection();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            cutSelection();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            pasteAtFocus();
            event->accept();
            return;
        }
    }
    // Tab leaves the grid after its last cell, Shift+Tab before its first.
    if (m_model && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        const QModelIndex at = currentIndex();
        const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        const bool atEnd = forward ? at.row() == m_model->rowCount() - 1 && at.column() == m_model->columnCount() - 1
                                   : at.row() == 0 && at.column() == 0;
        if (!at.isValid() || atEnd) {
            // An ignored key event goes on to the parent widget, where Qt moves the focus to the
            // next control. The base class would wrap around to the other end of the grid.
            event->ignore();
            return;
        }
    }
    // Also tried during an edit, unlike the row keys below. When no row is appended, the key falls
    // through and moves the focus as usual.
    if (m_model && plain && event->key() == Qt::Key_Down && appendAfterLastRow()) {
        event->accept();
        return;
    }
    if (m_model && plain && state() != QAbstractItemView::EditingState) {
        switch (event->key()) {
        case Qt::Key_Insert:
            insertRowAtFocus();
            event->accept();
            return;
        case Qt::Key_Delete:
            deleteFocusedRow();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // On a last row with text, Enter goes on to a new row as Down
            // does; elsewhere it starts editing.
            if (appendAfterLastRow()) {
                event->accept();
                return;
            }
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

// Extends what happens after an edit: Tab in the last cell and Shift+Tab in the first leave the
// grid, and Enter on the last row may append a row.
void QuestionGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Read before the base class runs, as its handling of the hint may move the current cell.
    const QModelIndex at = currentIndex();
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    const bool backward = hint == QAbstractItemDelegate::EditPreviousItem;
    const bool leaves = m_model && at.isValid()
                        && ((forward && at.row() == m_model->rowCount() - 1 && at.column() == m_model->columnCount() - 1)
                            || (backward && at.row() == 0 && at.column() == 0));
    if (!leaves) {
        QTableView::closeEditor(editor, hint);
        // Enter ended the edit (the delegate's hint for it): on the last
        // row, a row with text gets the next one, as with Down.
        if (hint == QAbstractItemDelegate::SubmitModelCache && state() != QAbstractItemView::EditingState)
            appendAfterLastRow();
        return;
    }
    // NoHint keeps the base class from moving on to a cell at the other end. The focus call names
    // QAbstractScrollArea because the item view's own version declines while Tab navigates between
    // cells.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The next control in the Tab order, as Tab on the cell itself does.
    QAbstractScrollArea::focusNextPrevChild(forward);
}

void QuestionGridView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_model)
        return;
    const QModelIndex at = indexAt(event->pos());
    // A right click outside the selection moves the focus there first, so that the entries act on
    // the clicked cell. Inside a selection the block stays, for copying and cutting.
    if (at.isValid() && !selectionModel()->isSelected(at))
        setCurrentIndex(at);
    const bool onRow = currentIndex().isValid();
    const int row = currentIndex().row();
    QMenu menu(this);
    if (m_history) {
        menu.addAction(m_history->undoAction());
        menu.addAction(m_history->redoAction());
        menu.addSeparator();
    }
    // The text after the tab character only displays the key; the entry itself gets no shortcut.
    const auto entry = [&](const QString &text, bool enabled, auto action) {
        QAction *a = menu.addAction(text);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, action);
    };
    entry(QStringLiteral("Ausschneiden\tStrg+X"), onRow, [this] { cutSelection(); });
    entry(QStringLiteral("Kopieren\tStrg+C"), onRow, [this] { copySelection(); });
    entry(QStringLiteral("Einfügen\tStrg+V"), !QGuiApplication::clipboard()->text().isEmpty(),
          [this] { pasteAtFocus(); });
    menu.addSeparator();
    entry(QStringLiteral("Zeile einfügen\tEinfg"), true, [this] { insertRowAtFocus(); });
    entry(QStringLiteral("Zeile löschen\tEntf"), onRow, [this] { deleteFocusedRow(); });
    // Moving is offered only with a history, since moveFocusedRow does nothing without one, and
    // not past the first or last row.
    entry(QStringLiteral("Nach oben"), m_history && onRow && row > 0, [this] { moveFocusedRow(-1); });
    entry(QStringLiteral("Nach unten"), m_history && onRow && row + 1 < m_model->rowCount(),
          [this] { moveFocusedRow(1); });
    menu.addSeparator();
    entry(QStringLiteral("Details …\tStrg+D"), onRow && onShowDetails, [this] { showDetailsOfFocusedRow(); });
    menu.exec(event->globalPos());
    event->accept();
}

void QuestionGridView::insertRowAtFocus()
{
    if (!m_model)
        return;
    // After the focused row, or as the first data row when no row has the focus.
    const QModelIndex focused = currentIndex();
    // One step goes from model row to table row and one to the place below: with model row 2
    // focused, the new row is table row 4, which is model row 3.
    const int tableRow = focused.isValid() ? focused.row() + 2 : 1;
    if (m_history)
        m_history->insertRow(tableRow);
    else
        m_model->insertEmptyRow(tableRow);
    // The new row is typed from its question on.
    const QModelIndex target = m_model->index(tableRow - 1, 0);
    setCurrentIndex(target);
    scrollTo(target);
}

// Returns true only if a row was added, so that callers know whether the key is used up. Requiring
// text in the last row keeps repeated Down or Enter from piling up empty rows.
bool QuestionGridView::appendAfterLastRow()
{
    const QModelIndex at = currentIndex();
    if (!m_model || !at.isValid() || at.row() != m_model->rowCount() - 1)
        return false;
    commitPendingEdit(); // Down while typing: the text counts
    const QuestionTable &table = m_model->table();
    const int tableRow = at.row() + 1;
    bool hasText = false;
    for (int c = 0; c < table.columnCount() && !hasText; ++c)
        hasText = !table.cellText(c, tableRow).trimmed().isEmpty();
    if (!hasText)
        return false;
    insertRowAtFocus();
    return true;
}

void QuestionGridView::deleteFocusedRow()
{
    // While the question is open, the event loop may deliver another Delete; the flag stops it
    // from asking a second time.
    if (!m_model || m_askingToDelete)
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
        // The view may have been destroyed while the question was open. This check has to come
        // before the next access to a member.
        if (!self)
            return;
        m_askingToDelete = false;
    }
    if (!allow || !asked.isValid())
        return;
    // The row is read from the persistent index, which follows the asked row if others were
    // inserted or removed above it. If the row itself is gone, the index is invalid and nothing is
    // deleted.
    const int modelRow = asked.row();
    const int column = asked.column();
    if (m_history)
        m_history->deleteRow(modelRow + 1);
    else
        m_model->deleteRow(modelRow + 1);
    // The focus stays at the same row position, or on the new last row.
    const QModelIndex target = m_model->index(std::min(modelRow, m_model->rowCount() - 1), column);
    setCurrentIndex(target);
}

void QuestionGridView::showDetailsOfFocusedRow()
{
    const QModelIndex focused = currentIndex();
    if (!m_model || !onShowDetails || !focused.isValid())
        return;
    // What is being typed belongs to the row the details are of.
    commitPendingEdit();
    // Passes the table row, counted from 1, which is also the number in the row header.
    onShowDetails(focused.row() + 1);
}

// Does nothing unless an editor is open. The text goes through setData and its rules before the
// editor closes. NoHint matters here: appendAfterLastRow calls this method, and the hint for Enter
// would make closeEditor call it again.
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

void QuestionGridView::moveFocusedRow(int delta)
{
    const QModelIndex focused = currentIndex();
    if (!m_model || !m_history || !focused.isValid())
        return;
    // The history decides whether the move is possible; on refusal the focus stays where it is.
    if (!m_history->moveRow(focused.row() + 1, delta))
        return;
    // The focus follows the moved row, so that repeated moves carry the same question along.
    const QModelIndex target = m_model->index(focused.row() + delta, focused.column());
    setCurrentIndex(target);
    scrollTo(target);
}

// Gives pairs of column and table row, ordered by row and then by column. Without a selection the
// focused cell stands in, and with neither the list is empty.
std::vector<std::pair<int, int>> QuestionGridView::selectedCells() const
{
    std::vector<std::pair<int, int>> cells;
    QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
    if (indexes.isEmpty() && currentIndex().isValid())
        indexes << currentIndex();
    for (const QModelIndex &i : indexes)
        cells.emplace_back(i.column(), i.row() + 1);
    std::sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return cells;
}

void QuestionGridView::copySelection()
{
    const auto cells = selectedCells();
    if (cells.empty())
        return;
    // The block from the top left to the bottom right selected cell.
    int left = cells.front().first, right = left, top = cells.front().second, bottom = top;
    // Cells inside the block that are not selected are copied too, so that the text forms a full
    // rectangle: (1, 2) and (2, 3) give columns 1 to 2 of table rows 2 to 3.
    for (const auto &[c, r] : cells) {
        left = std::min(left, c);
        right = std::max(right, c);
        top = std::min(top, r);
        bottom = std::max(bottom, r);
    }
    QList<QStringList> rows;
    for (int r = top; r <= bottom; ++r) {
        QStringList row;
        for (int c = left; c <= right; ++c)
            row << m_model->table().cellText(c, r);
        rows << row;
    }
    QString text = toTabSeparated(rows);
    if (rows.size() == 1 && rows.front().size() == 1)
        text = rows.front().front(); // one cell: its text alone
    QGuiApplication::clipboard()->setText(text);
}

// Without a history nothing is cleared and cutting amounts to copying.
void QuestionGridView::cutSelection()
{
    copySelection();
    if (!m_history)
        return;
    auto cells = selectedCells();
    // Per row the answers before the question, so that emptying a whole
    // row leaves no placeholder question behind.
    std::sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second < b.second : a.first > b.first;
    });
    // For columns 0 to 2 of table row 4 the order is 2, 1, 0. All cells go over in one call.
    m_history->clearTexts(cells);
}

// Pastes at the focused cell, or from the first cell when none has the focus. Without a history,
// or when the clipboard yields no rows, the grid stays unchanged.
void QuestionGridView::pasteAtFocus()
{
    if (!m_model || !m_history)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    const QList<QStringList> rows = parseTabSeparated(text);
    if (rows.isEmpty())
        return;
    QModelIndex focused = currentIndex();
    if (!focused.isValid())
        focused = m_model->index(0, 0);
    // Remembered before pasting, because the paste may add columns and the summary reports that.
    const int columnsBefore = m_model->columnCount();
    const PastedBlock pasted = pastedQuestionRows(rows, focused.column(), columnsBefore);
    m_history->pasteRows(focused.row() + 1, focused.column(), pasted);
    // The pasted block stays selected.
    const int lastRow = std::min(m_model->rowCount(), focused.row() + int(rows.size())) - 1;
    int widest = 1;
    for (const PastedRow &r : pasted.rows)
        widest = std::max(widest, int(r.texts.size()));
    const int lastColumn = std::min(m_model->columnCount() - 1, focused.column() + widest - 1);
    // The focus is set first because doing so changes the selection; selecting the block
    // afterwards leaves the focus at its first cell.
    setCurrentIndex(focused);
    selectionModel()->select(QItemSelection(focused, m_model->index(lastRow, lastColumn)),
                             QItemSelectionModel::ClearAndSelect);
    // A single line still gets the summary when texts were dropped, as the grid does not show that
    // loss.
    if (rows.size() < 2 && pasted.droppedTexts == 0)
        return; // a cell or a line: what it did shows in the grid
    // Several lines: how many, and which of them still lack a right answer.
    const QuestionTable &table = m_model->table();
    std::vector<int> withoutRightAnswer;
    // lastRow counts model rows, hence lastRow + 1 as the last table row. A row with text in some
    // column but no marked answer is reported; column 0 is the question and cannot count as
    // marked, and empty rows are passed over.
    for (int tableRow = focused.row() + 1; tableRow <= lastRow + 1; ++tableRow) {
        bool filled = false, marked = false;
        for (int c = 0; c < table.columnCount(); ++c) {
            filled = filled || !table.cellText(c, tableRow).isEmpty();
            marked = marked || (c > 0 && table.isChecked(c, tableRow));
        }
        if (filled && !marked)
            withoutRightAnswer.push_back(tableRow);
    }
    // The new number of answer columns, without the question column, or 0 if the width stayed the
    // same: growing from 5 to 8 columns gives 7.
    const int widened = m_model->columnCount() > columnsBefore ? m_model->columnCount() - 1 : 0;
    information(this, pasteSummary(int(rows.size()), withoutRightAnswer, widened, pasted.droppedTexts,
                                    pasted.maxAnswers));
}

} // namespace velbo
