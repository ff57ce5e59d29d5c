// velbo-cli publish against a real FTP server on 127.0.0.1, port 21 as the
// program always uses.
#include "support/FtpTestServer.h"
#include "support/TestFiles.h"
#include "tools/Scramble.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Runs the program as a child process in a temporary directory and checks its exit code, its
// output and what reached the server. A test first writes Velbo.ini and the question file into
// that directory, then calls publish(), and then compares the server's quiz directory with the
// local files. The server's log shows what the disk cannot: whether a connection was made at all,
// how many there were, and what was stored in a second run. Extra input such as another question
// file or pictures must be in place before publish().
const QString Cli = QStringLiteral(VELBO_CLI_PATH);

// googletest builds a new fixture for each test, so settings, pictures and uploads of one test
// don't reach the next. The port is fixed, though: tests of this class running at the same time
// would compete for it.
class CliPublish : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a port that cannot be
        // opened gives this one message instead of misleading upload errors.
        ASSERT_TRUE(server.start(21)) << "no FTP server on port 21";
        // The directory that FTP-Path=/quiz names in the settings below; it exists before the
        // program connects.
        QDir(server.home()).mkpath(QStringLiteral("quiz"));
    }

    // The password goes into the file as given, so callers pass it through scrambled() first. The
    // values are joined in without escaping; a line break in one would start a new setting.
    void writeSettings(const QByteArray &user, const QByteArray &storedPassword, bool onlyInc)
    {
        writeBytes(dir.file(QStringLiteral("Velbo.ini")),
                   "[Programmeinstellungen]\r\nOnlyINC=" + QByteArray(onlyInc ? "1" : "0") +
                       "\r\n[FTP-Servereinstellungen]\r\nFTP-Server=127.0.0.1\r\nFTP-Path=/quiz\r\n"
                       "FTP-Benutzer=" + user + "\r\nFTP-Passwort=" + storedPassword + "\r\n");
        // A quiz with one question and two answers. A test that needs other questions must write
        // fragen.txt after this call, or its file is overwritten here.
        writeBytes(dir.file(QStringLiteral("fragen.txt")), "V1.00\r\nQuiz\r\nFrage?\r\n1\r\nja\r\nnein\r\n*\r\n");
    }

    // env takes entries of the form NAME=value; left empty, the password can come only from the
    // settings file as far as the test is concerned.
    ProcessResult publish(const QStringList &env = {})
    {
        return runProcess(Cli, {QStringLiteral("publish")}, dir.path(), {}, env);
    }

    FtpTestServer server;
    TempDir dir;
};

// Uses the key of the settings file, so that the program can turn the stored text back into the
// password. The scrambled text must fit Latin-1, because toLatin1() cannot keep other characters.
QByteArray scrambled(const QString &password)
{
    return velbo::scramble(password, velbo::SettingsScrambleKey).toLatin1();
}

} // namespace

TEST_F(CliPublish, UploadsTheFiveFilesWithThePasswordOfTheSettingsFile)
{
    writeSettings("velbo", scrambled(FtpTestServer::Password), false);
    const ProcessResult r = publish();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!\n"));
    // With OnlyINC=0 the two .php files go up as well. The local copies serve as the expected
    // bytes, so this checks the transfer and not what the files say.
    for (const char *name : {"style.css", "result.inc", "quiz.inc", "result.php", "quiz.php"}) {
        const QString file = QString::fromLatin1(name);
        EXPECT_EQ(readBytes(server.home() + QStringLiteral("/quiz/") + file), readBytes(dir.file(file))) << name;
    }
}

TEST_F(CliPublish, PasswordFromTheEnvironmentWinsAndOnlyIncUploadsThree)
{
    // The stored password is wrong on purpose: the upload can succeed only if the one from the
    // environment is used.
    writeSettings("velbo", scrambled(QStringLiteral("falsch")), true);
    const ProcessResult r = publish({QStringLiteral("VELBO_FTP_PASSWORD=") + FtpTestServer::Password});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList stored = QDir(server.home() + QStringLiteral("/quiz")).entryList(QDir::Files);
    // Sorted because the comparison with the list below depends on the order.
    stored.sort();
    EXPECT_EQ(stored, (QStringList{QStringLiteral("quiz.inc"), QStringLiteral("result.inc"), QStringLiteral("style.css")}));
}

TEST_F(CliPublish, WrongPasswordFailsWithTheMessageAfterOneConnection)
{
    writeSettings("velbo", scrambled(QStringLiteral("falsch")), true);
    const ProcessResult r = publish();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Übertragung auf den Server gescheitert: Loginfehler!\n"));
    // count() looks for entries equal to the whole word, so a second login attempt over a new
    // connection would give 2 and fail.
    EXPECT_EQ(server.log().count(QStringLiteral("CONNECT")), 1);
}

TEST_F(CliPublish, NoServerConfiguredIsAnError)
{
    // No Velbo.ini is written here. The question file has no question either, yet the message has
    // to name the missing server setting.
    writeBytes(dir.file(QStringLiteral("fragen.txt")), "V1.00\r\nQuiz\r\n");
    const ProcessResult r = publish();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("FTP-Server")));
    EXPECT_TRUE(server.log().isEmpty());
}

TEST_F(CliPublish, NoQuestionsPublishesNothing)
{
    // Include files of an earlier run lie in the directory; they must not go
    // out as this quiz.
    writeSettings("velbo", scrambled(FtpTestServer::Password), true);
    // Replaces the question file from writeSettings() with one that has a title but no question.
    writeBytes(dir.file(QStringLiteral("fragen.txt")), "V1.00\r\nLeer\r\n");
    writeBytes(dir.file(QStringLiteral("quiz.inc")), "alt");
    writeBytes(dir.file(QStringLiteral("result.inc")), "alt");
    const ProcessResult r = publish();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Keine Quizdaten vorhanden!\n"));
    EXPECT_TRUE(server.log().isEmpty());
    EXPECT_TRUE(QDir(server.home() + QStringLiteral("/quiz")).entryList(QDir::Files).isEmpty());
}

TEST_F(CliPublish, MissingQuestionFilePublishesNothing)
{
    writeSettings("velbo", scrambled(FtpTestServer::Password), true);
    QFile::remove(dir.file(QStringLiteral("fragen.txt")));
    const ProcessResult r = publish();
    // A question file that cannot be read ends with 2, unlike the 1 of an empty quiz or a failed
    // login.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Keine oder defekte Fragendatei!\n"));
    EXPECT_TRUE(server.log().isEmpty());
    // The settings file alone is left, so the program also generated no local files before it gave
    // up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Velbo.ini")});
}

// The pictures of the quiz (in quiz-bilder beside the question file) go up
// with it, once; one the quiz no longer uses goes again.
TEST_F(CliPublish, UploadsThePicturesOnceAndRemovesOneNoLongerUsed)
{
    writeSettings("velbo", scrambled(FtpTestServer::Password), false);
    // The sizes must agree with the picture headers below: 40|30 with the PNG's 0x28 and 0x1e,
    // 10|10 with the GIF's two 0x0a.
    const QByteArray withPictures = "V1.10\r\nQuiz\r\nFrage?\r\n1\r\nja\r\nnein\r\n"
                                    "*\tbild=tier-1a2b.png|40|30|Ein Tier\tbild1=ja-3c4d.gif|10|10|Ja\r\n";
    writeBytes(dir.file(QStringLiteral("fragen.txt")), withPictures);
    QDir(dir.path()).mkpath(QStringLiteral("quiz-bilder"));
    // Pictures the quiz takes (their headers say 40 x 30 and 10 x 10), then
    // bytes a text transfer would change.
    const QByteArray tier = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x28\0\0\0\x1e", 24)
                            + QByteArray("\x89PNG\r\n\x1a\n\0\r\n", 11).repeated(3000);
    // The explicit length keeps the zero bytes, at which the array would otherwise end: 6 bytes of
    // signature and 2 each for width and height make 10. The repeated part mixes lone \n, \r\n and
    // zero bytes, 500 bytes in all.
    const QByteArray ja = QByteArray("GIF89a\x0a\0\x0a\0", 10) + QByteArray("GIF89a\n\r\n\0", 10).repeated(50);
    writeBytes(dir.file(QStringLiteral("quiz-bilder/tier-1a2b.png")), tier);
    writeBytes(dir.file(QStringLiteral("quiz-bilder/ja-3c4d.gif")), ja);
    const QString onServer = server.home() + QStringLiteral("/quiz/quiz-bilder/");

    ProcessResult r = publish();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!\n"));
    EXPECT_EQ(readBytes(onServer + QStringLiteral("tier-1a2b.png")), tier);
    EXPECT_EQ(readBytes(onServer + QStringLiteral("ja-3c4d.gif")), ja);
    // The list of uploaded pictures is sorted by name, one per line, whatever their order in the
    // question file.
    EXPECT_EQ(readBytes(onServer + QStringLiteral(".velbo-bilder.txt")), "ja-3c4d.gif\ntier-1a2b.png\n");

    // Without this the count below would include the first run. The second run may store only the
    // five quiz files; either picture or the list going up again would make it 6 or more.
    server.clearLog();
    r = publish();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(server.log().filter(QStringLiteral("STOR")).size(), 5) << server.log().join(' ').toStdString();

    // Drops bild1 but keeps bild, so exactly one of the two uploaded pictures is no longer used.
    // Its local file stays, which shows that the question file decides and not the directory.
    writeBytes(dir.file(QStringLiteral("fragen.txt")), "V1.10\r\nQuiz\r\nFrage?\r\n1\r\nja\r\nnein\r\n"
                                                       "*\tbild=tier-1a2b.png|40|30|Ein Tier\r\n");
    r = publish();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // QDir::Hidden is needed for the list, whose name starts with a dot.
    QStringList left = QDir(onServer).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{".velbo-bilder.txt", "tier-1a2b.png"}));
}
