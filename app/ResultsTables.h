#pragma once
// The two tables of the page "Ergebnisse" as models for a sortable view:
// the questions with their item analysis (Lösungsquote, Trennschärfe, the
// share of each answer, the hint with its icon), and the pupils with time,
// points and per question right/partly/wrong, each row with a box
// "Testlauf". Every cell sorts by its value (Qt::UserRole), not its text,
// and says its meaning to assistive technology.
#include "results/ItemAnalysis.h"
#include "results/PupilTable.h"

#include <QAbstractTableModel>
#include <QIcon>

namespace velbo {

class ItemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The column of the first answer's share; the hint is the last column.
    // With a comparison, its Lösungsquote stands right of the own one and
    // the columns from Trennschärfe on move one to the right.
    static constexpr int FirstShareColumn = 6;
    static constexpr int ComparisonColumn = 5;

    explicit ItemTableModel(QObject *parent = nullptr);
    void setItems(std::vector<ItemFigures> items, QIcon warning, QIcon information);
    const std::vector<ItemFigures> &items() const { return m_items; }
    // The Lösungsquote of another run per question (none: no comparison).
    void setComparison(std::vector<std::optional<double>> facilities, const QString &name);
    bool comparing() const { return !m_comparisonName.isEmpty(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The column as it would be without a comparison; -1 for the comparison's.
    int ownColumn(int column) const;
    QVariant comparisonData(int row, int role) const;

    std::vector<ItemFigures> m_items;
    std::vector<std::optional<double>> m_comparison;
    QString m_comparisonName;
    int m_answers = 0;
    QIcon m_warning;
    QIcon m_information;
};

class PupilTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Columns: Testlauf, Kürzel, Zeit, Punkte, then one per question.
    static constexpr int FirstQuestionColumn = 4;

    explicit PupilTableModel(QObject *parent = nullptr);
    void setRows(std::vector<PupilRow> rows, int questions);
    const std::vector<PupilRow> &rows() const { return m_rows; }
    // Ticks or clears the box of a row (of the model) without the signal.
    void setTestRun(int row, bool testRun);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // The user ticked or cleared the box "Testlauf" of a row.
    void testRunToggled(const QString &id, bool testRun);

private:
    std::vector<PupilRow> m_rows;
    int m_questions = 0;
};

} // namespace velbo
