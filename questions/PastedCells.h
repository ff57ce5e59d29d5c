#pragma once
// Cells as spreadsheet programs (LibreOffice Calc, Excel) put them on the
// clipboard: fields separated by tabs, rows by line breaks; a field in double
// quotes may hold tabs, line breaks and doubled quotes. And the question rows
// such a block gives when it is pasted into the question grid.
#include <QList>
#include <QStringList>
#include <vector>

namespace velbo {

// The rows of a tab-separated text; a final line break ends the last row and
// starts no new one. An empty text gives no rows.
QList<QStringList> parseTabSeparated(const QString &text);

// The text a spreadsheet reads back into the same cells: a field holding a
// tab, a line break or a double quote is quoted, its quotes doubled.
QString toTabSeparated(const QList<QStringList> &rows);

// The number of a right answer written as a letter ("a" or "A" for the
// first answer) or as a number ("1" for the first), when it is one of the
// answers 1 to answerCount; 0 otherwise.
int rightAnswerFromText(const QString &field, int answerCount);

// One pasted line, laid out from the first column pasted into.
struct PastedRow {
    QStringList texts; // for the columns firstColumn, firstColumn + 1, ...
    int rightAnswer = 0; // the answer column to mark (1 = answer a); 0: none
};

// A paste gives a row at most the answers a to z, the letters a right
// answer can be named by; a grid that is wider already keeps its width.
inline constexpr int MaxPastedAnswers = 26;

// A pasted block laid out for the grid.
struct PastedBlock {
    std::vector<PastedRow> rows;
    int columnCount = 0;  // the grid's columns after the paste: its own, or more to hold the answers
    int droppedTexts = 0; // texts beyond the widest grid a paste makes, not pasted
    int maxAnswers = 0;   // the answer columns a paste may fill
};

// A pasted block as question rows, read as question, answers, right answer.
// The block's last column names the right answer (letter or number) of each
// row that reaches it, whatever the grid's width, when at least half of its
// filled fields read as one; otherwise it holds texts like the others. The
// texts fill the grid's columns from firstColumn on; the grid widens to hold
// them, up to MaxPastedAnswers answers (or its own width when that is
// more). Texts beyond are dropped and counted.
PastedBlock pastedQuestionRows(const QList<QStringList> &rows, int firstColumn, int columnCount);

// The message after a paste of several lines (or one that dropped texts):
// how many rows were pasted and which of them (numbered as the grid shows
// them) have no right answer; when the grid grew, its new number of answer
// columns; the texts that found no column.
QString pasteSummary(int pastedRows, const std::vector<int> &rowsWithoutRightAnswer, int widenedToAnswers = 0,
                     int droppedTexts = 0, int maxAnswers = MaxPastedAnswers);

} // namespace velbo
