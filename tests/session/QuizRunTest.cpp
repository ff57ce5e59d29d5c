// One run of the quiz as the window and velbo-cli make it: the files it
// writes are the files it uploads, to a real FTP server on loopback.
#include "session/QuizRun.h"

#include "questions/QuestionTable.h"
#include "support/FtpTestServer.h"
#include "support/TestFiles.h"
#include "tools/Error.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Two questions, the second with a picture of its first answer.
const QByteArray Questions = "V1.10\r\nHauptst\xe4" "dte\r\nFrage eins?\r\n2\r\nRom\r\nParis\r\n*\r\n"
                             "Frage zwei?\r\n1\r\nBerlin\r\nBonn\r\n*\tbild1=tor-1a2b.png|40|30|Ein Tor\r\n";

// A PNG header of 40 x 30 pixels (all that is read of it), then bytes that
// a text transfer would change.
QByteArray picture()
{
    return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x28\0\0\0\x1e", 24)
           + QByteArray("\r\n\0\x80", 4).repeated(500);
}

// Every file below dir, by its path relative to dir.
QMap<QString, QByteArray> tree(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(dir).relativeFilePath(path)] = readBytes(path);
    }
    return files;
}

class QuizRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = testsupport::sharedFtpServer();
        ASSERT_NE(server, nullptr) << "no FTP server";
        QDir(serverDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(serverDir()));
        writeBytes(work.file(QStringLiteral("fragen.txt")), Questions);
        writeBytes(work.file(QStringLiteral("quiz-bilder/tor-1a2b.png")), picture());
        // The settings file is there, so that a results secret can be kept
        // in it where no keychain answers.
        writeBytes(work.file(QStringLiteral("Velbo.ini")), "[Programmeinstellungen]\r\nOnlyINC=1\r\n");
    }

    QString serverDir() const { return server->home() + QStringLiteral("/laufen"); }

    // The session as it starts, then edited as the pages do.
    QuizSession session(bool onlyInc, bool collect) const
    {
        QuizSession s = QuizSession::load(work.path());
        QuizSettings &settings = s.settings();
        settings.outputDirectory = out.path(); // as typed: without "/"
        settings.includeFilesOnly = onlyInc;
        settings.options.collectResults = collect;
        settings.server.host = QStringLiteral("127.0.0.1");
        settings.server.user = QStringLiteral("velbo");
        settings.server.password = testsupport::FtpTestServer::Password;
        settings.server.directory = QStringLiteral("laufen");
        return s;
    }

    FtpOptions options() const
    {
        FtpOptions o;
        o.port = server->port();
        o.timeoutSeconds = 5;
        return o;
    }

    testsupport::FtpTestServer *server = nullptr;
    testsupport::TempDir work, out;
    PasswordKeychain keychain;
};

TEST_F(QuizRunTest, UploadsExactlyTheFilesItWrote)
{
    struct Case {
        bool onlyInc;
        bool collect;
        QStringList webFiles;
    };
    const Case cases[] = {
        {false, false, {"style.css", "result.inc", "quiz.inc", "result.php", "quiz.php"}},
        {true, false, {"style.css", "result.inc", "quiz.inc"}},
        {false, true,
         {"style.css", "ergebnisse-speicher.php", "ergebnisse.php", "result.inc", "quiz.inc", "result.php",
          "quiz.php"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "only INC " << c.onlyInc << ", collecting " << c.collect);
        QDir(serverDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(serverDir()));
        QDir(out.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out.path()));
        // Page shells of an earlier run lie in the folder: they are not this
        // run's and must not go up with it.
        writeBytes(out.file(QStringLiteral("quiz.php")), "alt");
        writeBytes(out.file(QStringLiteral("result.php")), "alt");

        QuizSession s = session(c.onlyInc, c.collect);
        QuizRun run(s, keychain);
        run.prepare({}, QuizRun::Upload);
        EXPECT_EQ(run.settings().outputDirectory, out.withSlash());
        run.generate(s.questions(), QuestionTable::fromRecords(s.questions().questionRecords));
        ASSERT_EQ(run.outcome(), IncOutcome::Written);
        EXPECT_EQ(run.output().webFiles, c.webFiles);
        EXPECT_EQ(run.output().pictures, QStringList{QStringLiteral("quiz-bilder/tor-1a2b.png")});

        const PublishResult result = run.publish(options());
        ASSERT_FALSE(result.failed) << result.message.toStdString();

        // The server holds the files of the list, each as the run wrote it,
        // and nothing else (besides the list of its pictures).
        QMap<QString, QByteArray> onServer = tree(serverDir());
        EXPECT_TRUE(onServer.remove(QStringLiteral("quiz-bilder/.velbo-bilder.txt")));
        QStringList written = run.output().webFiles + run.output().pictures;
        written.sort();
        EXPECT_EQ(onServer.keys(), written);
        for (const QString &name : written)
            EXPECT_EQ(onServer.value(name), readBytes(out.file(name))) << name.toStdString();
        EXPECT_NE(onServer.value(QStringLiteral("quiz.inc")), QByteArray());
        EXPECT_EQ(onServer.contains(QStringLiteral("quiz.php")), !c.onlyInc);
        if (!c.onlyInc) {
            EXPECT_NE(onServer.value(QStringLiteral("quiz.php")), "alt");
        }
        // The files that stay here: the question file with the solutions
        // and the folder of the results store.
        EXPECT_TRUE(testsupport::exists(out.file(QStringLiteral("fragen.txt"))));
        EXPECT_EQ(run.output().localFiles.contains(QStringLiteral("ergebnisse-daten/")), c.collect);
        EXPECT_EQ(QDir(out.file(QStringLiteral("ergebnisse-daten"))).exists(), c.collect);
    }
}

// The run checks the folder it writes to before anything is written, for the
// window and velbo-cli alike, and keeps a defective question file it would
// replace.
TEST_F(QuizRunTest, ChecksTheFolderAndKeepsADefectiveQuestionFile)
{
    {
        QuizSession s = session(true, false);
        s.settings().outputDirectory = work.file(QStringLiteral("fehlt"));
        QuizRun run(s, keychain);
        try {
            run.prepare({});
            ADD_FAILURE() << "a missing folder was taken";
        } catch (const Failure &f) {
            EXPECT_TRUE(f.message().contains(QDir::toNativeSeparators(work.file(QStringLiteral("fehlt")))))
                << f.message().toStdString();
        }
        EXPECT_FALSE(QDir(work.file(QStringLiteral("fehlt"))).exists());
    }

    const QByteArray defective = "V1.00\r\nTitel\r\nFrage?\r\nkeine Zahl\r\nAntwort\r\n*\r\n";
    writeBytes(work.file(QStringLiteral("fragen.txt")), defective);
    QuizSession s = session(true, false);
    ASSERT_EQ(s.questionsLoad(), Defective);
    s.settings().outputDirectory.clear(); // the working directory: the copy replaces the question file
    EXPECT_EQ(s.outputDirectory(), work.withSlash());
    QuizRun run(s, keychain);
    run.prepare({});
    EXPECT_EQ(readBytes(work.file(QStringLiteral("fragen.txt.bak"))), defective);
    const QuestionTable grid = QuestionTable::fromRecords(s.questions().questionRecords);
    run.generate(s.questions(), grid);
    EXPECT_EQ(run.outcome(), IncOutcome::NoQuizData);
    EXPECT_EQ(readBytes(work.file(QStringLiteral("fragen.txt.bak"))), defective);
    EXPECT_FALSE(s.keepsDefectiveQuestionFile()); // once
}

} // namespace
