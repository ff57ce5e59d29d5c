#pragma once
// Helpers of the desktop program's tests: answered message boxes, a fresh
// working directory per test, the main window started and closed there.
#include "app/ClickLabel.h"
#include "app/ColorPicker.h"
#include "app/ContrastWarningLabel.h"
#include "app/DirectoryChooser.h"
#include "app/GridHistory.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "app/QuestionGrid.h"
#include "app/QuizOptionsRow.h"
#include "app/WindowPlacement.h"
#include "app/WrapButton.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <source_location>
#include <stdexcept>
#include <string>
#include <vector>

namespace guitest {

// The window the tests start; one place to follow its class name.
using Window = velbo::MainWindow;

// Thrown after the failure is recorded, so that a test stops at a control
// that is not there instead of crashing on it.
class MissingControl : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The control with this object name below the window (or below any other
// object), of the type asked for. A missing one fails the test with its name
// and ends the test.
template <class T>
T &control(const QObject &window, const char *name, std::source_location where = std::source_location::current())
{
    if (T *found = window.findChild<T *>(QLatin1String(name)))
        return *found;
    const bool otherType = window.findChild<QObject *>(QLatin1String(name)) != nullptr;
    const std::string what = std::string("no ") + T::staticMetaObject.className() + " named \"" + name + "\" in " +
                             window.metaObject()->className() + " \"" + window.objectName().toStdString() + "\"" +
                             (otherType ? " (there is one of another type)" : "");
    ADD_FAILURE_AT(where.file_name(), int(where.line())) << what;
    throw MissingControl(what);
}

// The controls the tests use most.
inline velbo::QuestionGridView &questionGrid(const QObject &window,
                                             std::source_location where = std::source_location::current())
{
    return control<velbo::QuestionGridView>(window, "questionGrid", where);
}
inline velbo::QuestionGridModel &gridModel(const QObject &window,
                                           std::source_location where = std::source_location::current())
{
    auto *model = qobject_cast<velbo::QuestionGridModel *>(questionGrid(window, where).model());
    if (!model) {
        ADD_FAILURE_AT(where.file_name(), int(where.line())) << "the question grid has no QuestionGridModel";
        throw MissingControl("the question grid has no QuestionGridModel");
    }
    return *model;
}
inline velbo::GridHistory &gridHistory(const QObject &window,
                                       std::source_location where = std::source_location::current())
{
    return control<velbo::GridHistory>(window, "gridHistory", where);
}
inline QPushButton &saveButton(const QObject &window, std::source_location where = std::source_location::current())
{
    return control<QPushButton>(window, "saveButton", where);
}
inline QPushButton &generateButton(const QObject &window, std::source_location where = std::source_location::current())
{
    return control<QPushButton>(window, "generateButton", where);
}
inline velbo::WrapButton &publishButton(const QObject &window,
                                        std::source_location where = std::source_location::current())
{
    return control<velbo::WrapButton>(window, "publishButton", where);
}
inline QTabWidget &pageTabs(const QObject &window, std::source_location where = std::source_location::current())
{
    return control<QTabWidget>(window, "pageTabs", where);
}
inline QLineEdit &titleEdit(const QObject &window, std::source_location where = std::source_location::current())
{
    return control<QLineEdit>(window, "titleEdit", where);
}
inline QCheckBox &useServerBox(const QObject &window, std::source_location where = std::source_location::current())
{
    return control<QCheckBox>(window, "useServerBox", where);
}
inline velbo::QuizOptionsRow &quizOptionsRow(const QObject &window,
                                             std::source_location where = std::source_location::current())
{
    return control<velbo::QuizOptionsRow>(window, "quizOptionsRow", where);
}
inline velbo::ContrastWarningLabel &contrastWarning(const QObject &window,
                                                    std::source_location where = std::source_location::current())
{
    return control<velbo::ContrastWarningLabel>(window, "contrastWarning", where);
}
// The progress window of the publish run: a window of its own, owned by the
// main window.
inline QWidget &progressWindow(const QObject &window, std::source_location where = std::source_location::current())
{
    return control<QWidget>(window, "progressWindow", where);
}
// The page of the tab control with this object name.
inline QWidget &page(const QObject &window, const char *name,
                     std::source_location where = std::source_location::current())
{
    return control<QWidget>(window, name, where);
}

// The user clicks a control in its middle.
inline void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}
// A check box is clicked on its indicator.
inline void clickCheckBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}
// Types the text into the field as the user does, replacing what is there.
inline void typeInto(QLineEdit &edit, const QString &text)
{
    edit.selectAll();
    if (text.isEmpty() && edit.hasSelectedText())
        QTest::keyClick(&edit, Qt::Key_Delete);
    for (const char32_t c : text.toUcs4()) {
        const QString typed = QString::fromUcs4(&c, 1);
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key(typed.toUpper().at(0).unicode()), typed, Qt::NoModifier);
    }
    EXPECT_EQ(edit.text(), text) << "typed into " << edit.objectName().toStdString();
}
// Types the number into the spin box and ends the typing with Enter.
inline void typeInto(QSpinBox &spin, int value)
{
    spin.selectAll();
    QTest::keyClicks(&spin, QString::number(value));
    QTest::keyClick(&spin, Qt::Key_Return);
    EXPECT_EQ(spin.value(), value) << "typed into " << spin.objectName().toStdString();
}
// Pastes the text into the field with Ctrl+V (what cannot be typed: a tab).
inline void pasteInto(QLineEdit &edit, const QString &text)
{
    edit.setFocus();
    edit.selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    if (text.isEmpty() && edit.hasSelectedText())
        QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), text) << "pasted into " << edit.objectName().toStdString();
}
// Chooses an entry of the box with the keyboard, as from the first one.
inline void choose(QComboBox &box, int index)
{
    QTest::keyClick(&box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.currentIndex(), index) << "chosen in " << box.objectName().toStdString();
}
// Ticks the check box, or clears it, with a click where that changes it.
inline void setTicked(QCheckBox &box, bool on)
{
    if (box.isChecked() != on)
        box.click();
    EXPECT_EQ(box.isChecked(), on) << box.objectName().toStdString();
}
// The user clicks the tab of the page with this object name.
inline void showPage(QWidget &window, const char *name)
{
    QTabWidget &tabs = pageTabs(window);
    const int index = tabs.indexOf(&page(window, name));
    ASSERT_GE(index, 0) << name << " is no page of the tabs";
    QTabBar *bar = tabs.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    EXPECT_EQ(tabs.currentIndex(), index) << "the click on its tab did not show " << name;
}

// A question file of two questions, as the program writes it (Windows-1252).
inline const QByteArray TwoQuestions = "V1.00\r\n"
                                       "Hauptst\xE4" "dte\r\n"
                                       "Hauptstadt von Frankreich?\r\n2\r\nBerlin\r\nParis\r\nRom\r\n*\r\n"
                                       "Hauptstadt von Italien?\r\n1\r\nRom\r\nMailand\r\n*\r\n";

// Answers every box through the seam and keeps a record of them. Every box
// takes the preset answers in order; a box that comes when no answer is
// preset is unexpected and fails the test (it is still recorded and closed:
// Escape for a question, OK otherwise). A test that expects a message presets
// its answer, BoxAnswer::Ok for an information or error box.
class BoxScript {
public:
    BoxScript()
    {
        velbo::setMessageBoxSeam([this](const velbo::ShownBox &box) { return answer(box); });
    }
    ~BoxScript() { velbo::setMessageBoxSeam({}); }
    BoxScript(const BoxScript &) = delete;
    BoxScript &operator=(const BoxScript &) = delete;

    void preset(std::initializer_list<velbo::BoxAnswer> answers) { m_answers.insert(m_answers.end(), answers); }
    const std::vector<velbo::ShownBox> &shown() const { return m_shown; }
    std::vector<velbo::ShownBox> ofKind(velbo::BoxKind kind) const
    {
        std::vector<velbo::ShownBox> out;
        for (const auto &b : m_shown)
            if (b.kind == kind)
                out.push_back(b);
        return out;
    }
    void clear() { m_shown.clear(); }
    // Runs while the box is open, before it is answered.
    std::function<void(const velbo::ShownBox &)> onShow;

private:
    velbo::BoxAnswer answer(const velbo::ShownBox &box)
    {
        m_shown.push_back(box);
        if (onShow)
            onShow(box);
        if (!m_answers.empty()) {
            const velbo::BoxAnswer a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        ADD_FAILURE() << "unexpected " << kindName(box.kind) << " box \"" << box.caption.toStdString()
                      << "\": " << box.text.toStdString();
        return box.kind == velbo::BoxKind::Question ? velbo::BoxAnswer::Escape : velbo::BoxAnswer::Ok;
    }
    static const char *kindName(velbo::BoxKind kind)
    {
        switch (kind) {
        case velbo::BoxKind::Question:
            return "question";
        case velbo::BoxKind::Information:
            return "information";
        case velbo::BoxKind::Error:
            return "error";
        }
        return "";
    }
    std::deque<velbo::BoxAnswer> m_answers;
    std::vector<velbo::ShownBox> m_shown;
};

// Acts on the next modal dialog, which runs its own event loop and so holds
// the test in the call that opened it: a timer looks for
// QApplication::activeModalWidget() and hands it to the action, which types
// and presses in it. A dialog that does not open, or stays open (also one
// opened by the action itself), fails the test after the time-out and is
// rejected, so that no test hangs. Create it before the call that opens the
// dialog.
class OnModalDialog {
public:
    explicit OnModalDialog(std::function<void(QWidget *dialog)> action, int timeoutMs = 10000)
        : m_action(std::move(action)), m_timeoutMs(timeoutMs)
    {
        m_clock.start();
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                m_poll.stop();
                m_ran = true;
                m_action(dialog);
            }
        });
        // A timer of its own: it also fires while the action waits in a
        // dialog that the action opened.
        m_watchdog.setInterval(100);
        QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
            QWidget *open = QApplication::activeModalWidget();
            if (m_ran && !open) {
                m_watchdog.stop(); // the dialog has closed
                return;
            }
            if (m_clock.elapsed() < m_timeoutMs)
                return;
            if (open) {
                ADD_FAILURE() << "modal window \"" << open->windowTitle().toStdString() << "\" ("
                              << open->metaObject()->className() << ") still open";
                if (auto *dialog = qobject_cast<QDialog *>(open))
                    dialog->reject();
                else
                    open->close();
                return;
            }
            m_watchdog.stop();
            m_poll.stop();
        });
        m_poll.start();
        m_watchdog.start();
    }
    ~OnModalDialog()
    {
        if (!m_ran)
            ADD_FAILURE() << "no modal dialog opened";
    }
    OnModalDialog(const OnModalDialog &) = delete;
    OnModalDialog &operator=(const OnModalDialog &) = delete;

private:
    std::function<void(QWidget *)> m_action;
    int m_timeoutMs;
    QElapsedTimer m_clock;
    QTimer m_poll;
    QTimer m_watchdog;
    bool m_ran = false;
};

// Processes events until the condition holds (5 s at most).
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// Lets every queued call run (the deferred size corrections among them).
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Each test runs in a working directory of its own.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldCwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override
    {
        if (form) {
            form->hide();
            form.reset();
        }
        velbo::setDirectoryDialogSeam({});
        QDir::setCurrent(m_oldCwd);
    }

    QString path(const QString &name) const { return dir.file(name); }
    QString prog() const { return dir.withSlash(); }

    // Starts the program's window in the working directory and shows it.
    Window &start()
    {
        form = std::make_unique<Window>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        settle();
        return *form;
    }
    // Closes the window as the user would; true when it closed.
    bool closeWindow()
    {
        const bool closed = form->close();
        settle();
        return closed;
    }
    velbo::QuestionGridView &grid() { return questionGrid(*form); }
    velbo::QuestionGridModel &model() { return gridModel(*form); }
    const velbo::QuestionTable &table() { return model().table(); }

    testsupport::TempDir dir;
    BoxScript boxes;
    std::unique_ptr<Window> form;

private:
    QString m_oldCwd;
};

// The window started on a question file, with the grid and its cells at
// hand: the fixture of the tests that edit questions.
class GridWindowTest : public GuiTest {
protected:
    // Starts the window on this question file (none when empty), shows the
    // page and makes the window active.
    Window &startWith(const QByteArray &questionFile, const char *pageName = "questionsPage")
    {
        if (!questionFile.isEmpty())
            testsupport::writeBytes(path(QStringLiteral("fragen.txt")), questionFile);
        Window &f = start();
        showPage(f, pageName);
        activate();
        return f;
    }
    // The same, with the focus in the grid.
    Window &startInGrid(const QByteArray &questionFile)
    {
        Window &f = startWith(questionFile);
        grid().setFocus();
        settle();
        return f;
    }
    // The window active again (a box shown before took the activation, and
    // on the test platform nothing gives it back).
    void activate()
    {
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        settle();
    }
    // A cell by its column and its row in the question table (row 1 is the
    // first question).
    QModelIndex cell(int col, int tableRow) { return model().index(tableRow - 1, col); }
    void focusCell(int col, int tableRow) { grid().setCurrentIndex(cell(col, tableRow)); }
    // The editor open on a cell.
    QLineEdit *editorOf(int col, int tableRow)
    {
        return qobject_cast<QLineEdit *>(grid().indexWidget(cell(col, tableRow)));
    }
    QStringList questions()
    {
        QStringList q;
        for (int r = 1; r < table().rowCount(); ++r)
            q << table().cellText(0, r);
        return q;
    }
    // The answer columns marked in a row.
    std::vector<int> marks(int tableRow)
    {
        std::vector<int> checked;
        for (int c = 1; c < table().columnCount(); ++c)
            if (table().isChecked(c, tableRow))
                checked.push_back(c);
        return checked;
    }
    // Clicks the check box of a cell where the grid draws it.
    void clickCheckBox(int col, int tableRow)
    {
        const QModelIndex index = cell(col, tableRow);
        grid().scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(&grid());
        option.rect = grid().visualRect(index);
        CellOption delegate;
        delegate.initStyleOption(&option, index);
        const QRect box = grid().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &grid());
        ASSERT_TRUE(box.isValid());
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, box.center());
    }
    // Types text into a cell and accepts it with Enter.
    void typeIntoCell(int col, int tableRow, const QString &text)
    {
        grid().setFocus();
        focusCell(col, tableRow);
        QTest::keyClick(&grid(), text.at(0).toLatin1());
        QLineEdit *editor = editorOf(col, tableRow);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), text.left(1)); // editing starts with the typed character
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    // Saves with the button and returns the title line of the question file.
    QByteArray savedTitle()
    {
        boxes.preset({velbo::BoxAnswer::Ok});
        QTest::mouseClick(&saveButton(*form), Qt::LeftButton);
        return testsupport::readBytes(path(QStringLiteral("fragen.txt"))).split('\n').value(1).trimmed();
    }

private:
    // The delegate's own computation of where a cell's check box is drawn.
    struct CellOption : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    };
};

} // namespace guitest
