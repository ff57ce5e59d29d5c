#pragma once
// The quiz as the question grid holds it, with the grid's editing rules.
// The desktop program's grid model keeps one of these; velbo-cli fills one
// the same way from the records.
#include "questions/CellTable.h"
#include "questions/QuestionRec.h"

#include <vector>

namespace velbo {

struct GridCell {
    QString text;
    bool hasCheckBox = false;
    bool checked = false;
    bool operator==(const GridCell &) const = default;
};

class QuestionTable : public CellTable {
public:
    static constexpr int AnswerColumns = 4;
    QuestionTable(); // header row and one empty data row, five columns

    // Filled from the records as the grid is at start (`InitGrid`).
    static QuestionTable fromRecords(const QuestionRecords &records);

    int rowCount() const override;
    int columnCount() const override;
    const QString &cellText(int col, int row) const override;
    bool isChecked(int col, int row) const override;
    const QuestionDetails &rowDetails(int row) const override;
    // The row's details as rowDetails gives them (a list of right answers
    // in them is dropped: the check boxes hold those).
    void setRowDetails(int row, QuestionDetails details);

    const GridCell &cell(int col, int row) const;
    // Writing beyond the last column adds columns up to it (without header).
    void setCellText(int col, int row, const QString &text);
    void addCheckBox(int col, int row, bool checked);
    void removeCheckBox(int col, int row);
    bool isCheckBox(int col, int row) const;
    void setRowCount(int rows);
    // Widens the table to `count` columns (new ones without header), or
    // narrows it back, dropping the cells beyond; never below five columns.
    void setColumnCount(int count);
    void insertRow(int row); // an empty row becomes row `row`
    void deleteRow(int row);

    // The grid rules, run after the grid stored the edit or the click
    // (a click stores the box's new state: a tick, or a tick removed).
    // Several answers of a row may be marked; editing an answer's text
    // keeps its mark, emptying it removes box and mark.
    void cellEditDone(int col, int row);
    void checkBoxClicked(int col, int row);
    // After the user consented to delete a row: whether the grid may.
    bool mayDeleteRow() const { return rowCount() > 2; }

private:
    void ensureColumns(int count);
    std::vector<std::vector<GridCell>> m_rows; // [row][col]
    std::vector<DetailsRef> m_details;          // [row], as long as m_rows
    int m_columns = 5;
};

// Blank: empty after removing every character up to U+0020 at both ends.
bool isBlank(const QString &text);

// Text typed or pasted into one cell: line breaks become blanks, so
// nothing typed can break the question file's line structure.
QString singleLine(const QString &text);

inline const QString PlaceholderQuestion = QStringLiteral("Frage?");

} // namespace velbo
