#pragma once
// Helpers of the desktop program's tests: answered message boxes, a fresh
// working directory per test, the main window started and closed there.
#include "app/DirectoryChooser.h"
#include "app/Velbo_Generator_main.h"
#include "app/Velbo_MessageBox.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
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

// Answers every box through the seam and keeps a record of them. Questions
// take the preset answers in order; information and error boxes are
// confirmed with OK unless an answer is preset.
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
        if (box.kind == velbo::BoxKind::Question) {
            ADD_FAILURE() << "unexpected question: " << box.text.toStdString();
            return velbo::BoxAnswer::Escape;
        }
        return velbo::BoxAnswer::Ok;
    }
    std::deque<velbo::BoxAnswer> m_answers;
    std::vector<velbo::ShownBox> m_shown;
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
