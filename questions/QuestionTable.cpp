/*
 * Holds the quiz as rows of text cells with optional check boxes and applies the grid's editing
 * rules to them. Row 0 is the header and column 0 the question, so answer n of record k lies at
 * column n, row k. fromRecords fills a whole table; later edits go through the setters, followed
 * by cellEditDone or checkBoxClicked to settle the boxes. Cells, details and column count change
 * together, so that every row is m_columns wide and has its own details entry.
 */
#include "questions/QuestionTable.h"

#include <algorithm>

namespace velbo {

bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

QString singleLine(const QString &text)
{
    // Nearly every cell is one line already and is returned shared, not copied.
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString out = text;
    // CR and LF each become one blank, so CR LF gives two and the text keeps its length.
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n')
            c = QLatin1Char(' ');
    }
    return out;
}

const QuestionDetails &CellTable::rowDetails(int) const
{
    static const QuestionDetails none;
    return none;
}

QuestionTable::QuestionTable()
{
    m_rows.resize(2, std::vector<GridCell>(size_t(m_columns)));
    m_details.resize(2);
    static const char *headers[] = {"Frage", "Antwort a)", "Antwort b)", "Antwort c)", "Antwort d)"};
    for (int c = 0; c < 5; ++c)
        m_rows[0][size_t(c)].text = QString::fromUtf8(headers[c]);
}

QuestionTable QuestionTable::fromRecords(const QuestionRecords &records)
{
    QuestionTable t;
    size_t answerColumns = AnswerColumns;
    for (const QuestionRec &rec : records)
        answerColumns = std::max(answerColumns, rec.answers.size());
    // The widest record sets the width before any row is filled, so row[i] below stays in range:
    // six answers give seven columns.
    t.ensureColumns(int(answerColumns) + 1);
    const int n = int(records.size());
    // One data row stays even without records: 0 or 1 records give 2 rows, 3 records give 4.
    t.setRowCount(n >= 2 ? n + 1 : 2);
    for (int k = 1; k <= n; ++k) {
        const QuestionRec &rec = records[size_t(k - 1)];
        std::vector<GridCell> &row = t.m_rows[size_t(k)];
        row[0].text = rec.question.text();
        const std::vector<int> right = rightAnswersOf(rec);
        for (size_t i = 1; i <= rec.answers.size(); ++i) {
            GridCell &c = row[i];
            c.text = rec.answers[i - 1].text();
            c.hasCheckBox = true;
            c.checked = std::find(right.begin(), right.end(), int(i)) != right.end();
        }
        if (!rec.details.isEmpty())
            t.setRowDetails(k, rec.details.get());
    }
    return t;
}

int QuestionTable::rowCount() const
{
    return int(m_rows.size());
}

int QuestionTable::columnCount() const
{
    return m_columns;
}

const GridCell &QuestionTable::cell(int col, int row) const
{
    // Positions outside the table read as an empty cell without a box, so cellText, isChecked and
    // isCheckBox need no range checks of their own.
    static const GridCell empty;
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_columns)
        return empty;
    return m_rows[size_t(row)][size_t(col)];
}

const QString &QuestionTable::cellText(int col, int row) const
{
    return cell(col, row).text;
}

bool QuestionTable::isChecked(int col, int row) const
{
    const GridCell &c = cell(col, row);
    return c.hasCheckBox && c.checked;
}

const QuestionDetails &QuestionTable::rowDetails(int row) const
{
    if (row < 0 || row >= rowCount())
        return CellTable::rowDetails(row);
    return m_details[size_t(row)].get();
}

void QuestionTable::setRowDetails(int row, QuestionDetails details)
{
    if (row < 1 || row >= rowCount())
        return;
    details.rightAnswers.clear();
    m_details[size_t(row)].set(std::move(details));
}

void QuestionTable::ensureColumns(int count)
{
    if (count <= m_columns)
        return;
    setColumnCount(count);
}

void QuestionTable::setCellText(int col, int row, const QString &text)
{
    // Rows are not added here, only columns: an unknown row is ignored, while column 6 widens a
    // five-column table to seven.
    if (row < 0 || row >= rowCount() || col < 0)
        return;
    ensureColumns(col + 1);
    m_rows[size_t(row)][size_t(col)].text = text;
}

void QuestionTable::addCheckBox(int col, int row, bool checked)
{
    if (row < 1 || row >= rowCount() || col < 1)
        return;
    ensureColumns(col + 1);
    GridCell &c = m_rows[size_t(row)][size_t(col)];
    c.hasCheckBox = true;
    c.checked = checked;
}

void QuestionTable::removeCheckBox(int col, int row)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_columns)
        return;
    GridCell &c = m_rows[size_t(row)][size_t(col)];
    c.hasCheckBox = false;
    c.checked = false;
}

bool QuestionTable::isCheckBox(int col, int row) const
{
    return cell(col, row).hasCheckBox;
}

void QuestionTable::setColumnCount(int count)
{
    count = std::max(count, AnswerColumns + 1);
    const int before = m_columns;
    m_columns = count;
    // Every row is resized before the header loop writes into the new columns; when narrowing,
    // that loop does not run. Column 5 is headed with e, column 26 with z, and column 27 starts
    // again with a.
    for (auto &r : m_rows)
        r.resize(size_t(count));
    // A new answer column is headed like the first four.
    for (int col = before; col < count; ++col)
        m_rows[0][size_t(col)].text = QStringLiteral("Antwort %1)").arg(QChar(u'a' + (col - 1) % 26));
}

void QuestionTable::setRowCount(int rows)
{
    // The header row stays even for 0. m_details must follow at once, because rowDetails checks
    // its row only against m_rows.
    m_rows.resize(size_t(std::max(rows, 1)), std::vector<GridCell>(size_t(m_columns)));
    m_details.resize(m_rows.size());
}

void QuestionTable::insertRow(int row)
{
    // The lower bound keeps the header on top, the upper one allows appending: with 3 rows, 0
    // becomes 1 and 9 becomes 3.
    row = std::clamp(row, 1, rowCount());
    m_rows.insert(m_rows.begin() + row, std::vector<GridCell>(size_t(m_columns)));
    m_details.insert(m_details.begin() + row, DetailsRef());
}

void QuestionTable::deleteRow(int row)
{
    // mayDeleteRow has to be asked first, as this takes the last data row too.
    if (row < 1 || row >= rowCount())
        return;
    m_rows.erase(m_rows.begin() + row);
    m_details.erase(m_details.begin() + row);
}

void QuestionTable::cellEditDone(int col, int row)
{
    if (row < 1 || row >= rowCount() || col < 0 || col >= m_columns)
        return;
    // Any edit in an answer column, even one that empties the answer, gives a blank question the
    // placeholder.
    if (col > 0 && isBlank(cellText(0, row)))
        setCellText(0, row, PlaceholderQuestion);
    // A corrected answer keeps its mark; an answer that gets its first
    // text gets an empty box, an emptied one loses box and mark.
    if (col > 0 && !isBlank(cellText(col, row)))
        addCheckBox(col, row, isChecked(col, row));
    else
        removeCheckBox(col, row);
}

void QuestionTable::checkBoxClicked(int col, int row)
{
    if (row < 1 || row >= rowCount() || col < 1 || col >= m_columns)
        return;
    // Any number of answers may be right; the other marks stay as they
    // are. An answer without text holds no mark.
    if (isCheckBox(col, row) && cellText(col, row).isEmpty())
        addCheckBox(col, row, false);
}

} // namespace velbo
