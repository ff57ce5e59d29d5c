// The program without a mouse and with a screen reader: the keys of the
// three main buttons, the colour pickers driven by keys, the spin boxes
// holding typed values at their limits, and the accessibility tree.
#include "GuiTestSupport.h"

#include "app/ColorPicker.h"
#include "settings/Colors.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;

// Fixture for the keyboard tests. Key events and focus depend on an active window, so the helpers
// wait for activation and focus instead of assuming them.
class KeyboardAccess : public GuiTest {
protected:
    // Question files a test needs have to be written before this call, as the window reads them
    // when it starts.
    Window &startActive(const char *pageName)
    {
        Window &f = start();
        guitest::showPage(f, pageName);
        f.activateWindow();
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        guitest::settle();
        return f;
    }
    static void focus(QWidget *w)
    {
        // The reason is the one a real Tab key gives; a line edit selects its whole text for it.
        w->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(guitest::waitUntil([w] { return w->hasFocus(); }));
    }
};

TEST_F(KeyboardAccess, MainButtonsHaveTheirKeys)
{
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
    Window &f = startActive("questionsPage");
    // The upload button is enabled only while this box is ticked, and a disabled button would not
    // react to its key.
    setTicked(useServerBox(f), true);
    // Two answers for three keys: the upload stops before it gets as far as a box.
    boxes.preset({BoxAnswer::Ok, BoxAnswer::Ok}); // the messages of saving and generating
    const struct {
        QPushButton *button;
        Qt::Key key;
        const char *toolTip;
    } cases[] = {{&saveButton(f), Qt::Key_S, "Fragen speichern (Strg+S)"},
                 {&generateButton(f), Qt::Key_E, "PHP-Quiz erstellen (Strg+E)"},
                 {&publishButton(f), Qt::Key_U, "Auf Server übertragen (Strg+U)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.toolTip);
        EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.toolTip));
        // A new spy in each round, so the count starts at 0 for the button concerned.
        QSignalSpy clicked(c.button, &QPushButton::clicked);
        f.activateWindow(); // the box before took the activation
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        focus(&questionGrid(f)); // from the grid, where the focus mostly is
        // The key goes to the grid and not to the button, which shows that it works wherever the
        // focus is in the window.
        QTest::keyClick(&questionGrid(f), c.key, Qt::ControlModifier);
        // The button shows itself pressed for a moment, then clicks.
        EXPECT_TRUE(guitest::waitUntil([&] { return clicked.count() == 1; }));
    }
    // Saving and generating showed their messages (the FTP server field is
    // blank, so the upload did not start).
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(QStringLiteral("fragen.txt erfolgreich gespeichert.")));
    EXPECT_TRUE(testsupport::exists(path(QStringLiteral("quiz.inc"))));
    // With FTP off, Ctrl+U does nothing.
    setTicked(useServerBox(f), false);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QSignalSpy upload(&publishButton(f), &QPushButton::clicked);
    QTest::keyClick(&questionGrid(f), Qt::Key_U, Qt::ControlModifier);
    // There is no event to wait for when nothing should happen, so a fixed time passes, longer
    // than the button would stay pressed before its click.
    QTest::qWait(300);
    EXPECT_EQ(upload.count(), 0);
}

TEST_F(KeyboardAccess, ColourPickerOpensAndChoosesWithKeys)
{
    Window &f = startActive("settingsPage");
    ColorPicker *picker = &control<ColorPicker>(f, "titleColor"); // black: "Automatisch"
    QSignalSpy changed(picker, &ColorPicker::colorChanged);
    // A negative highlightedEntry() means that the list is closed. Waiting for 0 or more makes
    // sure that the next key meets an open list.
    const auto open = [&](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        focus(picker);
        QTest::keyClick(picker, key, mods);
        EXPECT_TRUE(guitest::waitUntil([&] { return picker->highlightedEntry() >= 0; })) << "not opened";
    };
    const auto press = [&](Qt::Key key) {
        // Fetched anew for each key, because the drop-down is there only while the list is open. A
        // failed ASSERT ends this lambda, not the test.
        QWidget *target = picker->dropDown();
        ASSERT_TRUE(target);
        QTest::keyClick(target, key);
    };

    open(Qt::Key_Space);
    EXPECT_EQ(picker->highlightedEntry(), ColorPickerEntries::Automatic);
    press(Qt::Key_Down);  // first colour
    press(Qt::Key_Right); // second
    press(Qt::Key_Right); // third
    press(Qt::Key_Down);  // third of the second row
    // The colours are numbered from 1 in rows of eight, so the third of the second row is 3 + 8 =
    // 11.
    EXPECT_EQ(picker->highlightedEntry(), 11);
    press(Qt::Key_Return);
    EXPECT_TRUE(guitest::waitUntil([&] { return picker->highlightedEntry() < 0; })) << "closed on the choice";
    // Entry 11 is index 10 of the colours, since the entries count from 1 and the array from 0.
    EXPECT_EQ(picker->color(), presetColors()[10]);
    // The focus has to come back from the closed list, or the next key would go nowhere.
    EXPECT_TRUE(picker->hasFocus());

    // Alt+Down opens on the chosen entry; Escape closes without a change.
    open(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(picker->highlightedEntry(), 11);
    // Moves the highlight away from the chosen entry first, so that Escape has something to
    // discard.
    press(Qt::Key_Left);
    press(Qt::Key_Escape);
    EXPECT_TRUE(guitest::waitUntil([&] { return picker->highlightedEntry() < 0; }));
    EXPECT_EQ(picker->color(), presetColors()[10]);

    // Enter opens; Up from the first row reaches "Automatisch", End
    // "Weitere Farben…", and the edges hold.
    open(Qt::Key_Return);
    press(Qt::Key_Up);
    // Starting on entry 11, the first Up goes to 3 and the second leaves the colours at the top.
    press(Qt::Key_Up);
    EXPECT_EQ(picker->highlightedEntry(), ColorPickerEntries::Automatic);
    press(Qt::Key_Left);
    EXPECT_EQ(picker->highlightedEntry(), ColorPickerEntries::Automatic);
    press(Qt::Key_End);
    EXPECT_EQ(picker->highlightedEntry(), ColorPickerEntries::MoreColors);
    press(Qt::Key_Down);
    EXPECT_EQ(picker->highlightedEntry(), ColorPickerEntries::MoreColors);
    // Up from the last entry lands on the first colour of the fifth row: 4 * 8 + 1 = 33, which is
    // index 32 below.
    press(Qt::Key_Up);
    press(Qt::Key_Space); // the 33rd colour
    EXPECT_TRUE(guitest::waitUntil([&] { return picker->highlightedEntry() < 0; }));
    EXPECT_EQ(picker->color(), presetColors()[32]);
    // Two choices were made, entries 11 and 33. Opening, moving and Escape report no change.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(KeyboardAccess, SpinBoxesHoldTypedValuesAtTheirLimits)
{
    Window &f = startActive("settingsPage");
    const struct {
        QSpinBox *spin;
        const char *typed;
        int expected;
    } cases[] = {
        {&control<QSpinBox>(f, "pageWidthBox"), "1000", 900},  {&control<QSpinBox>(f, "pageWidthBox"), "150", 200},
        {&control<QSpinBox>(f, "pageWidthBox"), "555", 555},   {&control<QSpinBox>(f, "titleSizeBox"), "99", 60},
        {&control<QSpinBox>(f, "questionSizeBox"), "1", 3},    {&control<QSpinBox>(f, "questionPaddingBox"), "12", 10},
        {&control<QSpinBox>(f, "questionPaddingBox"), "-3", 0}};
    // The cases cover values above the limit, below it and within it. "1000" becomes 900, "150"
    // becomes 200 and "555" stays.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        focus(c.spin);
        c.spin->selectAll();
        QTest::keyClicks(c.spin, QString::fromUtf8(c.typed));
        // A plain QSpinBox refuses the keystroke that passes its maximum, which would turn "1000"
        // into "100". Here the text stays as typed until Enter brings it to the limit.
        EXPECT_EQ(c.spin->text(), QString::fromUtf8(c.typed)) << "every keystroke stays while typing";
        QTest::keyClick(c.spin, Qt::Key_Return);
        EXPECT_EQ(c.spin->value(), c.expected);
        EXPECT_EQ(c.spin->text(), QString::number(c.expected));
    }
    // Leaving the box holds the value as Enter does.
    focus(&control<QSpinBox>(f, "titleSizeBox"));
    control<QSpinBox>(f, "titleSizeBox").selectAll();
    QTest::keyClicks(&control<QSpinBox>(f, "titleSizeBox"), QStringLiteral("70"));
    // Moving the focus on ends the typing in the first box, and 70 is brought down to its maximum
    // of 60.
    focus(&control<QSpinBox>(f, "headerSizeBox"));
    EXPECT_EQ(control<QSpinBox>(f, "titleSizeBox").value(), 60);
    // Letters are still refused.
    control<QSpinBox>(f, "headerSizeBox").selectAll();
    // The "x" is dropped while the digits around it are taken, which leaves "12".
    QTest::keyClicks(&control<QSpinBox>(f, "headerSizeBox"), QStringLiteral("1x2"));
    EXPECT_EQ(control<QSpinBox>(f, "headerSizeBox").text(), QStringLiteral("12"));
}

namespace {

// Walks the accessibility tree below an interface.
void walk(QAccessibleInterface *iface, const std::function<void(QAccessibleInterface *)> &visit, int depth = 0)
{
    // A child can be null, and the depth is bounded so that a tree that leads back into itself
    // still ends.
    if (!iface || depth > 40)
        return;
    visit(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), visit, depth + 1);
}

} // namespace

TEST_F(KeyboardAccess, AccessibilityTreeNamesEveryControl)
{
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
    Window &f = startActive("questionsPage");
    // Switched on by hand, since no screen reader is running during a test to ask for it.
    QAccessible::setActive(true);
    const QList<QAccessible::Role> controls{QAccessible::EditableText, QAccessible::SpinBox,     QAccessible::CheckBox,
                                           QAccessible::PushButton,   QAccessible::ButtonMenu,  QAccessible::Table,
                                           QAccessible::ComboBox,     QAccessible::RadioButton, QAccessible::Link};
    QStringList names;
    int seen = 0;
    // Each walk starts at the window, and controls on hidden pages are passed over, so every page
    // has to be shown in turn. A control visible on several pages is counted each time.
    for (const char *pageName : {"questionsPage", "settingsPage", "helpPage"}) {
        showPage(f, pageName);
        guitest::settle();
        walk(QAccessible::queryAccessibleInterface(&f), [&](QAccessibleInterface *i) {
            if (!i->isValid() || i->state().invisible)
                return;
            // The role is not enough: anything that can be edited or take the focus is met by the
            // user and needs a name too.
            const bool control = controls.contains(i->role()) || i->state().editable || i->state().focusable;
            // Cells, headers and tabs can take the focus as well but are not controls of their
            // own; the cells are looked at further down.
            if (!control || i->role() == QAccessible::Cell || i->role() == QAccessible::ColumnHeader
                || i->role() == QAccessible::PageTab || i->role() == QAccessible::PageTabList)
                return;
            ++seen;
            const QString name = i->text(QAccessible::Name).trimmed();
            QObject *o = i->object();
            EXPECT_FALSE(name.isEmpty()) << "no name: role " << int(i->role()) << " "
                                         << (o ? o->metaObject()->className() : "") << " "
                                         << (o ? o->objectName().toStdString() : "");
            names << name;
        });
    }
    // Without a lower bound the test would also pass if the walk found nothing at all.
    EXPECT_GE(seen, 25) << "the walk reached the controls";
    // Each field has a name of its own, not its group's caption.
    for (const char *n : {"Quiztitel", "Fragenliste", "PHP-Verzeichnis", "FTP-Server:", "Passwort:",
                          "Hintergrundfarbe der Seite", "Größe des Titels", "Farbe der Fragen", "Abstand der Fragen",
                          "Fragen speichern", "Verzeichnis auswählen"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
    EXPECT_FALSE(names.contains(QStringLiteral("Programmeinstellungen")));

    // The grid's cells say their column and whether they are the right answer.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&questionGrid(f));
    ASSERT_TRUE(table && table->tableInterface());
    // Rows and columns count from 0 without the headers, so (0, 2) is the second answer of the
    // first question. A missing cell gives an empty name, which fails the comparison.
    const auto cellName = [&](int row, int col) {
        QAccessibleInterface *c = table->tableInterface()->cellAt(row, col);
        return c ? c->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(cellName(0, 0), QStringLiteral("Frage: Hauptstadt von Frankreich?"));
    EXPECT_EQ(cellName(0, 1), QStringLiteral("Antwort a): Berlin, nicht markiert"));
    EXPECT_EQ(cellName(0, 2), QStringLiteral("Antwort b): Paris, richtige Antwort"));
    // An empty cell has to say so, or it would sound like a cell that was not read.
    EXPECT_EQ(cellName(1, 4), QStringLiteral("Antwort d): leer"));
}

TEST_F(KeyboardAccess, TabOrderFollowsTheLayout)
{
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
    Window &f = startActive("questionsPage");
    // The focused control's name (a spin box's inner edit counts as the box).
    const auto focused = [] {
        // Climbs from the focused widget to the nearest ancestor with a name; the result is empty
        // if nothing has the focus.
        QWidget *w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    };
    // The key goes to whatever holds the focus at that moment, so repeated calls walk along the
    // chain.
    const auto tab = [&](Qt::Key key = Qt::Key_Tab) {
        QTest::keyClick(QApplication::focusWidget(), key);
        return focused();
    };

    // Questions: the title, the grid, out of the grid after its last cell
    // (no row is appended), to the buttons that act on the grid, import and
    // export last; Shift+Tab goes back.
    focus(&titleEdit(f));
    EXPECT_EQ(tab(), QStringLiteral("questionGrid"));
    // The last cell of the first row: the next Tab goes to the start of the second row and stays
    // in the grid.
    questionGrid(f).setCurrentIndex(gridModel(f).index(0, 4));
    EXPECT_EQ(tab(), QStringLiteral("questionGrid")) << "Tab moves on within the grid";
    EXPECT_EQ(questionGrid(f).currentIndex(), gridModel(f).index(1, 0));
    questionGrid(f).setCurrentIndex(gridModel(f).index(1, 4));
    QStringList questionsOrder;
    // Seven presses for seven buttons; the first one leaves the grid from its last cell.
    for (int i = 0; i < 7; ++i)
        questionsOrder << tab();
    EXPECT_EQ(questionsOrder, (QStringList{"insertRowButton", "deleteRowButton", "rowUpButton", "rowDownButton",
                                           "detailsButton", "importButton", "exportButton"}));
    EXPECT_EQ(gridModel(f).rowCount(), 2);
    focus(&control<QPushButton>(f, "insertRowButton"));
    EXPECT_EQ(tab(Qt::Key_Backtab), QStringLiteral("questionGrid"));

    // Settings: down the program group, then the quiz group column by column.
    showPage(f, "settingsPage");
    // Tab passes over disabled fields, so the server fields have to be enabled to appear in the
    // order.
    setTicked(useServerBox(f), true);
    focus(&control<QLineEdit>(f, "outputDirectoryEdit"));
    QStringList order{focused()};
    // The starting field and 18 presses give the 19 names compared below.
    for (int i = 0; i < 18; ++i)
        order << tab();
    EXPECT_EQ(order, (QStringList{"outputDirectoryEdit", "chooseDirectoryButton", "onlyIncFilesBox", "useServerBox",
                                  "serverEdit", "serverPathEdit", "userEdit", "passwordEdit", "protocolBox", "portEdit",
                                  "pageBackgroundColor", "pageWidthBox", "headerColor", "headerSizeBox", "titleColor",
                                  "titleSizeBox", "questionColor", "questionSizeBox", "questionPaddingBox"}));

}

// The text of a cell: in its editor while one is open.
static QString cellOrEditorText(Window &f, int modelRow, int column)
{
    // While an editor is open its text has not reached the table yet, so the editor is asked
    // first. The table's rows are one higher than the model's.
    const QModelIndex at = gridModel(f).index(modelRow, column);
    if (auto *editor = qobject_cast<QLineEdit *>(questionGrid(f).indexWidget(at)))
        return editor->text();
    return gridModel(f).table().cellText(column, modelRow + 1);
}

TEST_F(KeyboardAccess, MainKeysNeverEditAFieldEvenWhenTheirButtonIsGrey)
{
    // The first start: "Auf Server übertragen" is grey.
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
    Window &f = startActive("questionsPage");
    ASSERT_FALSE(publishButton(f).isEnabled());
    const QString typed = QStringLiteral("Getippt und noch nicht verlassen");
    const struct {
        Qt::Key key;
        std::vector<BoxAnswer> boxes; // the messages of saving and generating
    } keys[] = {{Qt::Key_U, {}}, {Qt::Key_E, {BoxAnswer::Ok}}, {Qt::Key_S, {BoxAnswer::Ok}}};
    // Six runs: the three keys in the title field, then in an open cell. Line edits have meanings
    // of their own for some of these keys; on X11 Ctrl+U deletes the whole line.
    for (const bool inCell : {false, true}) {
        for (const auto &k : keys) {
            SCOPED_TRACE(std::string(inCell ? "cell " : "title ") + char(k.key));
            // Cleared in each run, because the number of boxes is compared with what this one key
            // should show.
            boxes.clear();
            for (BoxAnswer a : k.boxes)
                boxes.preset({a});
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            QLineEdit *field = &titleEdit(f);
            if (inCell) {
                QuestionGridView &grid = questionGrid(f);
                focus(&grid);
                grid.setCurrentIndex(gridModel(f).index(1, 0));
                grid.edit(grid.currentIndex());
                // The text is typed into the editor itself, so the test waits until the cell has
                // one.
                ASSERT_TRUE(guitest::waitUntil([&] { return grid.indexWidget(grid.currentIndex()) != nullptr; }));
                field = qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
                ASSERT_TRUE(field);
            }
            focus(field);
            typeInto(*field, typed);
            // The cursor stands at the end with nothing selected, so a key that deletes backwards
            // would have the whole text to remove.
            field->setCursorPosition(int(typed.size()));
            QTest::keyClick(field, k.key, Qt::ControlModifier);
            // The button shows itself pressed for a moment, then clicks.
            EXPECT_TRUE(guitest::waitUntil([&] { return boxes.shown().size() == k.boxes.size(); }));
            guitest::settle();
            // Saving may close the editor and put the text into the table, or leave it open.
            // Either way the text must still be there.
            const QString kept = inCell ? cellOrEditorText(f, 1, 0) : titleEdit(f).text();
            EXPECT_EQ(kept, typed);
            if (k.key == Qt::Key_U) {
                // The grey button cannot react, so the status line has to say what to switch on.
                EXPECT_TRUE(control<QLabel>(f, "statusLine").text().contains(
                    QStringLiteral("„Quiz auch auf FTP-Server speichern“ einschalten")))
                    << control<QLabel>(f, "statusLine").text().toStdString();
            }
        }
    }
}

TEST_F(KeyboardAccess, TypingOnAfterTabNeverPressesAButtonOfTheGrid)
{
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
    Window &f = startActive("questionsPage");
    QuestionGridView &grid = questionGrid(f);
    QuestionGridModel &model = gridModel(f);

    // From the title, Tab goes into the grid: the space typed next starts
    // typing in the cell instead of opening the import dialog.
    focus(&titleEdit(f));
    QTest::keyClick(&titleEdit(f), Qt::Key_Tab);
    ASSERT_TRUE(grid.hasFocus()) << QApplication::focusWidget()->objectName().toStdString();

    // After the last cell, Tab leaves the grid; the teacher typing on
    // inserts no row, neither with letters nor with spaces.
    grid.setCurrentIndex(model.index(model.rowCount() - 1, model.columnCount() - 1));
    grid.edit(grid.currentIndex());
    ASSERT_TRUE(guitest::waitUntil([&] { return grid.indexWidget(grid.currentIndex()) != nullptr; }));
    auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("Rom"));
    QTest::keyClick(editor, Qt::Key_Tab);
    // The editor lies inside the grid, so both have to be ruled out: the grid itself and anything
    // within it.
    ASSERT_TRUE(guitest::waitUntil([&] { return !grid.isAncestorOf(QApplication::focusWidget()) && !grid.hasFocus(); }));
    // Whatever took the focus gets the text. A space presses an ordinary push button, so the
    // blanks in the sentence are the real trial.
    QWidget *landed = QApplication::focusWidget();
    QTest::keyClicks(landed, QStringLiteral("ist schon da "));
    QTest::keyClick(landed, Qt::Key_Space);
    guitest::settle();
    EXPECT_EQ(model.rowCount(), 2) << "typing on after Tab added rows";
    // The text typed before Tab has been taken over; table row 2 is the last of the two questions.
    EXPECT_EQ(model.table().cellText(model.columnCount() - 1, 2), QStringLiteral("Rom"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(boxes.shown().empty());
    // The buttons still work from the keyboard, with Enter.
    focus(&control<QPushButton>(f, "insertRowButton"));
    // Enter has to press the button, as the space bar is not meant to here.
    QTest::keyClick(&control<QPushButton>(f, "insertRowButton"), Qt::Key_Return);
    EXPECT_TRUE(guitest::waitUntil([&] { return model.rowCount() == 3; }));
}

TEST_F(KeyboardAccess, EnterOrDownOnTheLastRowAppendsARowWhenItHasText)
{
    // The flags say how the grid is prepared and what has to follow. When neither appends nor
    // editsAfter is set, the editor is closed and the number of rows stays the same.
    const struct {
        const char *name;
        bool emptyRow; // an empty row is inserted at the end first
        bool firstRow; // the key goes to the first row instead of the last
        bool editing;  // the key goes to the open editor, after typing
        Qt::Key key;
        const char *typed;
        bool appends;
        bool editsAfter; // an editor is open on the same cell afterwards
    } cases[] = {
        {"Down on a cell with text", false, false, false, Qt::Key_Down, "", true, false},
        {"Down on an empty row", true, false, false, Qt::Key_Down, "", false, false},
        {"Down while typing", true, false, true, Qt::Key_Down, "Neu", true, false},
        {"Down after typing blanks", true, false, true, Qt::Key_Down, "  ", false, false},
        {"Down on the first row", false, true, false, Qt::Key_Down, "", false, false},
        {"Enter on a cell with text", false, false, false, Qt::Key_Return, "", true, false},
        {"Enter on an empty row", true, false, false, Qt::Key_Return, "", false, true},
        {"Enter while typing", true, false, true, Qt::Key_Return, "Neu", true, false},
        {"Enter of the number block while typing", true, false, true, Qt::Key_Enter, "Neu", true, false},
        {"Enter after typing blanks", true, false, true, Qt::Key_Return, "  ", false, false},
        {"Enter on the first row", false, true, false, Qt::Key_Return, "", false, true},
        {"Enter while typing in the first row", false, true, true, Qt::Key_Return, "Neu", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir work;
        // Each case gets a folder and a window of its own, so rows added by one do not reach the
        // next. The folder is made current before the start, as the window reads its question file
        // from there.
        ASSERT_TRUE(QDir::setCurrent(work.path()));
        testsupport::writeBytes(work.file(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
        Window &f = startActive("questionsPage");
        QuestionGridView &grid = questionGrid(f);
        QuestionGridModel &model = gridModel(f);
        focus(&grid);
        // Typed into the question (an answer typed would give the row the
        // question "Frage?").
        grid.setCurrentIndex(model.index(model.rowCount() - 1, 0));
        if (c.emptyRow) {
            // The Insert key adds the empty row below the last one, so the current cell has to be
            // moved down to it.
            QTest::keyClick(&grid, Qt::Key_Insert);
            grid.setCurrentIndex(model.index(model.rowCount() - 1, 0));
        }
        if (c.firstRow)
            grid.setCurrentIndex(model.index(0, 0));
        // Stays good after an append, since the new row comes below it and no other row moves.
        const QModelIndex at = grid.currentIndex();
        // Counted after the preparation, so that only the key's effect is measured: "Down while
        // typing" has 3 rows here and 4 afterwards.
        const int rows = model.rowCount();
        QWidget *target = &grid;
        if (c.editing) {
            grid.edit(grid.currentIndex());
            ASSERT_TRUE(guitest::waitUntil([&] { return grid.indexWidget(grid.currentIndex()) != nullptr; }));
            auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
            ASSERT_TRUE(editor);
            editor->clear();
            QTest::keyClicks(editor, QString::fromUtf8(c.typed));
            target = editor;
        }
        QTest::keyClick(target, c.key);
        if (c.appends) {
            EXPECT_TRUE(guitest::waitUntil([&] { return model.rowCount() == rows + 1; }));
            // Rows count from 0, so the old number of rows is the index of the new one.
            EXPECT_EQ(grid.currentIndex(), model.index(rows, 0)) << "the new row is typed from its question on";
            EXPECT_EQ(grid.indexWidget(grid.currentIndex()), nullptr);
            EXPECT_TRUE(grid.hasFocus());
        } else if (c.editsAfter) {
            EXPECT_TRUE(guitest::waitUntil([&] { return grid.indexWidget(at) != nullptr; }));
            EXPECT_EQ(model.rowCount(), rows);
        } else {
            // No editor may be left open; settle() then gives a late append the chance to show
            // itself before the rows are counted.
            EXPECT_TRUE(guitest::waitUntil([&] { return grid.indexWidget(at) == nullptr; }));
            guitest::settle();
            EXPECT_EQ(model.rowCount(), rows);
        }
        if (c.editing) {
            // Blanks are kept as typed, although a row with nothing else counts as empty and gets
            // no new row below it.
            EXPECT_EQ(model.table().cellText(0, at.row() + 1), QString::fromUtf8(c.typed)) << "the typed text counts";
        }
        EXPECT_TRUE(boxes.shown().empty());
        // The window goes and the current folder is set back before the temporary folder is
        // removed at the end of the round; some systems cannot remove a folder in use.
        form.reset();
        QDir::setCurrent(dir.path());
    }
}
