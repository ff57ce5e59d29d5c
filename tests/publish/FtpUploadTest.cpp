// uploadFile against a real FTP server on 127.0.0.1.
#include "support/FtpTestServer.h"
#include "publish/FtpUpload.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testsupport;
using velbo::FtpOptions;
using velbo::uploadFile;

namespace {

// The five texts below are compared exactly with the message uploadFile hands back, so a changed
// wording or umlaut in any of them fails these tests.
const QString Host = QStringLiteral("127.0.0.1");
const QString Uploaded = QStringLiteral("Datei erfolgreich übertragen!");
const QString NoConnection = QStringLiteral("Keine Verbindung");
const QString LoginFailed = QStringLiteral("Loginfehler!");
const QString DirectoryFailed = QStringLiteral("Verzeichnisproblem!");
const QString UploadFailed = QStringLiteral("Failed to upload file!");

// Bytes a text-mode transfer or a careless client would change.
QByteArray awkwardBytes()
{
    QByteArray b("Zeile\r\r\nZeile\n\rZeile\r\n\xE4\xF6\xFC\xDF\x80\x81\xFF", 26);
    b.append('\0');
    // Adds one of each byte value from 0 to 255, so a value that gets translated or dropped on the
    // way shows in the comparison. The counter is an int because a char could not reach 256 and
    // the loop would not end.
    for (int i = 0; i < 256; ++i)
        b.append(static_cast<char>(i));
    return b;
}

// Starts as failed with an empty message, so a test that calls uploadFile itself cannot pass its
// success check on a value that was never set.
struct Outcome {
    bool failed = true;
    QString message;
};

// Shares one server between the tests and gives each its own temporary files and server directory,
// so what one test stores cannot satisfy another.
class FtpUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = sharedFtpServer();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // server without checking it.
        ASSERT_NE(server, nullptr) << "no FTP server";
        // The log belongs to the shared server and would still hold the commands of the test
        // before; the counts below need it empty.
        server->clearLog();
        localFile = tmp.file(QStringLiteral("style.css"));
        writeBytes(localFile, awkwardBytes());
        // A directory of its own for every test.
        serverDir = QStringLiteral("htdocs-") + QString::fromLatin1(
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A parameterized test has a slash in its name, which would turn one directory into two
        // levels.
        serverDir.replace(QLatin1Char('/'), QLatin1Char('_'));
        // Made directly on the disk and not over FTP, so the log holds only what the upload itself
        // sends.
        QDir().mkpath(onServer(serverDir));
    }

    // Joins the parts as they are. An absolute path gives a double slash, as in home//htdocs-x/b,
    // which names the same file as a single one.
    static QString onServer(const QString &path) { return server->home() + QLatin1Char('/') + path; }

    // Port 21 and a time-out of 15 s count as not chosen here and are replaced by the test
    // server's port and 5 s. A test that needs the full 15 s has to call uploadFile directly.
    Outcome upload(const QString &user, const QString &password, const QString &file,
                   const QString &dir, const QString &host = Host, FtpOptions options = {})
    {
        if (options.port == 21)
            options.port = server->port();
        if (options.timeoutSeconds == 15)
            options.timeoutSeconds = 5;
        // Begins as not failed, with a text that matches no expected message: if uploadFile left
        // either value alone, the tests that expect a failure would notice.
        Outcome o{false, QStringLiteral("unset")};
        uploadFile(host, user, password, file, dir, o.failed, o.message, options);
        return o;
    }
    Outcome upload(const QString &user = QStringLiteral("velbo"))
    {
        return upload(user, FtpTestServer::Password, localFile, serverDir);
    }

    // Static so that onServer can use it without an object. The fixture never deletes the server.
    static inline FtpTestServer *server = nullptr;
    TempDir tmp;
    QString localFile;
    QString serverDir;
};

TEST_F(FtpUploadTest, StoresTheFileUnchangedUnderItsLocalName)
{
    const Outcome o = upload();
    EXPECT_FALSE(o.failed);
    EXPECT_EQ(o.message, Uploaded);
    EXPECT_EQ(readBytes(onServer(serverDir + QStringLiteral("/style.css"))), awkwardBytes());
}

TEST_F(FtpUploadTest, SendsTheCommandsInOrderOverOneConnection)
{
    ASSERT_EQ(upload().message, Uploaded);
    const QStringList log = server->log();
    EXPECT_EQ(log.count(QStringLiteral("CONNECT")), 1);
    // Searches the joined log, so the password is found inside a longer line too, not only as a
    // line of its own.
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(FtpTestServer::Password)) << "password in the clear";
    // USER, PASS, CWD, PASV, STOR in this order; what libcurl adds (PWD,
    // TYPE I, QUIT) may come in between.
    QStringList essential;
    for (const QString &c : server->commands()) {
        // EPSV is let through although it is not expected: a client that tried it before PASV
        // would then fail the comparison below.
        if (QStringList{"USER", "PASS", "CWD", "PASV", "EPSV", "STOR"}.contains(c))
            essential << c;
    }
    EXPECT_EQ(essential, (QStringList{"USER", "PASS", "CWD", "PASV", "STOR"}));
    EXPECT_TRUE(log.contains(QStringLiteral("USER velbo")));
    EXPECT_TRUE(log.contains(QStringLiteral("CWD ") + serverDir));
    EXPECT_TRUE(log.contains(QStringLiteral("STOR style.css")));
}

TEST_F(FtpUploadTest, ReplacesAFileOfTheSameName)
{
    // Much longer than the 283 bytes of the upload, so a file that was overwritten but not
    // shortened would keep a tail of x and differ.
    writeBytes(onServer(serverDir + QStringLiteral("/style.css")), QByteArray(100000, 'x'));
    ASSERT_EQ(upload().message, Uploaded);
    EXPECT_EQ(readBytes(onServer(serverDir + QStringLiteral("/style.css"))), awkwardBytes());
}

// The directory reaches the server as typed, in one CWD: nested, with
// blanks, with umlauts, absolute.
TEST_F(FtpUploadTest, ChangesIntoTheDirectoryAsTypedWithOneCwd)
{
    // The %20 must arrive as these three characters; a client that treats the directory as part of
    // a URL would turn it into a blank. The closing slash of the last one must stay too.
    const QString dirs[] = {
        serverDir + QStringLiteral("/unter ordner/ä%20ö"),
        QLatin1Char('/') + serverDir + QStringLiteral("/b"),
        serverDir + QStringLiteral("/c/"),
    };
    for (const QString &dir : dirs) {
        SCOPED_TRACE(dir.toStdString());
        QDir().mkpath(onServer(dir));
        server->clearLog();
        const Outcome o = upload(QStringLiteral("velbo"), FtpTestServer::Password, localFile, dir);
        EXPECT_EQ(o.message, Uploaded);
        EXPECT_EQ(readBytes(onServer(dir + QStringLiteral("/style.css"))), awkwardBytes());
        const QStringList cwds = server->log().filter(QRegularExpression(QStringLiteral("^CWD ")));
        // Compares the number as well as the text: a client that changes directory level by level
        // would send several CWDs and fail.
        EXPECT_EQ(cwds, QStringList{QStringLiteral("CWD ") + dir});
    }
}

TEST_F(FtpUploadTest, WrongPasswordIsALoginErrorAfterOneConnection)
{
    const Outcome o = upload(QStringLiteral("velbo"), QStringLiteral("falsch"), localFile, serverDir);
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.message, LoginFailed);
    const QStringList log = server->log();
    EXPECT_EQ(log.count(QStringLiteral("CONNECT")), 1);
    // Counts lines that are exactly PASS, so a second attempt with the same wrong password would
    // show.
    EXPECT_EQ(log.count(QStringLiteral("PASS")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("LOGIN velbo")));
    EXPECT_FALSE(server->commands().contains(QStringLiteral("CWD")));
}

struct RefusedCase {
    const char *name;
    QString user;
    QString password;
    // Appended to the test's directory without a separator, so a subdirectory brings its own slash
    // and an empty text means the directory itself.
    QString dir; // relative to the test's directory; "-" for none at all
    bool fileMissing;
    QString expected;
    QStringList notSent; // commands the server must not have seen
};

// Each problem is reported by the step that meets it; what must not be sent
// is not sent.
TEST_F(FtpUploadTest, RefusedStepsGiveTheirMessage)
{
    const QString pw = FtpTestServer::Password;
    // On the control connection a line break ends a command, so the rest of such a value would be
    // read as a command of its own; DELE in the unsent lists checks that this does not happen. The
    // last two cases have two problems each and expect the message of the earlier step.
    const RefusedCase cases[] = {
        {"unknown user", "niemand", pw, "", false, LoginFailed, {"CWD"}},
        {"empty user", "", pw, "", false, LoginFailed, {"USER", "PASS"}},
        {"empty password", "velbo", "", "", false, LoginFailed, {"USER", "PASS"}},
        {"line break in password", "velbo", "geheim\r\nDELE x", "", false, LoginFailed,
         {"USER", "PASS", "DELE"}},
        {"missing directory", "velbo", pw, "/fehlt", false, DirectoryFailed, {"STOR"}},
        {"empty directory", "velbo", pw, "-", false, DirectoryFailed, {"CWD", "STOR"}},
        {"line break in directory", "velbo", pw, "\r\nDELE x", false, DirectoryFailed,
         {"CWD", "DELE", "STOR"}},
        {"read-only user", "nurlesen", pw, "", false, UploadFailed, {}},
        {"missing local file", "velbo", pw, "", true, UploadFailed, {"PASV", "STOR"}},
        // The first problem wins.
        {"empty directory and wrong password", "velbo", "falsch", "-", false, LoginFailed, {"CWD"}},
        {"missing local file and directory", "velbo", pw, "/fehlt", true, DirectoryFailed, {"STOR"}},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearLog();
        // For example, "/fehlt" becomes htdocs-RefusedStepsGiveTheirMessage/fehlt, which nobody
        // created, while "-" passes a null string.
        const QString dir = c.dir == QLatin1String("-") ? QString() : serverDir + c.dir;
        const QString file = c.fileMissing ? tmp.file(QStringLiteral("fehlt.css")) : localFile;
        const Outcome o = upload(c.user, c.password, file, dir);
        EXPECT_TRUE(o.failed);
        EXPECT_EQ(o.message, c.expected);
        // Holds for the empty user and password too: the connection is made before they are looked
        // at.
        EXPECT_EQ(server->log().count(QStringLiteral("CONNECT")), 1);
        const QStringList sent = server->commands();
        for (const QString &cmd : c.notSent)
            EXPECT_FALSE(sent.contains(cmd)) << cmd.toStdString() << " was sent";
    }
    // Nothing was stored by any of them.
    EXPECT_EQ(QDir(onServer(serverDir)).entryList(QDir::Files), QStringList{});
}

// A data connection that breaks: closed by the server mid-transfer, never
// possible because the PASV reply names a closed port, or stalled.
TEST_F(FtpUploadTest, BrokenDataConnectionFailsTheUpload)
{
    QByteArray big(16 * 1024 * 1024, '\0'); // more than the socket buffers hold
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    writeBytes(localFile, big);
    // The user name picks how the server breaks the transfer. The file is larger than the buffers
    // so that the client is still sending when that happens.
    for (const char *user : {"abbruch", "falschpasv", "stumm"}) {
        SCOPED_TRACE(user);
        FtpOptions options;
        options.port = server->port();
        // A stalled transfer ends only by the time-out, so a short one keeps the test quick;
        // upload leaves it alone because it is not 15.
        options.timeoutSeconds = 2;
        const Outcome o = upload(QString::fromLatin1(user), FtpTestServer::Password, localFile,
                                 serverDir, Host, options);
        EXPECT_TRUE(o.failed);
        EXPECT_EQ(o.message, UploadFailed);
    }
}

struct UnreachableCase {
    const char *name;
    QString host;
    int port; // 0: the test server's
    QString user = QStringLiteral("velbo");
    // No such directory is made, so getting as far as the CWD would give a different message.
    QString dir = QStringLiteral("x");
};

// Whatever else is wrong, a server that cannot be reached is reported as
// such, and quickly when the time-out is short.
TEST_F(FtpUploadTest, UnreachableServerIsNoConnection)
{
    SilentListener silent;
    // The malformed hosts use the test server's real port: a client that trimmed the blanks or cut
    // off the path or user would reach it and leave an entry in the log. The empty user and
    // directory check that connecting comes before either is looked at.
    const UnreachableCase cases[] = {
        {"closed port", Host, closedPort()},
        {"closed port, empty user name", Host, closedPort(), QString()},
        {"closed port, empty directory", Host, closedPort(), QStringLiteral("velbo"), QString()},
        {"no greeting", Host, silent.port()},
        {"greeting 421", Host, server->badGreetingPort()},
        {"blank before the host", QStringLiteral(" 127.0.0.1"), 0},
        {"blank after the host", QStringLiteral("127.0.0.1 "), 0},
        {"host with a path", QStringLiteral("127.0.0.1/htdocs"), 0},
        {"host with a user", QStringLiteral("velbo@127.0.0.1"), 0},
        {"empty host", QString(), 0},
        {"host name, nobody listens", QStringLiteral("localhost"), closedPort()},
    };
    for (const UnreachableCase &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearLog();
        FtpOptions options;
        options.port = c.port ? c.port : server->port();
        options.timeoutSeconds = 2;
        QElapsedTimer clock;
        clock.start();
        const Outcome o = upload(c.user, FtpTestServer::Password, localFile, c.dir, c.host, options);
        EXPECT_TRUE(o.failed);
        EXPECT_EQ(o.message, NoConnection);
        EXPECT_TRUE(server->log().isEmpty()) << server->log().join(QLatin1Char(' ')).toStdString();
        // Well above the time-out of 2 s, to leave room for a slow machine.
        EXPECT_LT(clock.elapsed(), 10000) << "the time-out was not kept";
    }
}

// Every command has its own time-out from when it is sent: a server that
// takes 10 s for each reply (greeting, USER, PASS, ... 226) still gets its
// file with the usual 15 s, and the steps are told as they begin.
TEST_F(FtpUploadTest, ServerAnsweringEachCommandAfterTenSecondsGetsItsFile)
{
    QMutex mutex;
    QStringList steps;
    FtpOptions options;
    options.port = server->slowPort();
    // The test means something only if the limit lies above one reply and below their sum:
    // greeting, USER, PASS and 226 alone take 40 s, so a limit of 15 s on the whole upload would
    // fail here.
    ASSERT_EQ(options.timeoutSeconds, 15);
    options.onStep = [&](const QString &step) {
        // Keeps the list whole should the callback run on another thread than the test.
        const QMutexLocker lock(&mutex);
        steps << step;
    };
    Outcome o;
    // Called directly because the fixture's upload would cut the 15 s to 5 s, less than a single
    // reply takes.
    uploadFile(Host, QStringLiteral("velbo"), FtpTestServer::Password, localFile, serverDir, o.failed, o.message,
                options);
    EXPECT_FALSE(o.failed);
    EXPECT_EQ(o.message, Uploaded);
    EXPECT_EQ(readBytes(onServer(serverDir + QStringLiteral("/style.css"))), awkwardBytes());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Verbinde mit 127.0.0.1…"), QStringLiteral("Anmelden…"),
                                  QStringLiteral("Wechsle in das Verzeichnis ") + serverDir + QStringLiteral("…"),
                                  QStringLiteral("Übertrage style.css…")}));
    // A QUIT would be one more command with a slow reply, after the file is already stored.
    EXPECT_FALSE(server->commands().contains(QStringLiteral("QUIT")));
}

// A cancel from another thread ends the upload within a second, wherever it
// waits: for the greeting, or in a transfer the server stopped reading.
TEST_F(FtpUploadTest, CancelEndsTheUploadAtOnce)
{
    SilentListener silent;
    QByteArray big(16 * 1024 * 1024, 'x'); // more than the socket buffers hold
    writeBytes(localFile, big);
    struct CancelCase {
        const char *name;
        int port;
        QString user;
    };
    const CancelCase cases[] = {{"waiting for the greeting", silent.port(), QStringLiteral("velbo")},
                                {"stalled transfer", server->port(), QStringLiteral("stumm")}};
    for (const CancelCase &c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so the second upload does not start with the cancel of the first. The
        // options and the thread only refer to it, so it has to outlive both.
        velbo::FtpCancel cancel;
        FtpOptions options;
        options.port = c.port;
        options.cancel = &cancel;
        Outcome o;
        QElapsedTimer clock;
        std::unique_ptr<QThread> canceller(QThread::create([&cancel] {
            QThread::msleep(1500);
            cancel.cancel();
        }));
        clock.start();
        canceller->start();
        uploadFile(Host, c.user, FtpTestServer::Password, localFile, serverDir, o.failed, o.message, options);
        const qint64 elapsed = clock.elapsed();
        // The thread must be finished before this round ends, because its QThread and the cancel
        // object it uses are destroyed there.
        canceller->wait();
        EXPECT_TRUE(o.failed);
        EXPECT_EQ(o.message, velbo::UploadCancelledText);
        // An upload that ended clearly before the cancel at 1500 ms failed for some other reason.
        // The upper limit below is far under the default time-out of 15 s, so a time-out cannot
        // pass for a cancel.
        EXPECT_GE(elapsed, 1400);
        EXPECT_LT(elapsed, 2500) << "the cancel was not acted upon at once";
    }
}

} // namespace
