// A publish run against misbehaving servers on 127.0.0.1: whatever goes
// wrong, the server directory keeps exactly what it held; what arrives
// arrives whole.
#include "support/FtpTestServer.h"
#include "support/SecureTestServers.h"
#include "support/TestFiles.h"
#include "support/VsftpdTestServer.h"
#include "publish/PublishRun.h"
#include "publish/QuizFileNames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace velbo;

namespace {

const QStringList QuizFiles = {"style.css", "result.inc", "quiz.inc", "result.php", "quiz.php"};
using Listing = QMap<QString, QByteArray>;

// Every file of a directory (hidden ones too) with its bytes.
Listing listing(const QString &dir)
{
    Listing l;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        l[name] = readBytes(dir + QLatin1Char('/') + name);
    return l;
}

// The old quiz on the server and the new one here, each file of its own
// bytes and size (the include files large enough for several chunks).
class AllOrNothing {
public:
    void fill(const QString &serverDir, int size = 100 * 1024)
    {
        QDir().mkpath(serverDir);
        for (int i = 0; i < QuizFiles.size(); ++i) {
            const QString &name = QuizFiles[i];
            writeBytes(serverDir + QLatin1Char('/') + name, "ALT " + name.toLatin1());
            QByteArray bytes = "NEU " + name.toLatin1() + '\n';
            while (bytes.size() < size + i)
                bytes += QByteArray::number(bytes.size()) + ' ';
            bytes.truncate(size + i);
            writeBytes(out.file(name), bytes);
        }
        writeBytes(serverDir + QStringLiteral("/andere.txt"), "bleibt");
        before = listing(serverDir);
    }
    PublishRequest request(const QString &user, bool onlyInc = false) const
    {
        PublishRequest r;
        r.host = QStringLiteral("127.0.0.1");
        r.user = user;
        r.password = FtpTestServer::Password;
        r.serverDir = QStringLiteral("htdocs");
        r.localDir = out.withSlash();
        publishtest::setQuizFiles(r, onlyInc);
        return r;
    }
    // The new quiz in place of the old one, nothing else changed.
    Listing published(bool onlyInc = false) const
    {
        Listing l = before;
        for (const QString &name : publishtest::quizFiles(onlyInc))
            l[name] = readBytes(out.file(name));
        return l;
    }

    TempDir out;
    Listing before;
};

class FtpAllOrNothingTest : public ::testing::Test, public AllOrNothing {
protected:
    void SetUp() override
    {
        server = sharedFtpServer();
        ASSERT_NE(server, nullptr) << "no FTP server";
        QDir(dir()).removeRecursively();
        fill(dir());
        server->clearLog();
    }
    QString dir() const { return server->home() + QStringLiteral("/htdocs"); }
    FtpOptions options(int timeoutSeconds = 5, int port = 0) const
    {
        FtpOptions o;
        o.port = port ? port : server->port();
        o.timeoutSeconds = timeoutSeconds;
        return o;
    }
    FtpTestServer *server = nullptr;
};

struct FailureCase {
    const char *name;
    QString user;
    int timeoutSeconds;
    QString message; // the closing message starts with it
    QString detail;  // and holds this
};

// Every failure leaves the directory exactly as it was: the old quiz, no
// temporary file.
TEST_F(FtpAllOrNothingTest, EveryFailureLeavesTheServerAsItWas)
{
    const QString failed = PublishFailedPrefix;
    const FailureCase cases[] = {
        {"server keeps half of each file and confirms it", "kuerzer", 5, failed + TransferFailedText,
         "nicht vollständig auf dem Server angekommen (51200 von 102400 Bytes)"},
        {"data connection closed after the first chunk", "abbruch", 5, failed + TransferFailedText, ""},
        {"transfer stalls", "stumm", 1, failed + TransferFailedText, "kam 1 Sekunde lang nicht voran"},
        {"STOR refused", "nurlesen", 5, failed + TransferFailedText, "abgelehnt"},
        {"wrong user", "niemand", 5, failed + LoginFailedText, ""},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A file larger than the socket buffers, so that a stall stalls.
        if (c.user == QLatin1String("stumm"))
            writeBytes(out.file(QStringLiteral("style.css")), QByteArray(16 * 1024 * 1024, 'x'));
        const PublishResult r = publishUploads(request(c.user), {}, options(c.timeoutSeconds));
        EXPECT_TRUE(r.failed);
        EXPECT_TRUE(r.message.startsWith(c.message)) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(c.detail)) << r.message.toStdString();
        EXPECT_FALSE(r.message.contains(QStringLiteral("Failed"))) << r.message.toStdString();
        EXPECT_EQ(listing(dir()).keys(), before.keys());
        EXPECT_EQ(listing(dir()), before);
        fill(dir());
    }
}

TEST_F(FtpAllOrNothingTest, ACompleteRunReplacesTheQuizAndLeavesNoTemporaryFile)
{
    // What a killed run left behind goes too.
    writeBytes(dir() + QLatin1Char('/') + temporaryName(QStringLiteral("quiz.php")), "halb");
    writeBytes(dir() + QLatin1Char('/') + temporaryName(QStringLiteral("result.inc")), "halb");
    for (const bool onlyInc : {false, true}) {
        SCOPED_TRACE(onlyInc);
        const PublishResult r = publishUploads(request(QStringLiteral("velbo"), onlyInc), {}, options());
        EXPECT_FALSE(r.failed) << r.message.toStdString();
        EXPECT_EQ(r.message, PublishSucceededText);
        EXPECT_EQ(listing(dir()), published(onlyInc));
        fill(dir());
    }
    // The renames come after the last upload, include files first (each
    // old file is kept under its backup name right before).
    QStringList order;
    for (const QString &line : server->log())
        if (line.startsWith(QLatin1String("STOR ")) || (line.startsWith(QLatin1String("RNTO ")) && !line.contains(QLatin1String(".velbo-alt."))))
            order << line;
    EXPECT_EQ(order.mid(0, 8), (QStringList{"STOR .velbo-neu.style.css", "STOR .velbo-neu.result.inc",
                                            "STOR .velbo-neu.quiz.inc", "STOR .velbo-neu.result.php",
                                            "STOR .velbo-neu.quiz.php", "RNTO style.css", "RNTO result.inc",
                                            "RNTO quiz.inc"}));
}

// A fault while the files take their names: a refused rename, a connection
// lost before the server carried out a rename or after it did. The run
// fails, and the directory holds exactly what it held before: the files
// switched already are put back.
TEST_F(FtpAllOrNothingTest, AFaultDuringTheSwitchPutsTheOldQuizBack)
{
    struct Case {
        QString fault;
        QString detail;
    };
    const Case cases[] = {
        {"RNTO result.inc refuse", "Der Server hat den Befehl RNTO abgelehnt (Antwort 550)."},
        {"RNTO quiz.php refuse", "Der Server hat den Befehl RNTO abgelehnt (Antwort 550)."},
        {"RNFR .velbo-neu.quiz.inc drop", "Der Server hat die Verbindung beendet."},
        {"RNTO .velbo-alt.result.php dropafter", "Der Server hat die Verbindung beendet."},
        {"RNTO quiz.php dropafter", "Der Server hat die Verbindung beendet."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault.toStdString());
        server->setFault(c.fault);
        const PublishResult r = publishUploads(request(QStringLiteral("velbo")), {}, options());
        server->clearFault();
        EXPECT_TRUE(r.failed);
        EXPECT_TRUE(r.message.startsWith(PublishFailedPrefix)) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(c.detail)) << r.message.toStdString();
        EXPECT_EQ(listing(dir()).keys(), before.keys());
        EXPECT_EQ(listing(dir()), before);
        fill(dir());
    }
}

// Greeting and each reply of the login come late on every connection, each
// within the time limit, the whole login not: the quiz arrives, the renames
// too. (Slow by nature: one run.)
TEST(SlowLoginTest, AHostWhoseEveryLoginReplyIsLateStillGetsTheQuiz)
{
    const double delay = 2;
    const int limit = 4; // more than each reply takes, less than the login
    ASSERT_GT(3 * delay, limit);
    FtpTestServer server;
    server.setLoginDelaySeconds(delay);
    ASSERT_TRUE(server.start());
    AllOrNothing run;
    const QString dir = server.home() + QStringLiteral("/htdocs");
    run.fill(dir, 1024);
    FtpOptions o;
    o.port = server.slowLoginPort();
    o.timeoutSeconds = limit;
    const PublishResult r = publishUploads(run.request(QStringLiteral("velbo"), true), {}, o);
    EXPECT_FALSE(r.failed) << r.message.toStdString();
    EXPECT_EQ(listing(dir), run.published(true));
}

TEST_F(FtpAllOrNothingTest, AServerWithoutRenamesGetsTheFilesDirectlyAndTheMessageSaysSo)
{
    const PublishResult r = publishUploads(request(QStringLiteral("keinumbenennen")), {}, options());
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.message, PublishSucceededText + QLatin1Char('\n') + DirectUploadNote);
    EXPECT_EQ(listing(dir()), published());
}

// A server that reads slowly: the transfer takes far longer than the time
// limit and is still not cut off, since it never stops moving.
TEST_F(FtpAllOrNothingTest, ASlowTransferThatKeepsMovingIsNotCutOff)
{
    writeBytes(out.file(QStringLiteral("style.css")), "p {}");
    writeBytes(out.file(QStringLiteral("result.inc")), "<?php ?>");
    writeBytes(out.file(QStringLiteral("quiz.inc")), QByteArray(400 * 1024, 'q'));
    QElapsedTimer clock;
    clock.start();
    const PublishResult r = publishUploads(request(QStringLiteral("langsam"), true), {}, options(2));
    EXPECT_FALSE(r.failed) << r.message.toStdString();
    EXPECT_GT(clock.elapsed(), 3000) << "the server was not slow";
    EXPECT_EQ(listing(dir()), published(true));
}

TEST_F(FtpAllOrNothingTest, ConnectionFaultsAreNotLoginErrors)
{
    SilentListener silent;
    struct Case {
        const char *name;
        int port;
        QString user;
        QString detail;
    };
    const Case cases[] = {
        {"greeting, then the connection closes", server->closingPort(), "velbo", "während der Anmeldung beendet"},
        {"no greeting at all", silent.port(), "velbo", "hat sich 2 Sekunden lang nicht gemeldet"},
        {"greeting, then no answer to USER", server->port(), "zoegerlich",
         "auf die Anmeldung 2 Sekunden lang nicht geantwortet"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PublishResult r = publishUploads(request(c.user), {}, options(2, c.port));
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.message.section(QLatin1Char('\n'), 0, 0), PublishFailedPrefix + NoConnectionText);
        EXPECT_TRUE(r.message.contains(c.detail)) << r.message.toStdString();
        EXPECT_EQ(listing(dir()), before);
    }
}

TEST_F(FtpAllOrNothingTest, AMissingDirectoryIsNamedAndCreatedWhenWanted)
{
    PublishRequest r = request(QStringLiteral("velbo"), true);
    r.serverDir = QStringLiteral("htdocs/neu/quiz");
    const QString target = server->home() + QLatin1Char('/') + r.serverDir;
    const PublishResult refused = publishUploads(r, {}, options(), [](const QString &) { return false; });
    EXPECT_TRUE(refused.failed);
    EXPECT_TRUE(refused.directoryMissing);
    EXPECT_EQ(refused.message, PublishFailedPrefix + DirectoryFailedText
                                   + QStringLiteral("\nDas Verzeichnis „htdocs/neu/quiz“ gibt es auf dem Server "
                                                    "nicht, oder es ist nicht zugänglich."));
    EXPECT_FALSE(QDir(target).exists());

    QStringList asked;
    const PublishResult created = publishUploads(r, {}, options(), [&](const QString &d) {
        asked << d;
        return true;
    });
    EXPECT_FALSE(created.failed) << created.message.toStdString();
    EXPECT_EQ(asked, QStringList{r.serverDir});
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), (QStringList{"quiz.inc", "result.inc", "style.css"}));
}

FtpOptions ftpsOptions(FtpsTestServers *servers)
{
    FtpOptions o;
    o.port = servers->port(QStringLiteral("good"));
    o.timeoutSeconds = 10;
    o.security.protocol = TransferProtocol::Ftps;
    o.security.caFile = servers->caFile();
    return o;
}

// FTPS: one connection, one TLS handshake and one login for the whole run.
TEST(FtpsAllOrNothingTest, OneSessionForTheWholeRun)
{
    FtpsTestServers *servers = sharedFtpsServers();
    ASSERT_NE(servers, nullptr);
    AllOrNothing run;
    const QString dir = servers->home() + QStringLiteral("/htdocs");
    QDir(dir).removeRecursively();
    run.fill(dir, 300 * 1024);
    servers->clearLog();
    PublishRequest r = run.request(SecureUser);
    r.password = SecurePassword;
    const PublishResult result = publishUploads(r, {}, ftpsOptions(servers));
    EXPECT_FALSE(result.failed) << result.message.toStdString();
    EXPECT_EQ(listing(dir), run.published());
    const QStringList log = servers->log();
    EXPECT_EQ(log.count(QStringLiteral("AUTH TLS")), 1);
    EXPECT_EQ(log.count(QStringLiteral("USER velbo")), 1);
    EXPECT_EQ(log.filter(QStringLiteral("STOR ")).size(), 5);
}

TEST(FtpsAllOrNothingTest, ARefusedRenamePutsTheOldQuizBack)
{
    FtpsTestServers *servers = sharedFtpsServers();
    ASSERT_NE(servers, nullptr);
    AllOrNothing run;
    const QString dir = servers->home() + QStringLiteral("/htdocs");
    QDir(dir).removeRecursively();
    run.fill(dir, 10 * 1024);
    servers->setFault(QStringLiteral("RNTO quiz.inc refuse"));
    PublishRequest r = run.request(SecureUser);
    r.password = SecurePassword;
    const PublishResult result = publishUploads(r, {}, ftpsOptions(servers));
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.message.contains(QStringLiteral("RNTO abgelehnt (Antwort 550)"))) << result.message.toStdString();
    EXPECT_EQ(listing(dir), run.before);
}

// Files larger than the server takes in before it reads, many data
// connections: a TLS 1.3 server sends its session tickets on each data
// connection, now and then only after the client has written the whole file
// into the buffers. A data connection closed before the server closes it is
// then reset, and the end of the file still in the buffers is lost (cut at
// 112 KiB or so). It happens in some runs out of ten; every run must arrive
// whole. dir is the server directory as seen from here.
void expectLargeFilesArriveWhole(int runs, const QString &dir, const QString &user, const QString &password,
                                 const FtpOptions &options)
{
    for (int i = 0; i < runs; ++i) {
        const int kib = 300 + 100 * (i % 3);
        SCOPED_TRACE(QStringLiteral("run %1, %2 KiB").arg(i + 1).arg(kib).toStdString());
        AllOrNothing run;
        for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir + QLatin1Char('/') + name);
        run.fill(dir, kib * 1024);
        PublishRequest r = run.request(user);
        r.password = password;
        const PublishResult result = publishUploads(r, {}, options);
        ASSERT_FALSE(result.failed) << result.message.toStdString();
        EXPECT_EQ(listing(dir), run.published());
    }
}

TEST(FtpsAllOrNothingTest, LargeFilesArriveWholeRunAfterRun)
{
    FtpsTestServers *servers = sharedFtpsServers();
    ASSERT_NE(servers, nullptr);
    expectLargeFilesArriveWhole(30, servers->home() + QStringLiteral("/htdocs"), SecureUser, SecurePassword,
                                ftpsOptions(servers));
}

// The same against vsftpd, which sends its tickets late more often.
TEST(VsftpdAllOrNothingTest, LargeFilesArriveWholeRunAfterRun)
{
    FtpsTestServers *servers = sharedFtpsServers();
    ASSERT_NE(servers, nullptr);
    const QString certificates = QFileInfo(servers->caFile()).path() + QLatin1Char('/');
    VsftpdTestServer vsftpd;
    ASSERT_TRUE(vsftpd.start(certificates + QStringLiteral("good.pem"), certificates + QStringLiteral("good.key")));
    FtpOptions o = ftpsOptions(servers);
    o.port = vsftpd.port();
    expectLargeFilesArriveWhole(10, vsftpd.home() + QStringLiteral("/htdocs"), QStringLiteral("anonymous"),
                                QStringLiteral("gast"), o);
}

class SftpAllOrNothingTest : public ::testing::Test, public AllOrNothing {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        fill(dir());
        // Trust the server's key, as the box's "Ja" does.
        FtpOptions o = options(10);
        o.security.refusal = std::make_shared<IdentityRefusal>();
        publishUploads(request(QStringLiteral("velbo")), {}, o);
        ASSERT_EQ(o.security.refusal->reason, RefusalReason::UnknownHostKey);
        TrustStore(trustDir.path()).trust(o.security.refusal->seen);
        ASSERT_EQ(listing(dir()), before);
        server.clearLog();
    }
    QString dir() const { return server.home() + QStringLiteral("/htdocs"); }
    FtpOptions options(int timeoutSeconds) const
    {
        FtpOptions o;
        o.port = server.port();
        o.timeoutSeconds = timeoutSeconds;
        o.security.protocol = TransferProtocol::Sftp;
        o.security.trustDir = trustDir.path();
        return o;
    }
    SftpTestServer server;
    TempDir trustDir;
};

TEST_F(SftpAllOrNothingTest, OneSessionReplacesTheQuiz)
{
    writeBytes(dir() + QLatin1Char('/') + temporaryName(QStringLiteral("quiz.inc")), "halb");
    const PublishResult r = publishUploads(request(QStringLiteral("velbo")), {}, options(10));
    EXPECT_FALSE(r.failed) << r.message.toStdString();
    EXPECT_EQ(listing(dir()), published());
    EXPECT_EQ(server.log(), (QStringList{"CONNECT", "LOGIN velbo"}));
}

TEST_F(SftpAllOrNothingTest, AFaultDuringTheSwitchPutsTheOldQuizBack)
{
    for (const QString &fault : {QStringLiteral("rename result.inc refuse"), QStringLiteral("rename quiz.php drop")}) {
        SCOPED_TRACE(fault.toStdString());
        server.setFault(fault);
        const PublishResult r = publishUploads(request(QStringLiteral("velbo")), {}, options(10));
        EXPECT_TRUE(r.failed);
        EXPECT_TRUE(r.message.startsWith(PublishFailedPrefix)) << r.message.toStdString();
        EXPECT_EQ(listing(dir()), before);
        fill(dir());
    }
}

TEST_F(SftpAllOrNothingTest, AStallAfterTheLoginEndsAfterTheTimeLimitAndLeavesTheServerAsItWas)
{
    QElapsedTimer clock;
    clock.start();
    const PublishResult r = publishUploads(request(QStringLiteral("stumm")), {}, options(2));
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message.section(QLatin1Char('\n'), 0, 0), PublishFailedPrefix + TransferFailedText);
    EXPECT_TRUE(r.message.contains(QStringLiteral("2 Sekunden lang nicht geantwortet, als style.css angelegt werden "
                                                  "sollte")))
        << r.message.toStdString();
    EXPECT_EQ(listing(dir()), before);
}

TEST_F(SftpAllOrNothingTest, ACutFileIsAFailedUploadAndLeavesTheServerAsItWas)
{
    const PublishResult r = publishUploads(request(QStringLiteral("kuerzer")), {}, options(10));
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("nicht vollständig auf dem Server angekommen")))
        << r.message.toStdString();
    EXPECT_EQ(listing(dir()), before);
}

TEST_F(SftpAllOrNothingTest, AMissingDirectoryIsNamedAndCreatedWhenWanted)
{
    PublishRequest r = request(QStringLiteral("velbo"), true);
    r.serverDir = QStringLiteral("htdocs/neu/quiz");
    const PublishResult refused = publishUploads(r, {}, options(10), [](const QString &) { return false; });
    EXPECT_TRUE(refused.directoryMissing);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("„htdocs/neu/quiz“"))) << refused.message.toStdString();
    const PublishResult created = publishUploads(r, {}, options(10), [](const QString &) { return true; });
    EXPECT_FALSE(created.failed) << created.message.toStdString();
    EXPECT_EQ(QDir(server.home() + QStringLiteral("/htdocs/neu/quiz")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"quiz.inc", "result.inc", "style.css"}));
}

} // namespace
