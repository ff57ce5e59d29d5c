// A crash must not cost unsaved work: the window keeps a copy of unsaved
// edits beside "fragen.txt", and the next start offers it.
#include "GuiTestSupport.h"

#include "app/GridHistory.h"
#include "app/RecoveryKeeper.h"
#include "questions/RecoveryCopy.h"

#include <QAction>
#include <QProcess>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;

namespace {

const QStringList OfferButtons{QStringLiteral("Wiederherstellen"), QStringLiteral("Verwerfen")};

} // namespace

class Recovery : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
    }
    QString copy() const { return recoveryCopyPath(path(QStringLiteral("fragen.txt"))); }

    // Runs the window in a process of its own, lets it edit until the copy
    // is written, then kills it (SIGKILL): nothing of its own closing runs.
    void editAndKill(const QStringList &arguments = {})
    {
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.start(QStringLiteral(VELBO_EDIT_CHILD), arguments);
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("bereit") && child.state() == QProcess::Running)
            if (child.waitForReadyRead(30000))
                out += child.readAllStandardOutput();
            else
                break;
        ASSERT_TRUE(out.contains("bereit")) << child.readAllStandardError().toStdString() << " exit "
                                             << child.exitCode();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }
};

TEST_F(Recovery, AKilledWindowsEditsAreOfferedAndRestored)
{
    editAndKill();
    ASSERT_TRUE(testsupport::exists(copy()));
    // The question file is as it was: the edits were never saved.
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("fragen.txt"))), guitest::TwoQuestions);

    boxes.preset({BoxAnswer::Button1}); // "Wiederherstellen"
    start();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const ShownBox &box = boxes.shown().front();
    EXPECT_EQ(box.caption, QStringLiteral("Ungespeicherte Änderungen"));
    EXPECT_EQ(box.buttons, OfferButtons);
    EXPECT_TRUE(box.text.contains(QStringLiteral("wiederhergestellt"))) << box.text.toStdString();
    EXPECT_EQ(table().cellText(0, 1), QStringLiteral("Wie hoch ist die Zugspitze?"));
    EXPECT_EQ(table().cellText(0, 2), QStringLiteral("Hauptstadt von Italien?"));
    EXPECT_EQ(table().cellText(2, 2), QStringLiteral("Turin")); // typed, the cell not yet left
    EXPECT_EQ(titleEdit(*form).text(), QStringLiteral("Gebirge"));

    // Undo goes back to the saved questions: the title, then the grid.
    gridHistory(*form).undoAction()->trigger();
    gridHistory(*form).undoAction()->trigger();
    guitest::settle();
    EXPECT_EQ(table().cellText(0, 1), QStringLiteral("Hauptstadt von Frankreich?"));
    EXPECT_EQ(titleEdit(*form).text(), QString::fromUtf8("Hauptstädte"));
    gridHistory(*form).redoAction()->trigger();
    gridHistory(*form).redoAction()->trigger();
    guitest::settle();

    // A clean close saves the edits and removes the copy; the next start offers nothing.
    ASSERT_TRUE(closeWindow());
    EXPECT_FALSE(testsupport::exists(copy()));
    form.reset();
    start();
    EXPECT_EQ(table().cellText(0, 1), QStringLiteral("Wie hoch ist die Zugspitze?"));
    EXPECT_EQ(titleEdit(*form).text(), QStringLiteral("Gebirge"));
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(Recovery, AKilledWindowOffersTheTextOfACellStillBeingTyped)
{
    editAndKill({QStringLiteral("zelle")}); // only the open editor changed
    boxes.preset({BoxAnswer::Button1});     // "Wiederherstellen"
    start();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().buttons, OfferButtons);
    EXPECT_EQ(table().cellText(2, 2), QStringLiteral("Turin"));
    EXPECT_EQ(table().cellText(0, 1), QStringLiteral("Hauptstadt von Frankreich?"));
    EXPECT_EQ(titleEdit(*form).text(), QString::fromUtf8("Hauptstädte"));
}

TEST_F(Recovery, DiscardingKeepsTheSavedQuestionsAndRemovesTheCopy)
{
    editAndKill();
    boxes.preset({BoxAnswer::Button2}); // "Verwerfen"
    start();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().buttons, OfferButtons);
    EXPECT_FALSE(testsupport::exists(copy()));
    EXPECT_EQ(table().cellText(0, 1), QStringLiteral("Hauptstadt von Frankreich?"));
    EXPECT_EQ(titleEdit(*form).text(), QString::fromUtf8("Hauptstädte"));
}

TEST_F(Recovery, TheCopyFollowsTheEditsAndGoesWithSaving)
{
    start();
    typeInto(titleEdit(*form), QStringLiteral("Neu"));
    EXPECT_FALSE(testsupport::exists(copy())); // not at once: a few seconds after the last change
    ASSERT_TRUE(guitest::waitUntil([&] { return testsupport::exists(copy()); }, RecoveryKeeper::DelayMs + 3000));
    const std::optional<RecoveredEdits> edits = readRecoveryCopy(path(QStringLiteral("fragen.txt")));
    ASSERT_TRUE(edits);
    EXPECT_EQ(edits->title, QStringLiteral("Neu"));
    EXPECT_EQ(edits->records.size(), 2u);

    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&saveButton(*form), Qt::LeftButton); // "Fragen speichern"
    guitest::settle();
    EXPECT_FALSE(testsupport::exists(copy()));
    EXPECT_EQ(boxes.ofKind(BoxKind::Information).size(), 1u);
}

namespace {

// Records the warnings of Qt's own connect while it lives: a connection that
// fails is a feature that silently does nothing.
class ConnectWarnings {
public:
    ConnectWarnings() { s_previous = qInstallMessageHandler(&ConnectWarnings::handle); }
    ~ConnectWarnings() { qInstallMessageHandler(s_previous); }
    ConnectWarnings(const ConnectWarnings &) = delete;
    ConnectWarnings &operator=(const ConnectWarnings &) = delete;
    static QStringList seen() { return s_seen; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.contains(QLatin1String("QObject::connect")))
            s_seen.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_seen;
};

class RecoveryWhileTyping : public GridWindowTest {
protected:
    QString copy() const { return recoveryCopyPath(path(QStringLiteral("fragen.txt"))); }
    bool copyHolds(const QByteArray &text) const
    {
        return testsupport::exists(copy()) && testsupport::readBytes(copy()).contains(text);
    }
};

} // namespace

TEST_F(RecoveryWhileTyping, TheCopyHoldsTheTextOfAnOpenCellEditor)
{
    const ConnectWarnings warnings;
    startInGrid(TwoQuestions);
    focusCell(2, 2); // the second answer of the second question
    QTest::keyClick(&grid(), 'T');
    QLineEdit *editor = editorOf(2, 2);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("urin"));
    // Only the editor has the text: the cell is not left.
    EXPECT_EQ(table().cellText(2, 2), QStringLiteral("Mailand"));
    EXPECT_TRUE(waitUntil([&] { return copyHolds("Turin"); }, RecoveryKeeper::DelayMs + 3000));

    // Typing on, the copy follows.
    QTest::keyClicks(editor, QStringLiteral(" oder Genua"));
    EXPECT_TRUE(waitUntil([&] { return copyHolds("Turin oder Genua"); }, RecoveryKeeper::DelayMs + 3000));
    ASSERT_EQ(editorOf(2, 2), editor);
    EXPECT_TRUE(ConnectWarnings::seen().isEmpty()) << ConnectWarnings::seen().join(u'\n').toStdString();
}
