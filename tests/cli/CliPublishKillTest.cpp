// velbo-cli publish killed (SIGKILL) at random points: the files the server
// serves are always the old quiz or the new one, never a mix (but for a kill
// while the server works through the renames, which leaves the first of them
// done and the next, maybe, under its backup name), and the next run
// finishes the job and removes what the killed one left behind.
#include "support/FtpTestServer.h"
#include "support/TestFiles.h"
#include "tools/Scramble.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString Cli = QStringLiteral(VELBO_CLI_PATH);
const QStringList QuizFiles = {"style.css", "result.inc", "quiz.inc", "result.php", "quiz.php"};

QByteArray questionFile()
{
    // Enough questions for include files of a few hundred kilobytes.
    QByteArray q = "V1.00\r\nGro\xDF""es Quiz\r\n";
    for (int i = 0; i < 3000; ++i)
        q += "Frage " + QByteArray::number(i) + " mit etwas Text dazu?\r\n" + QByteArray::number(i % 4 + 1)
             + "\r\nAntwort eins\r\nAntwort zwei\r\nAntwort drei\r\nAntwort vier\r\n*\r\n";
    return q;
}

class CliPublishKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        for (const TempDir *d : {&work, &reference}) {
            writeBytes(d->file(QStringLiteral("Velbo.ini")),
                       "[Programmeinstellungen]\r\nOnlyINC=0\r\n[FTP-Servereinstellungen]\r\nFTP-Server=127.0.0.1\r\n"
                       "FTP-Path=quiz\r\nFTP-Benutzer=velbo\r\nFTP-Passwort="
                           + velbo::scramble(FtpTestServer::Password, velbo::SettingsScrambleKey).toLatin1()
                           + "\r\nFTP-Port=" + QByteArray::number(server.port()) + "\r\n");
            writeBytes(d->file(QStringLiteral("fragen.txt")), questionFile());
        }
        // The new quiz, as the publish run generates it.
        const ProcessResult g = runProcess(Cli, {QStringLiteral("generate")}, reference.path());
        ASSERT_EQ(g.exitCode, 0) << g.err.toStdString();
        for (const QString &name : QuizFiles)
            fresh[name] = readBytes(reference.file(name));
    }

    QString serverDir() const { return server.home() + QStringLiteral("/quiz"); }

    void putOldQuiz()
    {
        QDir(serverDir()).removeRecursively();
        QDir().mkpath(serverDir());
        for (const QString &name : QuizFiles)
            writeBytes(serverDir() + QLatin1Char('/') + name, "ALT " + name.toLatin1());
    }

    // Per file, in the order of the renames: "alt", "neu", "gesichert" (not
    // there, the old one under its backup name), or what is wrong.
    QStringList fileStates() const
    {
        QStringList states;
        for (const QString &name : QuizFiles) {
            const QString path = serverDir() + QLatin1Char('/') + name;
            if (!QFile::exists(path)) {
                const QString backup = serverDir() + QStringLiteral("/.velbo-alt.") + name;
                states << (QFile::exists(backup) && readBytes(backup) == "ALT " + name.toLatin1()
                               ? QStringLiteral("gesichert")
                               : name + QStringLiteral(" fehlt"));
                continue;
            }
            const QByteArray bytes = readBytes(path);
            if (bytes == "ALT " + name.toLatin1())
                states << QStringLiteral("alt");
            else if (bytes == fresh.value(name))
                states << QStringLiteral("neu");
            else
                states << name + QStringLiteral(" weder alt noch neu (") + QString::number(bytes.size())
                              + QStringLiteral(" Bytes)");
        }
        return states;
    }

    // "alt", "neu", or the mix.
    QString servedQuiz() const
    {
        QStringList states = fileStates();
        states.removeDuplicates();
        return states.join(QStringLiteral(", "));
    }

    // The files once they have stayed the same for half a second.
    QStringList settledFiles() const
    {
        QStringList last = fileStates();
        QElapsedTimer still;
        still.start();
        QElapsedTimer total;
        total.start();
        while (still.elapsed() < 500 && total.elapsed() < 10000) {
            QThread::msleep(20);
            const QStringList now = fileStates();
            if (now != last) {
                last = now;
                still.restart();
            }
        }
        return last;
    }

    // True when the first files of the renames are new, the next maybe
    // under its backup name, and the rest old: the server stopped part-way
    // through the renames.
    static bool renamedPartWay(const QStringList &states)
    {
        const qsizetype newOnes = states.count(QStringLiteral("neu"));
        const qsizetype kept = states.count(QStringLiteral("gesichert"));
        if (kept > 1 || (newOnes == 0 && kept == 0) || newOnes == states.size())
            return false;
        for (qsizetype i = 0; i < states.size(); ++i) {
            const QLatin1String expected = i < newOnes                ? QLatin1String("neu")
                                           : i < newOnes + kept       ? QLatin1String("gesichert")
                                                                      : QLatin1String("alt");
            if (states[i] != expected)
                return false;
        }
        return true;
    }

    // The temporary and backup files of the runs.
    QStringList temporaries() const
    {
        return QDir(serverDir()).entryList({QStringLiteral(".velbo-neu.*"), QStringLiteral(".velbo-alt.*")},
                                           QDir::Files | QDir::Hidden);
    }

    FtpTestServer server;
    TempDir work;
    TempDir reference;
    QMap<QString, QByteArray> fresh;
};

TEST_F(CliPublishKill, TheServedQuizIsAlwaysAllOldOrAllNew)
{
    // How long a whole run takes: the kills fall anywhere within it.
    putOldQuiz();
    QElapsedTimer clock;
    clock.start();
    const ProcessResult whole = runProcess(Cli, {QStringLiteral("publish")}, work.path());
    const qint64 runMs = clock.elapsed();
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    ASSERT_EQ(servedQuiz(), QStringLiteral("neu"));

    int killedWhileUploading = 0;
    int killedWhileRenaming = 0;
    for (int round = 0; round < 20; ++round) {
        putOldQuiz();
        server.clearLog();
        const int delayMs = static_cast<int>(QRandomGenerator::global()->bounded(runMs + 1));
        SCOPED_TRACE(QStringLiteral("kill after %1 ms of %2").arg(delayMs).arg(runMs).toStdString());
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.start(Cli, {QStringLiteral("publish")});
        ASSERT_TRUE(p.waitForStarted(10000));
        QThread::msleep(static_cast<unsigned long>(delayMs));
        p.kill(); // SIGKILL: no clean-up of any kind
        p.waitForFinished(10000);
        if (server.log().filter(QStringLiteral("STOR ")).size() > 0)
            ++killedWhileUploading;
        // The server may still be working through what the run sent before
        // it died: what counts is the state it settles in.
        const QStringList files = settledFiles();
        QStringList served = files;
        served.removeDuplicates();
        // FTP renames one file per command: a run killed while the server
        // works through the renames leaves the first of them done, and the
        // next file maybe under its backup name. That, and only that, may be
        // a mix, and only when the renames had begun.
        const bool renamesBegan = server.log().filter(QStringLiteral("RNFR ")).size() > 0;
        if (renamesBegan && renamedPartWay(files))
            ++killedWhileRenaming;
        else
            EXPECT_TRUE(served == QStringList{QStringLiteral("alt")} || served == QStringList{QStringLiteral("neu")})
                << files.join(QStringLiteral(", ")).toStdString() << "\nServer:\n"
                << server.log().join(QLatin1Char('\n')).toStdString();

        // The next run finishes the job and leaves nothing behind.
        const ProcessResult next = runProcess(Cli, {QStringLiteral("publish")}, work.path());
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString() << "\nServer:\n"
                                    << server.log().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(servedQuiz(), QStringLiteral("neu"));
        EXPECT_EQ(temporaries(), QStringList{});
    }
    std::printf("[   INFO   ] run %lld ms, %d of 20 kills fell into the uploads, %d stopped the renames part-way\n",
                static_cast<long long>(runMs), killedWhileUploading, killedWhileRenaming);
}

// A killed run's temporary files are gone after the next run, also when
// that run sends only the include files.
TEST_F(CliPublishKill, StrayTemporaryFilesGoWithTheNextRun)
{
    putOldQuiz();
    for (const QString &name : QuizFiles)
        writeBytes(serverDir() + QStringLiteral("/.velbo-neu.") + name, "halb");
    QByteArray ini = readBytes(work.file(QStringLiteral("Velbo.ini")));
    ini.replace("OnlyINC=0", "OnlyINC=1");
    writeBytes(work.file(QStringLiteral("Velbo.ini")), ini);
    const ProcessResult r = runProcess(Cli, {QStringLiteral("publish")}, work.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(temporaries(), QStringList{});
    EXPECT_EQ(readBytes(serverDir() + QStringLiteral("/quiz.php")), QByteArray("ALT quiz.php"));
    EXPECT_EQ(readBytes(serverDir() + QStringLiteral("/quiz.inc")), fresh.value(QStringLiteral("quiz.inc")));
}

// A missing server directory: named, with the option that creates it.
TEST_F(CliPublishKill, AMissingDirectoryIsCreatedWithMkdir)
{
    QDir(serverDir()).removeRecursively();
    const ProcessResult refused = runProcess(Cli, {QStringLiteral("publish")}, work.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(refused.err).contains(QStringLiteral("„quiz“"))) << refused.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(refused.err).contains(QStringLiteral("velbo-cli publish --mkdir")));
    EXPECT_FALSE(QDir(serverDir()).exists());
    const ProcessResult created = runProcess(Cli, {QStringLiteral("publish"), QStringLiteral("--mkdir")}, work.path());
    EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_EQ(servedQuiz(), QStringLiteral("neu"));
}

} // namespace
