// Two velbo-cli generate runs started at once in one folder: each writes
// its own temporary files, neither takes the other's for a stale one, and
// both succeed with every file whole.
#include "support/TestFiles.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString Cli = QStringLiteral(VELBO_CLI_PATH);

QMap<QString, QByteArray> filesIn(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        files[name] = readBytes(dir + QLatin1Char('/') + name);
    return files;
}

} // namespace

TEST(CliConcurrentGenerate, TwoRunsAtOnceInOneFolderBothSucceed)
{
    TempDir dir;
    QByteArray quiz = "V1.00\r\nGleichzeitig\r\n";
    for (int i = 0; i < 200; ++i)
        quiz += "Frage " + QByteArray::number(i) + "?\r\n1\r\nJa\r\nNein\r\n*\r\n";
    writeBytes(dir.file(QStringLiteral("fragen.txt")), quiz);
    const ProcessResult first = runProcess(Cli, {QStringLiteral("generate")}, dir.path());
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QMap<QString, QByteArray> expected = filesIn(dir.path());

    for (int pair = 0; pair < 50; ++pair) {
        SCOPED_TRACE(pair);
        QProcess runs[2];
        for (QProcess &p : runs) {
            p.setWorkingDirectory(dir.path());
            p.start(Cli, {QStringLiteral("generate")});
        }
        for (QProcess &p : runs) {
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        }
        // Whole files, and no temporary file left behind.
        ASSERT_EQ(filesIn(dir.path()), expected);
    }
}
