// A long generation run in the window: it shows its progress after about a
// second, keeps the window from input meanwhile, and "Abbrechen" leaves the
// quiz files and the question file as they were, without a message; the
// same for the generation of "Auf Server übertragen", which then uploads
// nothing.
#include "GuiTestSupport.h"
#include "app/GenerationRunner.h"
#include "support/FtpTestServer.h"

#include <QLabel>
#include <QProgressBar>
#include <map>

using namespace velbo;
using namespace guitest;
using testsupport::exists;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Questions with formulas of their own, four each: a run that takes a while.
QByteArray manyFormulas(int questions)
{
    QByteArray file = "V1.00\r\nBr\xFC" "che\r\n";
    for (int q = 1; q <= questions; ++q) {
        const QByteArray n = QByteArray::number(q);
        file += "Was ist \\(\\frac{" + n + "}{" + QByteArray::number(q + 1) + "}\\) mal \\(\\sqrt{" + n + "}\\)?\r\n1\r\n"
                "\\(" + n + "^2\\)\r\n\\(" + n + "+1\\)\r\n*\r\n";
    }
    return file;
}

// The files a run writes, with their bytes; absent ones are not listed.
std::map<QString, QByteArray> quizFiles(const testsupport::TempDir &dir)
{
    std::map<QString, QByteArray> files;
    for (const char *name : {"fragen.txt", "quiz.inc", "result.inc", "quiz.php", "result.php", "style.css"}) {
        const QString path = dir.file(QString::fromLatin1(name));
        if (exists(path))
            files[QString::fromLatin1(name)] = readBytes(path);
    }
    return files;
}

} // namespace

class GenerationProgressTest : public GuiTest {};

TEST_F(GenerationProgressTest, LongRunShowsItsProgressAndAbbrechenLeavesTheFilesAsTheyWere)
{
    writeBytes(path(QStringLiteral("fragen.txt")), manyFormulas(1000));
    writeBytes(path(QStringLiteral("quiz.inc")), "<p>vorher</p>\r\n");
    writeBytes(path(QStringLiteral("result.inc")), "<p>vorher</p>\r\n");
    Window &f = start();
    // However fast this machine converts the formulas: the progress shows
    // at once, and the cancel comes while they are being converted.
    control<GenerationRunner>(f, "generationRunner").setShowProgressAfter(0);
    // A run to its end would write a new title into the question file.
    titleEdit(f).setText(QStringLiteral("Neuer Titel"));
    const std::map<QString, QByteArray> before = quizFiles(dir);

    QWidget *shown = nullptr;
    bool modal = false;
    QString step;
    OnModalDialog cancel(
        [&](QWidget *progress) {
            shown = progress;
            modal = progress->isModal();
            // The formulas count up before anything is written.
            const QLabel &stepLabel = control<QLabel>(*progress, "stepLabel");
            EXPECT_TRUE(waitUntil([&] { return stepLabel.text().contains(QStringLiteral(" von 4.000")); }, 60000))
                << stepLabel.text().toStdString();
            step = stepLabel.text();
            click(&control<QPushButton>(*progress, "cancelButton"));
        },
        120000);
    click(&generateButton(f));

    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), QStringLiteral("generationProgress"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(step.startsWith(QStringLiteral("Formel "))) << step.toStdString();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(quizFiles(dir), before);
    EXPECT_TRUE(boxes.shown().empty());
    // The window goes on: the title is still the one typed.
    EXPECT_EQ(titleEdit(f).text(), QStringLiteral("Neuer Titel"));
    EXPECT_TRUE(generateButton(f).isEnabled());
}

TEST_F(GenerationProgressTest, LongPublishRunShowsItsProgressAndAbbrechenUploadsNothing)
{
    testsupport::FtpTestServer *server = testsupport::sharedFtpServer();
    ASSERT_NE(server, nullptr) << "no FTP server";
    ASSERT_TRUE(QDir().mkpath(server->home() + QStringLiteral("/htdocs")));
    writeBytes(path(QStringLiteral("fragen.txt")), manyFormulas(1000));
    writeBytes(path(QStringLiteral("quiz.inc")), "<p>vorher</p>\r\n");
    writeBytes(path(QStringLiteral("result.inc")), "<p>vorher</p>\r\n");
    Window &f = start();
    GenerationRunner &runner = control<GenerationRunner>(f, "generationRunner");
    runner.setShowProgressAfter(0);
    setTicked(useServerBox(f), true);
    typeInto(control<QLineEdit>(f, "serverEdit"), QStringLiteral("127.0.0.1"));
    typeInto(control<QLineEdit>(f, "userEdit"), QStringLiteral("velbo"));
    typeInto(control<QLineEdit>(f, "passwordEdit"), testsupport::FtpTestServer::Password);
    typeInto(control<QLineEdit>(f, "serverPathEdit"), QStringLiteral("htdocs"));
    f.ftpOptions.port = server->port();
    titleEdit(f).setText(QStringLiteral("Neuer Titel"));
    const std::map<QString, QByteArray> before = quizFiles(dir);
    server->clearLog();
    int uploadProgressShown = 0;
    QObject::connect(&control<QProgressBar>(progressWindow(f), "progressBar"), &QProgressBar::valueChanged,
                     [&] { ++uploadProgressShown; });

    QWidget *shown = nullptr;
    QString step;
    bool cancelled = false;
    OnModalDialog cancel(
        [&](QWidget *progress) {
            shown = progress;
            const QLabel &stepLabel = control<QLabel>(*progress, "stepLabel");
            EXPECT_TRUE(waitUntil([&] { return stepLabel.text().contains(QStringLiteral(" von 4.000")); }, 60000))
                << stepLabel.text().toStdString();
            step = stepLabel.text();
            click(&control<QPushButton>(*progress, "cancelButton"));
            cancelled = true;
        },
        120000);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    titleEdit(f).setFocus();
    QTest::keyClick(&titleEdit(f), Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return cancelled && !runner.running(); }, 120000));
    settle();

    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), QStringLiteral("generationProgress"));
    EXPECT_TRUE(step.startsWith(QStringLiteral("Formel "))) << step.toStdString();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(quizFiles(dir), before);
    EXPECT_TRUE(boxes.shown().empty());
    // Nothing went to the server; the uploads' progress never showed.
    EXPECT_TRUE(server->log().isEmpty()) << server->log().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(uploadProgressShown, 0);
    EXPECT_FALSE(progressWindow(f).isVisible());
    EXPECT_FALSE(f.publishRunning());
    EXPECT_EQ(titleEdit(f).text(), QStringLiteral("Neuer Titel"));
    EXPECT_TRUE(publishButton(f).isEnabled());
}
