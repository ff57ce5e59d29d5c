#pragma once
// Any table of cells the question file can be written from: the grid of the
// desktop program, or a plain table filled the same way.
#include "questions/QuestionDetails.h"

#include <QStringList>
#include <vector>

namespace velbo {

class CellTable {
public:
    virtual ~CellTable() = default;
    virtual int rowCount() const = 0;    // row 0 is the header row and is never read
    virtual int columnCount() const = 0;
    // The text of a cell; a cell outside the table is empty.
    virtual const QString &cellText(int col, int row) const = 0;
    virtual bool isChecked(int col, int row) const = 0; // false for a cell without a checkbox
    // The row's feedback, explanation, pictures and scoring, their answer
    // lists by answer column (index 0 is column 1). Which answers are right
    // the check boxes say; the details' own list of them is not read.
    virtual const QuestionDetails &rowDetails(int row) const;
};

// The lines of the question file for quizTitle and the table.
QStringList questionFileLines(const CellTable &grid, const QString &quizTitle);
// The table rows that become questions of the file, in file order: every
// row except those without any text.
std::vector<int> questionRowsOf(const CellTable &grid);

} // namespace velbo
