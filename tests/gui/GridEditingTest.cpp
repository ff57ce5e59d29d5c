// Editing comfort of the question grid: moving rows, undo and redo of every
// kind of change, the clipboard, the row buttons and the context menu, the
// column widths and the tool tips of long texts.
#include "GuiTestSupport.h"
#include "support/FtpTestServer.h" // prints QString and QStringList

#include "app/GridHistory.h"
#include "app/GridRowBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUndoStack>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;

namespace {

const QByteArray ThreeQuestions = "V1.00\r\nQuiz\r\n"
                                  "F1\r\n4\r\na\r\nb\r\nc\r\nd\r\n*\r\n"
                                  "F2\r\n3\r\nx\r\n\r\nz\r\n*\r\n"
                                  "F3\r\n0\r\n*\r\n";

// Everything the user can see of the quiz: the title and every cell with
// its check box and mark ("text", "text[ ]", "text[x]").
QStringList snapshot(const Window &f)
{
    QStringList s{QStringLiteral("Titel: ") + titleEdit(f).text()};
    const QuestionTable &t = gridModel(f).table();
    for (int r = 1; r < t.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < t.columnCount(); ++c) {
            const GridCell &cell = t.cell(c, r);
            row << cell.text + (cell.hasCheckBox ? (cell.checked ? "[x]" : "[ ]") : "");
        }
        s << row.join(QLatin1Char('|'));
    }
    return s;
}

} // namespace

class GridEditing : public guitest::GridWindowTest {
protected:
    // A key typed into the grid; the window is made active again first (a
    // message box shown before took the activation, and on the test
    // platform nothing gives it back).
    void key(int k, Qt::KeyboardModifiers mods = {})
    {
        if (!form->isActiveWindow()) {
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        }
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key(k), mods);
        guitest::settle();
    }
    void selectBlock(int left, int top, int right, int bottom)
    {
        grid().setCurrentIndex(cell(left, top));
        grid().selectionModel()->select(QItemSelection(cell(left, top), cell(right, bottom)),
                                        QItemSelectionModel::ClearAndSelect);
    }
};

TEST_F(GridEditing, RowsMoveWithTheirTextsAndMarksAndTheFocus)
{
    Window &f = startInGrid(ThreeQuestions);
    focusCell(2, 1);
    QTest::mouseClick(&control<QPushButton>(f, "rowDownButton"), Qt::LeftButton);
    EXPECT_EQ(questions(), (QStringList{"F2", "F1", "F3"}));
    EXPECT_EQ(snapshot(f)[2], QStringLiteral("F1|a[ ]|b[ ]|c[ ]|d[x]"));
    EXPECT_EQ(grid().currentIndex(), cell(2, 2));
    EXPECT_TRUE(grid().hasFocus()) << "the button leaves the focus in the grid";

    QTest::mouseClick(&control<QPushButton>(f, "rowDownButton"), Qt::LeftButton);
    QTest::mouseClick(&control<QPushButton>(f, "rowDownButton"), Qt::LeftButton); // at the bottom: nothing
    EXPECT_EQ(questions(), (QStringList{"F2", "F3", "F1"}));
    EXPECT_EQ(grid().currentIndex(), cell(2, 3));

    focusCell(0, 1);
    QTest::mouseClick(&control<QPushButton>(f, "rowUpButton"), Qt::LeftButton); // at the top: nothing
    EXPECT_EQ(questions(), (QStringList{"F2", "F3", "F1"}));
    EXPECT_EQ(gridHistory(f).stack()->count(), 2);
    EXPECT_EQ(table().rowCount(), 4) << "moving adds or deletes no row";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(GridEditing, UndoAndRedoEveryKindOfChange)
{
    Window &f = startInGrid(ThreeQuestions);
    const auto moveDown = [&] { QTest::mouseClick(&control<QPushButton>(f, "rowDownButton"), Qt::LeftButton); };
    struct Step {
        const char *name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"typed text", [&] { typeIntoCell(2, 2, QStringLiteral("Antwort")); }}, // not the last row: Enter appends there
        {"typed question", [&] { typeIntoCell(0, 2, QStringLiteral("Neue Frage")); }},
        {"mark", [&] { clickCheckBox(1, 2); }},
        {"inserted row",
         [&] {
             focusCell(0, 1);
             key(Qt::Key_Insert);
         }},
        {"deleted row",
         [&] {
             boxes.preset({BoxAnswer::Yes});
             focusCell(0, 3);
             key(Qt::Key_Delete);
         }},
        {"moved row",
         [&] {
             focusCell(1, 1);
             moveDown();
         }},
        {"pasted cells",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("P1\tp\tq\t\t\tb\nP2\tr\n"));
             focusCell(0, 2);
             boxes.preset({BoxAnswer::Ok}); // how many rows came
             key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"cut cells",
         [&] {
             selectBlock(1, 2, 2, 2);
             key(Qt::Key_X, Qt::ControlModifier);
         }},
        {"title",
         [&] {
             titleEdit(f).setFocus();
             titleEdit(f).selectAll();
             QTest::keyClicks(&titleEdit(f), QStringLiteral("Neuer Titel"));
             grid().setFocus(); // leaving the edit makes it the title
             guitest::settle();
         }},
    };
    std::vector<QStringList> states{snapshot(f)};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_NE(snapshot(f), states.back()) << "the step changed nothing";
        states.push_back(snapshot(f));
        if (std::string(s.name) == "deleted row") {
            // Saving keeps the history.
            boxes.preset({BoxAnswer::Ok});
            QTest::mouseClick(&saveButton(f), Qt::LeftButton);
        }
    }
    EXPECT_EQ(savedTitle(), "Neuer Titel");
    const int steps_ = int(std::size(steps));
    EXPECT_EQ(gridHistory(f).stack()->count(), steps_) << "one step per change, the paste and the cut included";

    // Ctrl+Z back to the start, one change at a time.
    for (int i = steps_ - 1; i >= 0; --i) {
        SCOPED_TRACE(steps[i].name);
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(snapshot(f), states[size_t(i)]);
    }
    EXPECT_EQ(savedTitle(), "Quiz");
    EXPECT_FALSE(gridHistory(f).undoAction()->isEnabled());
    // Forward again, with both redo keys.
    for (int i = 1; i <= steps_; ++i) {
        SCOPED_TRACE(steps[i - 1].name);
        if (i % 2)
            key(Qt::Key_Y, Qt::ControlModifier);
        else
            key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(snapshot(f), states[size_t(i)]) << i;
    }
    EXPECT_EQ(savedTitle(), "Neuer Titel");
    // What is saved is what is shown.
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&saveButton(f), Qt::LeftButton);
    EXPECT_TRUE(testsupport::readBytes(path(QStringLiteral("fragen.txt"))).contains("Neuer Titel\r\nP1\r\n"));
}

TEST_F(GridEditing, CopyAndPasteABlockOfCells)
{
    Window &f = startInGrid(ThreeQuestions);
    // A block copies tab-separated, row by row.
    selectBlock(1, 1, 2, 2);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb\nx\t\n"));
    // One cell copies its text alone.
    selectBlock(0, 3, 0, 3);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("F3"));

    // One text pastes into the focused cell without opening the editor,
    // and the edit rules run as after typing.
    focusCell(2, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("Wien"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid().indexWidget(cell(2, 3)), nullptr) << "no editor opened";
    EXPECT_EQ(QApplication::focusWidget(), &grid());
    EXPECT_EQ(snapshot(f)[3], QStringLiteral("F3||Wien[ ]||"));

    // Lines from a spreadsheet: question, answers, right answer; a quoted
    // field with a line break; rows are added as needed.
    QGuiApplication::clipboard()->setText(QStringLiteral("Hauptstadt von Frankreich?\tBerlin\tParis\tRom\t\tb\r\n"
                                                         "\"Zwei\nZeilen\"\tja\tnein\t\t\t1\r\n"
                                                         "Ohne Markierung\tx\r\n"));
    focusCell(0, 2);
    boxes.preset({BoxAnswer::Ok});
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        QStringLiteral("3 Zeilen eingefügt, davon 1 ohne richtige Antwort: Zeile 4.")))
        << boxes.shown()[0].text.toStdString();
    boxes.clear();
    const QStringList s = snapshot(f);
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[1], QStringLiteral("F1|a[ ]|b[ ]|c[ ]|d[x]"));
    EXPECT_EQ(s[2], QStringLiteral("Hauptstadt von Frankreich?|Berlin[ ]|Paris[x]|Rom[ ]|"));
    EXPECT_EQ(s[3], QStringLiteral("Zwei Zeilen|ja[x]|nein[ ]||"));
    EXPECT_EQ(s[4], QStringLiteral("Ohne Markierung|x[ ]|||"));
    // The pasted block is selected.
    EXPECT_EQ(grid().selectionModel()->selectedIndexes().size(), 3 * 5);
    EXPECT_EQ(grid().currentIndex(), cell(0, 2));
    EXPECT_EQ(gridHistory(f).stack()->count(), 2);
    // One undo takes the whole paste back, the added row too.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(questions(), (QStringList{"F1", "F2", "F3"}));
    EXPECT_EQ(snapshot(f)[3], QStringLiteral("F3||Wien[ ]||"));

    // Cutting empties the texts, never a row; a whole row leaves no
    // placeholder question behind.
    selectBlock(0, 1, 4, 1);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("F1\ta\tb\tc\td\n"));
    EXPECT_EQ(snapshot(f)[1], QStringLiteral("||||"));
    EXPECT_EQ(table().rowCount(), 4);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(GridEditing, RowButtonsDoWhatTheKeysDoAndTheDeleteButtonAsksInTheRealBox)
{
    Window &f = startInGrid(ThreeQuestions);
    EXPECT_TRUE(control<QLabel>(f, "gridHint").text().contains(QStringLiteral("Einfg")));
    EXPECT_TRUE(control<QLabel>(f, "gridHint").text().contains(QStringLiteral("Entf")));

    focusCell(1, 2);
    QTest::mouseClick(&control<QPushButton>(f, "insertRowButton"), Qt::LeftButton);
    EXPECT_EQ(questions(), (QStringList{"F1", "F2", "", "F3"}));
    EXPECT_EQ(grid().currentIndex(), cell(0, 3)) << "the new row is typed from its question on";

    // The delete button shows the real warning; "Nein" keeps the row, "Ja"
    // deletes it.
    setMessageBoxSeam({});
    QStringList seen;
    // The question box is not modal: it is found among the open windows.
    const auto answerWith = [&](const QString &button) {
        auto *timer = new QTimer(form.get());
        QObject::connect(timer, &QTimer::timeout, [&seen, button, timer] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (!box || !box->isVisible())
                    continue;
                timer->deleteLater();
                timer->stop();
                seen << box->windowTitle() + QLatin1Char('/') + box->text();
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == button)
                        b->click();
                return;
            }
        });
        timer->start(20);
    };
    answerWith(QStringLiteral("Nein"));
    QTest::mouseClick(&control<QPushButton>(f, "deleteRowButton"), Qt::LeftButton);
    EXPECT_EQ(questions(), (QStringList{"F1", "F2", "", "F3"}));
    answerWith(QStringLiteral("Ja"));
    QTest::mouseClick(&control<QPushButton>(f, "deleteRowButton"), Qt::LeftButton);
    EXPECT_EQ(questions(), (QStringList{"F1", "F2", "F3"}));
    EXPECT_EQ(seen, (QStringList(2, QStringLiteral("Warnung/Soll diese Zeile wirklich gelöscht werden?\n\n"
                                                   "Zeile 3: (ohne Frage)"))));
    EXPECT_EQ(grid().currentIndex(), cell(0, 3)) << "the column of the inserted row's focus";
}

TEST_F(GridEditing, ContextMenuOffersUndoClipboardAndRowActions)
{
    Window &f = startInGrid(ThreeQuestions);
    typeIntoCell(2, 1, QStringLiteral("neu"));
    QGuiApplication::clipboard()->setText(QStringLiteral("etwas"));
    QStringList entries;
    QTimer::singleShot(50, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                entries << a->text().section(QLatin1Char('\t'), 0, 0) + (a->isEnabled() ? "" : " (aus)");
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Nach oben"))
                a->trigger();
        menu->close();
    });
    const QRect r = grid().visualRect(cell(0, 2));
    QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), grid().viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(grid().viewport(), &event);
    guitest::settle();
    EXPECT_EQ(entries, (QStringList{"Rückgängig", "Wiederholen (aus)", "Ausschneiden", "Kopieren", "Einfügen",
                                    "Zeile einfügen", "Zeile löschen", "Nach oben", "Nach unten", "Details …"}));
    EXPECT_EQ(questions(), (QStringList{"F2", "F1", "F3"})) << "the menu acts on the row clicked";
    EXPECT_EQ(gridHistory(f).stack()->count(), 2);
}

TEST_F(GridEditing, QuestionColumnIsWidestAndDraggedWidthsAreKept)
{
    startInGrid(ThreeQuestions);
    const QHeaderView *header = grid().horizontalHeader();
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    int total = 0;
    for (int c = 0; c < 5; ++c)
        total += grid().columnWidth(c);
    EXPECT_EQ(total, grid().viewport()->width());
    for (int c = 1; c < 5; ++c)
        EXPECT_GT(grid().columnWidth(0), 2 * grid().columnWidth(c));
    EXPECT_EQ(grid().rowHeight(0), 30);
    EXPECT_FALSE(grid().columnSharesChangedByUser());

    // A header border dragged: the next column gives the room, the columns
    // still fill the width.
    const int answerA = grid().columnWidth(1);
    const int answerB = grid().columnWidth(2);
    grid().horizontalHeader()->resizeSection(1, answerA + 40);
    guitest::settle();
    EXPECT_NEAR(grid().columnWidth(1), answerA + 40, 1);
    EXPECT_NEAR(grid().columnWidth(2), answerB - 40, 1);
    total = 0;
    for (int c = 0; c < 5; ++c)
        total += grid().columnWidth(c);
    EXPECT_EQ(total, grid().viewport()->width());
    const QList<int> kept = grid().columnShares();

    ASSERT_TRUE(closeWindow());
    const QByteArray ini = testsupport::readBytes(path(QStringLiteral("Velbo.ini")));
    EXPECT_TRUE(ini.contains("Spaltenbreiten=")) << ini.toStdString();
    form.reset();
    startInGrid({});
    for (int c = 0; c < 5; ++c)
        EXPECT_NEAR(grid().columnWidth(c), kept[c], 2) << c;
    // Kept as read, without a further drag.
    ASSERT_TRUE(closeWindow());
    EXPECT_TRUE(testsupport::readBytes(path(QStringLiteral("Velbo.ini"))).contains("Spaltenbreiten="));
}

TEST_F(GridEditing, ALongTextShowsWholeAsToolTip)
{
    const QString longQuestion =
        QStringLiteral("Wie heißt die Hauptstadt des Landes, das im Norden an Dänemark grenzt?");
    startInGrid("V1.00\r\nT\r\n" + longQuestion.toLatin1() + "\r\n1\r\nBerlin\r\n*\r\n");
    EXPECT_EQ(grid().cellToolTip(cell(0, 1)), longQuestion);
    EXPECT_EQ(grid().cellToolTip(cell(1, 1)), QString()) << "a text that fits has no tool tip";
    EXPECT_EQ(grid().cellToolTip(cell(2, 1)), QString());
}
