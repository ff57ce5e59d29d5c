// The question grid driven by keys and clicks.
#include "GuiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTimer>
#include <QStyledItemDelegate>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;

namespace {

const QByteArray ThreeQuestions = "V1.00\r\nQuiz\r\n"
                                  "F1\r\n4\r\na\r\nb\r\nc\r\nd\r\n*\r\n"
                                  "F2\r\n3\r\nx\r\n\r\nz\r\n*\r\n"
                                  "F3\r\n0\r\n*\r\n";

} // namespace

class Grid : public guitest::GridWindowTest {};

TEST_F(Grid, HeadersRowHeightAndColumnsFillingTheWidth)
{
    startInGrid(ThreeQuestions);
    const char *headers[] = {"Frage", "Antwort a)", "Antwort b)", "Antwort c)", "Antwort d)"};
    ASSERT_EQ(model().columnCount(), 5);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(headers[c]));
    EXPECT_EQ(grid().rowHeight(0), 30);
    // The columns fill the width, the answers in equal parts.
    int total = 0;
    for (int c = 0; c < 5; ++c) {
        if (c > 1) {
            EXPECT_NEAR(grid().columnWidth(c), grid().columnWidth(1), 1);
        }
        total += grid().columnWidth(c);
    }
    EXPECT_EQ(total, grid().viewport()->width());
    // Column 0 never has a check box; the answers read from the file all do,
    // the empty one too.
    EXPECT_FALSE(model().flags(cell(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model().flags(cell(2, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(cell(4, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(cell(4, 2).data(Qt::CheckStateRole).isValid());
}

TEST_F(Grid, MoreThanFourAnswersWidenTheGrid)
{
    startInGrid("V1.00\r\nT\r\nF\r\n6\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n*\r\n");
    ASSERT_EQ(model().columnCount(), 7);
    // Every answer column has its header, the new ones too.
    EXPECT_EQ(model().headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Antwort e)"));
    EXPECT_EQ(cell(6, 1).data().toString(), QStringLiteral("6"));
    EXPECT_EQ(marks(1), std::vector<int>{6});
}

TEST_F(Grid, InsertAddsAnEmptyRowAfterTheFocusedOne)
{
    startInGrid(ThreeQuestions);
    focusCell(1, 2);
    QTest::keyClick(&grid(), Qt::Key_Insert);
    EXPECT_EQ(questions(), (QStringList{"F1", "F2", "", "F3"}));
    EXPECT_EQ(grid().currentIndex(), cell(0, 3)) << "in the new row's question cell";
    EXPECT_FALSE(table().isCheckBox(1, 3));

    // Without a focused row the new row is the first.
    grid().setCurrentIndex({});
    QTest::keyClick(&grid(), Qt::Key_Insert);
    EXPECT_EQ(questions(), (QStringList{"", "F1", "F2", "", "F3"}));
    EXPECT_EQ(grid().currentIndex().row(), 0);

    // With a modifier no row is added; Down on the last row adds one only
    // while that row has text, Tab never.
    QTest::keyClick(&grid(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(table().rowCount(), 6);
    focusCell(4, 5);
    QTest::keyClick(&grid(), Qt::Key_Down);
    EXPECT_EQ(table().rowCount(), 7);
    QTest::keyClick(&grid(), Qt::Key_Down);
    QTest::keyClick(&grid(), Qt::Key_Tab);
    EXPECT_EQ(table().rowCount(), 7);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Grid, DeleteAsksAndDeletesOnlyAfterYes)
{
    struct Case {
        BoxAnswer answer;
        int focusRow;
        QStringList after;
        int focusAfter;
    };
    const Case cases[] = {
        {BoxAnswer::Yes, 2, {"F1", "F3"}, 2},
        {BoxAnswer::Yes, 3, {"F1", "F2"}, 2}, // the last row: the focus goes to the new last row
        {BoxAnswer::No, 2, {"F1", "F2", "F3"}, 2},
        {BoxAnswer::CloseButton, 2, {"F1", "F2", "F3"}, 2},
        {BoxAnswer::Escape, 2, {"F1", "F2", "F3"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        startInGrid(ThreeQuestions);
        boxes.clear();
        boxes.preset({c.answer});
        focusCell(1, c.focusRow);
        QTest::keyClick(&grid(), Qt::Key_Delete);
        ASSERT_EQ(boxes.shown().size(), 1u);
        const ShownBox &box = boxes.shown()[0];
        EXPECT_EQ(box.caption, QStringLiteral("Warnung"));
        // The question keeps its first line and names the row and its question.
        EXPECT_EQ(box.text, QStringLiteral("Soll diese Zeile wirklich gelöscht werden?\n\nZeile %1: „F%1“")
                                .arg(c.focusRow));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.buttons, (QStringList{"Ja", "Nein"}));
        EXPECT_EQ(questions(), c.after);
        EXPECT_EQ(grid().currentIndex(), cell(1, c.focusAfter));
        form.reset();
    }
}

// The real box, answered by a click on its button, while the grid changes
// under it: the row it was opened for is deleted, and Entf opens no second box.
TEST_F(Grid, TheRealBoxDeletesTheRowItWasOpenedFor)
{
    startInGrid("V1.00\r\nQuiz\r\nF1\r\n0\r\n*\r\nF2\r\n0\r\n*\r\nF3\r\n0\r\n*\r\n"
                "F4\r\n0\r\n*\r\nF5\r\n0\r\n*\r\n");
    setMessageBoxSeam({}); // no seam: the box waits for a click
    const auto openWarnings = [] {
        std::vector<QMessageBox *> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->windowTitle() == "Warnung")
                open.push_back(box);
        return open;
    };
    struct Case {
        const char *name;
        std::function<void()> whileOpen;
        QStringList after;
    };
    const Case cases[] = {
        {"row inserted above",
         [&] {
             focusCell(0, 1);
             QTest::keyClick(&grid(), Qt::Key_Insert);
         },
         {"F1", "", "F2", "F3", "F4"}},
        {"row deleted above by the model, second Entf on it",
         [&] {
             model().deleteRow(1);
             focusCell(0, 1);
             // Should a second box open, it is cancelled, so the test ends.
             QTimer::singleShot(500, &grid(), [&] {
                 const std::vector<QMessageBox *> open = openWarnings();
                 for (size_t i = 1; i < open.size(); ++i)
                     open[i]->reject();
             });
             QTest::keyClick(&grid(), Qt::Key_Delete); // no second box
         },
         {"", "F2", "F3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        focusCell(1, 5);
        bool answered = false;
        QTimer::singleShot(0, &grid(), [&] {
            ASSERT_TRUE(guitest::waitUntil([&] { return !openWarnings().empty(); }));
            QMessageBox *box = openWarnings().front();
            c.whileOpen();
            guitest::settle();
            EXPECT_EQ(openWarnings().size(), 1u);
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QStringLiteral("Ja"))
                    QTest::mouseClick(b, Qt::LeftButton);
            answered = true;
        });
        QTest::keyClick(&grid(), Qt::Key_Delete);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(openWarnings().empty());
        EXPECT_EQ(questions(), c.after);
    }
    // The row asked about gone meanwhile: nothing is deleted.
    focusCell(0, 2);
    QTimer::singleShot(0, &grid(), [&] {
        ASSERT_TRUE(guitest::waitUntil([&] { return !openWarnings().empty(); }));
        QMessageBox *box = openWarnings().front();
        model().deleteRow(2);
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("Ja"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    QTest::keyClick(&grid(), Qt::Key_Delete);
    EXPECT_EQ(questions(), (QStringList{"", "F3"}));
}

TEST_F(Grid, TheOnlyRowIsNeverDeleted)
{
    startInGrid("V1.00\r\nT\r\nEinzige\r\n0\r\n*\r\n");
    focusCell(0, 1);
    boxes.preset({BoxAnswer::Yes});
    QTest::keyClick(&grid(), Qt::Key_Delete);
    EXPECT_EQ(boxes.shown().size(), 1u); // asked all the same
    EXPECT_EQ(questions(), QStringList{"Einzige"});
    // A modifier makes it no delete key.
    QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(Grid, TypingAnAnswerAddsPlaceholderAndUncheckedBox)
{
    startInGrid({});
    typeIntoCell(2, 1, QStringLiteral("Paris"));
    EXPECT_EQ(table().cellText(2, 1), QStringLiteral("Paris"));
    EXPECT_EQ(table().cellText(0, 1), QStringLiteral("Frage?"));
    EXPECT_TRUE(table().isCheckBox(2, 1));
    EXPECT_TRUE(marks(1).empty());

    // Blanks only: no check box; emptying an answer removes its box.
    typeIntoCell(3, 1, QStringLiteral("   "));
    EXPECT_FALSE(table().isCheckBox(3, 1));
    clickCheckBox(2, 1);
    EXPECT_EQ(marks(1), std::vector<int>{2});
    focusCell(2, 1);
    QTest::keyClick(&grid(), Qt::Key_F2);
    QLineEdit *editor = editorOf(2, 1);
    ASSERT_TRUE(editor);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    guitest::settle(); // the edit is committed from the event loop
    EXPECT_FALSE(table().isCheckBox(2, 1));
    EXPECT_TRUE(marks(1).empty());

    // Editing the question touches no answer; an emptied question stays empty.
    typeIntoCell(1, 1, QStringLiteral("Rom"));
    typeIntoCell(0, 1, QStringLiteral(" "));
    EXPECT_EQ(table().cellText(0, 1), QStringLiteral(" "));
    EXPECT_TRUE(table().isCheckBox(1, 1));
}

TEST_F(Grid, EditingAMarkedAnswerKeepsTheMark)
{
    startInGrid(ThreeQuestions);
    ASSERT_EQ(marks(1), std::vector<int>{4});
    focusCell(4, 1);
    QTest::keyClick(&grid(), Qt::Key_F2);
    ASSERT_TRUE(editorOf(4, 1));
    QTest::keyClick(editorOf(4, 1), Qt::Key_Return);
    guitest::settle();
    EXPECT_EQ(table().cellText(4, 1), QStringLiteral("d"));
    EXPECT_EQ(marks(1), std::vector<int>{4});
    // A corrected text keeps it too.
    typeIntoCell(4, 1, QStringLiteral("dd"));
    EXPECT_EQ(table().cellText(4, 1), QStringLiteral("dd"));
    EXPECT_EQ(marks(1), std::vector<int>{4});
    // Enter starts editing with the cell's text, too.
    focusCell(3, 1);
    QTest::keyClick(&grid(), Qt::Key_Return);
    ASSERT_TRUE(editorOf(3, 1));
    EXPECT_EQ(editorOf(3, 1)->text(), QStringLiteral("c"));
}

TEST_F(Grid, CheckBoxClicksTickSeveralAnswersAndRemoveTicks)
{
    startInGrid(ThreeQuestions);
    clickCheckBox(2, 1);
    EXPECT_EQ(marks(1), (std::vector<int>{2, 4}));
    clickCheckBox(2, 1); // a click on a tick removes it
    EXPECT_EQ(marks(1), std::vector<int>{4});
    clickCheckBox(1, 1);
    EXPECT_EQ(marks(1), (std::vector<int>{1, 4}));
    // The box of an empty answer takes no tick and leaves the row's mark.
    ASSERT_EQ(marks(2), std::vector<int>{3});
    clickCheckBox(2, 2);
    EXPECT_EQ(marks(2), std::vector<int>{3});
    EXPECT_TRUE(table().isCheckBox(2, 2));
    EXPECT_EQ(marks(1), (std::vector<int>{1, 4})); // other rows untouched
    // Saved: the first mark on the right-answer line, both after the "*".
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&saveButton(*form), Qt::LeftButton);
    const QByteArray saved = testsupport::readBytes(path(QStringLiteral("fragen.txt")));
    EXPECT_TRUE(saved.startsWith("V1.10\r\nQuiz\r\nF1\r\n1\r\na\r\nb\r\nc\r\nd\r\n*\trichtig=1,4\r\n"))
        << saved.toStdString();
}

TEST_F(Grid, PastedLinesBecomeOneLine)
{
    Window &f = startInGrid({});
    focusCell(1, 1);
    QTest::keyClick(&grid(), Qt::Key_F2);
    QLineEdit *editor = editorOf(1, 1);
    ASSERT_TRUE(editor);
    QGuiApplication::clipboard()->setText(QStringLiteral("Zeile eins\r\nZeile zwei\n"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    guitest::settle();
    // Both lines stay, each line break a blank.
    EXPECT_EQ(table().cellText(1, 1), QStringLiteral("Zeile eins  Zeile zwei "));

    EXPECT_TRUE(gridModel(f).setData(cell(2, 1), QStringLiteral("a\nb"), Qt::EditRole));
    EXPECT_EQ(table().cellText(2, 1), QStringLiteral("a b"));
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&saveButton(f), Qt::LeftButton);
    const QByteArray saved = testsupport::readBytes(path(QStringLiteral("fragen.txt")));
    EXPECT_EQ(saved.count("\r\n"), saved.count('\n'));
    EXPECT_TRUE(saved.contains("\r\na b\r\n"));
}
