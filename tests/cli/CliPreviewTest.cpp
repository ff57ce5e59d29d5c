// velbo-cli preview: serves the quiz until Ctrl+C, then cleans up.
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>

using namespace testsupport;

// Starts the preview as a child process, reads its address and temporary directory from stdout,
// fetches the page with curl and then sends SIGINT. Afterwards the process must have exited by
// itself with 0, and both directory and server must be gone.
TEST(CliPreview, ServesTheQuizUntilCtrlCThenRemovesEverything)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("fragen.txt")),
               "V1.00\r\nSt\xE4" "dte\r\nHauptstadt von Frankreich?\r\n2\r\nBerlin\r\nParis\r\n*\r\n");
    writeBytes(dir.file(QStringLiteral("Velbo.ini")), "[PHP-Einstellungen]\r\nFragen mischen=1\r\nBarrierefrei=1\r\n");
    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(VELBO_CLI_PATH), {QStringLiteral("preview")});
    ASSERT_TRUE(cli.waitForStarted());
    QByteArray out;
    // Chunks are collected until the Ctrl+C hint appears, because one read may hold part of the
    // text. Each wait ends after 15 seconds, and the check below then shows what came.
    while (!out.contains("Strg+C") && cli.waitForReadyRead(15000))
        out += cli.readAllStandardOutput();
    const QRegularExpressionMatch address =
        QRegularExpression(QStringLiteral("Vorschau: (http://127\\.0\\.0\\.1:\\d+/quiz\\.php)\n")).match(QString::fromUtf8(out));
    const QRegularExpressionMatch directory = QRegularExpression(QStringLiteral("Verzeichnis: (.*)\n")).match(QString::fromUtf8(out));
    ASSERT_TRUE(address.hasMatch() && directory.hasMatch()) << out.toStdString() << cli.readAllStandardError().toStdString();

    const ProcessResult page = runProcess(QStringLiteral("/usr/bin/curl"), {QStringLiteral("-sS"), address.captured(1)});
    EXPECT_TRUE(page.out.contains("<html lang=\"de\">")) << "the options of Velbo.ini apply";
    EXPECT_TRUE(page.out.contains("<legend>1. Hauptstadt von Frankreich?</legend>")) << page.out.toStdString();
    EXPECT_TRUE(QFileInfo(directory.captured(1)).isDir());

    ::kill(pid_t(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(15000));
    // An unhandled SIGINT would end the process as a crash, so NormalExit shows that the program
    // caught the signal.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(directory.captured(1)));
    // curl exits with a non-zero code when nothing answers at the address.
    EXPECT_NE(runProcess(QStringLiteral("/usr/bin/curl"), {QStringLiteral("-sS"), address.captured(1)}).exitCode, 0);
}
