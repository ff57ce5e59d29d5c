/*
 * Two table models that hand Qt views the figures per question and the rows per pupil. Their
 * setters swap the data inside a model reset, and data() then answers cell by cell: display roles
 * give formatted German text, Qt::UserRole the plain value a sort can compare. While a comparison
 * is on, the question table has one extra column in its midst, so its sections go through
 * ownColumn() before they are interpreted. A tick in the pupil table runs from setData() through
 * setTestRun() to the signal testRunToggled; no figures are recomputed here.
 */
#include "app/ResultsTables.h"

#include "results/ItemAnalysisCsv.h"
#include "results/ResultsStatistics.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

namespace velbo {
namespace {

const QColor TestRunColor(0x70, 0x70, 0x70);

// Columns as they stand without the comparison. The names in headerData() are indexed by these
// values, so the order must change in both places together.
enum ItemColumn { Number, Text, Shown, Empty, Facility, Discrimination };

// The answer counts from 1, and a question may have several right ones.
bool isRight(const ItemFigures &item, int answer)
{
    return std::find(item.rightAnswers.begin(), item.rightAnswers.end(), answer) != item.rightAnswers.end();
}

} // namespace

ItemTableModel::ItemTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// The comparison stays as it was and is matched by row, so after a change in the order of the
// items setComparison() must follow.
void ItemTableModel::setItems(std::vector<ItemFigures> items, QIcon warning, QIcon information)
{
    beginResetModel();
    m_items = std::move(items);
    // The question with the most answers sets the number of share columns: with 4, 3 and 5 answers
    // there are five, and the shorter questions leave cells blank.
    m_answers = 0;
    for (const ItemFigures &item : m_items)
        m_answers = std::max(m_answers, int(item.chosen.size()));
    m_warning = std::move(warning);
    m_information = std::move(information);
    endResetModel();
}

// Entry i belongs to row i of the items. A missing entry or one without a value is shown as a
// dash.
void ItemTableModel::setComparison(std::vector<std::optional<double>> facilities, const QString &name)
{
    // A full reset, because the column count can change along with the values.
    beginResetModel();
    m_comparison = std::move(facilities);
    m_comparisonName = name;
    endResetModel();
}

// Turns a visible column into the column without the comparison, -1 being the comparison itself.
// While comparing, ComparisonColumn gives -1 and ComparisonColumn + 1 gives ComparisonColumn;
// columns further left keep their number.
int ItemTableModel::ownColumn(int column) const
{
    if (!comparing() || column < ComparisonColumn)
        return column;
    return column == ComparisonColumn ? -1 : column - 1;
}

QVariant ItemTableModel::comparisonData(int row, int role) const
{
    const std::optional<double> facility =
        row < int(m_comparison.size()) ? m_comparison[std::size_t(row)] : std::optional<double>();
    switch (role) {
    case Qt::DisplayRole:
        return facility ? percentText(*facility) + QStringLiteral(" %") : QStringLiteral("–");
    case Qt::AccessibleTextRole:
        // Both values go into one arg() call, so a "%2" within the name is not taken for a
        // placeholder.
        return facility ? QStringLiteral("%1: %2 %").arg(m_comparisonName, percentText(*facility))
                        : QStringLiteral("%1: nicht gezeigt").arg(m_comparisonName);
    // Below every real quota, so that questions without one stand together ahead of 0 % in
    // ascending order.
    case Qt::UserRole:
        return facility ? *facility : -1.0;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

int ItemTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int ItemTableModel::columnCount(const QModelIndex &parent) const
{
    // The 1 is the hint column after the shares. With at most four answers that makes
    // FirstShareColumn + 5 columns, and one more while comparing.
    return parent.isValid() ? 0 : FirstShareColumn + m_answers + 1 + (comparing() ? 1 : 0);
}

QVariant ItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    section = ownColumn(section);
    if (section < 0)
        return QStringLiteral("Lösungsquote %1").arg(m_comparisonName);
    static const QString names[] = {QStringLiteral("Frage"), QStringLiteral("Text"), QStringLiteral("Gezeigt"),
                                    QStringLiteral("Leer"), QStringLiteral("Lösungsquote"),
                                    QStringLiteral("Trennschärfe")};
    if (section < FirstShareColumn)
        return names[section];
    if (section < FirstShareColumn + m_answers)
        return QStringLiteral("%1)").arg(answerLetter(section - FirstShareColumn + 1));
    return QStringLiteral("Hinweis");
}

QVariant ItemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return {};
    const ItemFigures &item = m_items[index.row()];
    const int column = ownColumn(index.column());
    if (column < 0)
        return comparisonData(index.row(), role);
    // Must be tested before the shares, since this column also lies beyond FirstShareColumn.
    const bool hint = column == FirstShareColumn + m_answers;
    if (hint) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::UserRole:
        case Qt::AccessibleTextRole:
            return hintsText(item.hints);
        case Qt::DecorationRole:
            if (item.hints.empty())
                return {};
            // A single warning among several hints is enough for the warning icon.
            return std::any_of(item.hints.begin(), item.hints.end(), isWarning) ? m_warning : m_information;
        default:
            return {};
        }
    }
    if (column >= FirstShareColumn) {
        const int answer = column - FirstShareColumn + 1;
        // Blank where the question has no such answer (column 5 of a question with three) or was
        // never shown. This also keeps the index into chosen below within range.
        if (answer > int(item.chosen.size()) || item.shown == 0)
            return role == Qt::UserRole ? QVariant(-1.0) : QVariant();
        const bool right = isRight(item, answer);
        switch (role) {
        case Qt::DisplayRole:
            return percentText(item.share(answer)) + QStringLiteral(" %") + (right ? QStringLiteral(" ✓") : QString());
        case Qt::AccessibleTextRole:
            // The first of the two percent signs is plain text, the second begins %3: B, 40 and a
            // right answer give "B) 40 %, richtig".
            return QStringLiteral("%1) %2 %%3").arg(answerLetter(answer), percentText(item.share(answer)),
                                                   right ? QStringLiteral(", richtig") : QString());
        case Qt::ToolTipRole:
            // The answer texts may be fewer than the counts, in which case the tooltip shows the
            // count alone.
            return QStringLiteral("%1-mal gewählt").arg(item.chosen[answer - 1]) +
                   (answer <= int(item.answers.size()) ? QStringLiteral(": ") + item.answers[answer - 1] : QString());
        case Qt::UserRole:
            return item.share(answer);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole)
        return column == Text ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    if (role == Qt::ToolTipRole && column == Text)
        return item.text;
    if (role != Qt::DisplayRole && role != Qt::UserRole && role != Qt::AccessibleTextRole)
        return {};
    const bool value = role == Qt::UserRole;
    switch (column) {
    case Number:
        // As a number question 2 sorts before 10; as text it would come after it.
        return value ? QVariant(item.question) : QVariant(QString::number(item.question));
    case Text:
        return item.text;
    case Shown:
        return value ? QVariant(item.shown) : QVariant(QString::number(item.shown));
    case Empty:
        return value ? QVariant(item.empty) : QVariant(QString::number(item.empty));
    case Facility:
        if (value)
            return item.facility ? *item.facility : -1.0;
        return item.facility ? percentText(*item.facility) + QStringLiteral(" %") : QStringLiteral("–");
    case Discrimination:
        // Not -1.0 as for the quotas: a correlation can itself reach -1, and a missing one must
        // still sort below it.
        if (value)
            return item.discrimination ? *item.discrimination : -2.0;
        if (item.discrimination)
            return germanNumber(*item.discrimination, 3);
        return role == Qt::AccessibleTextRole ? QStringLiteral("keine") : QStringLiteral("–");
    default:
        return {};
    }
}

PupilTableModel::PupilTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// Each row needs at least as many marks as there are questions, because data() indexes them by
// column. A negative count becomes 0.
void PupilTableModel::setRows(std::vector<PupilRow> rows, int questions)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_questions = std::max(questions, 0);
    endResetModel();
}

// Changes the mark without emitting testRunToggled, which is left to setData(). An unchanged mark
// or a row out of range emits nothing.
void PupilTableModel::setTestRun(int row, bool testRun)
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[row].testRun == testRun)
        return;
    m_rows[row].testRun = testRun;
    // The whole row is reported, since the text colour changes in every column.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int PupilTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PupilTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FirstQuestionColumn + m_questions;
}

QVariant PupilTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QString names[] = {QStringLiteral("Testlauf"), QStringLiteral("Kürzel"), QStringLiteral("Zeit"),
                                    QStringLiteral("Punkte")};
    if (section < FirstQuestionColumn)
        return names[section];
    return role == Qt::ToolTipRole ? QStringLiteral("Frage %1").arg(section - FirstQuestionColumn + 1)
                                   : QStringLiteral("F%1").arg(section - FirstQuestionColumn + 1);
}

Qt::ItemFlags PupilTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool PupilTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= int(m_rows.size()))
        return false;
    // Any state other than fully checked counts as unmarked.
    const bool testRun = value.toInt() == Qt::Checked;
    if (m_rows[index.row()].testRun == testRun)
        return true;
    // The row is changed first, so that whoever receives testRunToggled already reads the new
    // state from the model.
    setTestRun(index.row(), testRun);
    Q_EMIT testRunToggled(m_rows[index.row()].id, testRun);
    return true;
}

QVariant PupilTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const PupilRow &row = m_rows[index.row()];
    const int column = index.column();
    // Answered ahead of the column branches, so that it holds for the entire row.
    if (role == Qt::ForegroundRole)
        return row.testRun ? QVariant(QBrush(TestRunColor)) : QVariant();
    if (column == 0) {
        switch (role) {
        case Qt::CheckStateRole:
            return row.testRun ? Qt::Checked : Qt::Unchecked;
        case Qt::UserRole:
            return row.testRun;
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            return row.testRun ? QStringLiteral("Testlauf, nicht mitgezählt") : QStringLiteral("mitgezählt");
        default:
            return {};
        }
    }
    if (column >= FirstQuestionColumn) {
        const AnswerMark mark = row.marks[column - FirstQuestionColumn];
        switch (role) {
        case Qt::DisplayRole:
            return markSymbol(mark);
        // Sorting follows the order of the AnswerMark values, not the symbols.
        case Qt::UserRole:
            return int(mark);
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            return QStringLiteral("Frage %1: %2").arg(column - FirstQuestionColumn + 1).arg(markText(mark));
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole && role != Qt::UserRole && role != Qt::AccessibleTextRole)
        return {};
    switch (column) {
    case 1:
        return row.pseudonym;
    case 2:
        return row.time;
    case 3:
        // The plain points, as "10 von 10" would sort before "7 von 10" as text.
        if (role == Qt::UserRole)
            return row.points;
        return QStringLiteral("%1 von %2").arg(pointsText(row.points), pointsText(row.maxPoints));
    default:
        return {};
    }
}

} // namespace velbo
