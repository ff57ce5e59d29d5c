// The program's start on a machine without a display.
#include "app/Startup.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace velbo;

// Checks what happens at start when no display is available, first by calling the function that
// words the message with made-up environments, then by running the built program. The message has
// to be one line that names the command line tool, and any one of three environment variables is
// enough to suppress it.
TEST(Startup, WithoutADisplayTheProgramPointsToTheCommandLineTool)
{
    QProcessEnvironment none;
    none.insert(QStringLiteral("HOME"), QStringLiteral("/root"));
    const std::optional<QString> message = missingDisplayMessage(none);
    ASSERT_TRUE(message.has_value());
    EXPECT_FALSE(message->contains(QLatin1Char('\n')));
    EXPECT_TRUE(message->contains(QStringLiteral("DISPLAY")));
    EXPECT_TRUE(message->contains(QStringLiteral("velbo-cli")));
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        QProcessEnvironment one = none;
        one.insert(QString::fromLatin1(name), QStringLiteral("x"));
        EXPECT_FALSE(missingDisplayMessage(one).has_value()) << name;
    }
}

TEST(Startup, TheProgramEndsWithOneLineAndAnErrorCode)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/velbo-generator");
    // A missing program fails the test rather than skipping it.
    if (!QFileInfo(program).isExecutable())
        FAIL() << "velbo-generator is not built";
    testsupport::TempDir work;
    QProcess p;
    QProcessEnvironment env;
    // The child gets this environment in place of the inherited one, so a display set for the test
    // run cannot reach it.
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(work.path());
    p.start(program, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("velbo-cli"))) << err.toStdString();
    // The program must give up before it creates a question file in its working folder.
    EXPECT_FALSE(QFileInfo::exists(work.file(QStringLiteral("fragen.txt"))));
}
