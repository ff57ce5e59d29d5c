#pragma once
// Helpers of the desktop program's tests: answered message boxes, a fresh
// working directory per test, the main window started and closed there.
#include "app/DirectoryChooser.h"
#include "app/Velbo_Generator_main.h"
#include "app/MessageBoxes.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace guitest {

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
    velbo::TForm1 &start()
    {
        form = std::make_unique<velbo::TForm1>();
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
    velbo::QuestionGridView &grid() { return *form->TMSFMXGrid1; }
    const velbo::QuestionTable &table() { return form->GridModel->table(); }

    testsupport::TempDir dir;
    BoxScript boxes;
    std::unique_ptr<velbo::TForm1> form;

private:
    QString m_oldCwd;
};

} // namespace guitest
