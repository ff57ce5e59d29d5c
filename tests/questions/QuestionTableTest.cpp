// The grid's editing rules on the table behind it.
#include "questions/QuestionTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace velbo;

namespace {

// Builds a record from UTF-8 literals. The number is not compared with the answers, so a test can
// pass one that is too large.
QuestionRec record(const char *header, std::uint8_t right, std::initializer_list<const char *> answers)
{
    QuestionRec r;
    r.question = RecordText::fromText(QString::fromUtf8(header));
    r.rightAnswer = right;
    for (const char *a : answers)
        r.answers.push_back(RecordText::fromText(QString::fromUtf8(a)));
    return r;
}

// A row with four answers, all with checkboxes.
QuestionTable fourAnswers()
{
    // The number 4 puts the mark on "d" in column 4. Tests that expect other marks have to add to
    // it or clear it first.
    return QuestionTable::fromRecords({record("F", 4, {"a", "b", "c", "d"})});
}

} // namespace

TEST(QuestionTableFill, RowCountsHeadersAndCheckboxes)
{
    // Even without records there is one empty row under the headings to type into, so zero records
    // and one record both give two rows.
    const QuestionTable empty = QuestionTable::fromRecords({});
    EXPECT_EQ(empty.rowCount(), 2);
    EXPECT_EQ(empty.columnCount(), 5);
    EXPECT_EQ(empty.cellText(0, 0), QStringLiteral("Frage"));
    EXPECT_EQ(empty.cellText(4, 0), QStringLiteral("Antwort d)"));
    EXPECT_EQ(QuestionTable::fromRecords({record("A", 0, {})}).rowCount(), 2);
    // The three records cover a 0, a 9 with a single answer, and a valid 1. With the headings they
    // make four rows.
    const QuestionTable three =
        QuestionTable::fromRecords({record("A", 0, {"x", ""}), record("B", 9, {"x"}), record("C", 1, {"\xC3\xA4"})});
    EXPECT_EQ(three.rowCount(), 4);
    // Every answer read gets a checkbox, an empty one too; 0 and too large marks check nothing.
    EXPECT_TRUE(three.isCheckBox(2, 1));
    EXPECT_FALSE(three.isChecked(1, 1) || three.isChecked(2, 1) || three.isChecked(1, 2));
    EXPECT_TRUE(three.isChecked(1, 3));
    EXPECT_EQ(three.cellText(1, 3), QStringLiteral("\u00e4"));
    // Column 0 holds the question, which cannot be a right answer and so gets no box.
    EXPECT_FALSE(three.isCheckBox(0, 1));
}

TEST(QuestionTableFill, MoreThanFourAnswersWidenTheTable)
{
    // Six answers and the question need seven columns instead of the usual five. The number 6
    // shows that a mark in an added column is kept.
    const QuestionTable t = QuestionTable::fromRecords({record("F", 6, {"1", "2", "3", "4", "5", "6"})});
    EXPECT_EQ(t.columnCount(), 7);
    EXPECT_EQ(t.cellText(5, 0), QStringLiteral("Antwort e)")); // a new column is headed like the others
    EXPECT_EQ(t.cellText(6, 0), QStringLiteral("Antwort f)"));
    EXPECT_TRUE(t.isChecked(6, 1));
}

TEST(QuestionTableRules, EditingAnAnswerOfAnEmptyRowAddsPlaceholderAndUncheckedBox)
{
    QuestionTable t;
    t.setCellText(2, 1, QStringLiteral("Antwort"));
    // The text has to be stored first, because the rules look at what the cell holds when the edit
    // ends.
    t.cellEditDone(2, 1);
    EXPECT_EQ(t.cellText(0, 1), QStringLiteral("Frage?"));
    EXPECT_TRUE(t.isCheckBox(2, 1));
    EXPECT_FALSE(t.isChecked(2, 1));
    // A blank question is replaced too; a typed one stays.
    t.setCellText(0, 1, QStringLiteral(" \t"));
    // The edit ends in an answer cell that has no text, and the question is still filled in; a
    // blank one of space and tab is treated like an empty one.
    t.cellEditDone(1, 1);
    EXPECT_EQ(t.cellText(0, 1), QStringLiteral("Frage?"));
    t.setCellText(0, 1, QStringLiteral("Eigene"));
    t.cellEditDone(3, 1);
    EXPECT_EQ(t.cellText(0, 1), QStringLiteral("Eigene"));
}

TEST(QuestionTableRules, EditingAMarkedAnswerKeepsItsMark)
{
    QuestionTable t = fourAnswers();
    t.addCheckBox(2, 1, true);
    ASSERT_TRUE(t.isChecked(4, 1));
    // An edit that ends with text in the cell must leave an existing box as it is. Setting a fresh
    // unchecked box, as for a new answer, would lose the mark.
    t.cellEditDone(4, 1); // same text, edit accepted
    EXPECT_TRUE(t.isCheckBox(4, 1));
    EXPECT_TRUE(t.isChecked(4, 1));
    t.setCellText(2, 1, QStringLiteral("b korrigiert"));
    t.cellEditDone(2, 1);
    EXPECT_TRUE(t.isChecked(2, 1));
    EXPECT_TRUE(t.isChecked(4, 1));
    EXPECT_FALSE(t.isChecked(1, 1));
}

TEST(QuestionTableRules, EmptiedOrBlankAnswerLosesItsCheckbox)
{
    // Blanks are treated like no text at all here. The answer in column 4 is the marked one, so
    // its mark has to go together with the box.
    for (const QString &text : {QString(), QStringLiteral("   ")}) {
        QuestionTable t = fourAnswers();
        t.setCellText(4, 1, text);
        t.cellEditDone(4, 1);
        EXPECT_FALSE(t.isCheckBox(4, 1));
        EXPECT_FALSE(t.isChecked(4, 1));
    }
}

TEST(QuestionTableRules, EmptyingTheQuestionLeavesTheAnswers)
{
    QuestionTable t = fourAnswers();
    t.setCellText(0, 1, QString());
    // When the edited cell is the question itself, no placeholder is put in, unlike after an edit
    // in an answer cell.
    t.cellEditDone(0, 1);
    EXPECT_EQ(t.cellText(0, 1), QString());
    EXPECT_TRUE(t.isChecked(4, 1));
    EXPECT_FALSE(t.isCheckBox(0, 1));
}

// A click stores the box's new state (the grid toggles it), then the rules
// run: start marks, the click, the marks after it.
TEST(QuestionTableRules, CheckboxClicksMarkAnyNumberOfAnswers)
{
    struct Case {
        const char *what;
        std::vector<int> before;
        int column;
        bool ticked; // the state the click gave the box
        std::vector<int> after;
    };
    const Case cases[] = {
        {"a tick adds to the marks", {4}, 2, true, {2, 4}},
        {"a third tick", {1, 4}, 3, true, {1, 3, 4}},
        {"a click on a tick removes it", {2, 4}, 4, false, {2}},
        {"the last tick removed leaves none", {4}, 4, false, {}},
        {"every answer right", {1, 2, 3}, 4, true, {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        QuestionTable t = fourAnswers();
        // Sets all four boxes anew, because the starting row already has a mark in column 4 that
        // not every case wants.
        for (int col = 1; col <= 4; ++col)
            t.addCheckBox(col, 1, std::find(c.before.begin(), c.before.end(), col) != c.before.end());
        t.addCheckBox(c.column, 1, c.ticked);
        t.checkBoxClicked(c.column, 1);
        std::vector<int> marks;
        // The marks are gathered from left to right, so the lists in the cases have to be in
        // ascending order.
        for (int col = 1; col <= 4; ++col)
            if (t.isChecked(col, 1))
                marks.push_back(col);
        EXPECT_EQ(marks, c.after) << c.what;
    }
}

TEST(QuestionTableRules, AnAnswerWithoutTextCannotBeTicked)
{
    QuestionTable t = fourAnswers();
    t.addCheckBox(1, 1, true);
    t.setCellText(3, 1, QString());
    // Stores the tick as the grid would; the rule that follows takes it back because the cell is
    // empty. The box stays, whereas ending an edit on an empty cell removes it.
    t.addCheckBox(3, 1, true);
    t.checkBoxClicked(3, 1);
    EXPECT_TRUE(t.isCheckBox(3, 1));
    EXPECT_FALSE(t.isChecked(3, 1));
    // The other marks stay.
    EXPECT_TRUE(t.isChecked(1, 1));
    EXPECT_TRUE(t.isChecked(4, 1));
}

TEST(QuestionTableRules, WidenedRowMarksSeveralAnswers)
{
    QuestionTable t = QuestionTable::fromRecords({record("F", 6, {"1", "2", "3", "4", "5", "6"})});
    t.addCheckBox(1, 1, true);
    t.checkBoxClicked(1, 1);
    EXPECT_TRUE(t.isChecked(1, 1));
    EXPECT_TRUE(t.isChecked(6, 1));
    // The file gets both, the first on the right-answer line.
    const QStringList lines = questionFileLines(t, QStringLiteral("T"));
    // Index 3 is the number line, and the six answers fill 4 to 9, which puts the terminator at
    // 10.
    EXPECT_EQ(lines.value(3), QStringLiteral("1"));
    EXPECT_TRUE(lines.value(10).startsWith(QStringLiteral("*\trichtig=1,6"))) << lines.value(10).toStdString();
}

TEST(QuestionTableRows, InsertAndDelete)
{
    QuestionTable t = QuestionTable::fromRecords({record("1", 0, {}), record("2", 0, {}), record("3", 0, {})});
    // The new row takes index 3 and pushes the old third question down to 4.
    t.insertRow(3); // Insert pressed on row 2
    EXPECT_EQ(t.rowCount(), 5);
    EXPECT_EQ(t.cellText(0, 3), QString());
    EXPECT_EQ(t.cellText(0, 4), QStringLiteral("3"));
    EXPECT_TRUE(t.mayDeleteRow());
    // Rows below a deleted one move up, so after the blank row is gone, deleting row 1 twice
    // removes questions "1" and "2" and leaves "3".
    t.deleteRow(3);
    t.deleteRow(1);
    t.deleteRow(1);
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.cellText(0, 1), QStringLiteral("3"));
    // The last row under the headings may not be deleted, which keeps a place to type.
    EXPECT_FALSE(t.mayDeleteRow());
}

TEST(SingleLine, LineBreaksBecomeBlanks)
{
    // CR and LF are replaced separately, so a CR LF pair leaves two blanks and the length stays
    // the same. A tab is no line break and is kept.
    EXPECT_EQ(singleLine(QStringLiteral("a\r\nb\tc\rd\n")), QStringLiteral("a  b\tc d "));
    // The control character 01 counts as blank too, not just space and tab.
    EXPECT_TRUE(isBlank(QStringLiteral(" \t\x01")));
    EXPECT_FALSE(isBlank(QStringLiteral(" x ")));
}
