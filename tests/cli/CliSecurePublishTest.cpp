// velbo-cli publish and trust with FTPS and SFTP against real servers on
// 127.0.0.1, on the ports of the settings file.
#include "support/FtpTestServer.h"
#include "support/SecureTestServers.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Drives the program's publish and trust commands against FTPS and SFTP servers and follows how a
// server's identity becomes trusted. Settings and question file go into a temporary directory, and
// trust stores its decision there too, in one file for certificates and another for host keys. The
// order of the runs matters: publish is refused until trust --yes has run in the same directory.
// The tests read exit codes, output, the server's directory and its log to tell a refused
// connection from a completed upload.
const QString Cli = QStringLiteral(VELBO_CLI_PATH);

// The temporary directory belongs to one test, so each begins with no trusted server, even where
// the FTPS servers themselves are shared.
class CliSecurePublish : public ::testing::Test {
protected:
    // FTP-Passwort stays empty because run() hands the password over in the environment. The
    // protocol is written as given; the tests use both "sftp" and "SFTP", so the program has to
    // accept either spelling. OnlyINC=1 limits an upload to three files.
    void writeSettings(const QByteArray &protocol, int port)
    {
        writeBytes(dir.file(QStringLiteral("Velbo.ini")),
                   "[Programmeinstellungen]\r\nOnlyINC=1\r\n[FTP-Servereinstellungen]\r\nFTP-Server=127.0.0.1\r\n"
                   "FTP-Path=quiz\r\nFTP-Benutzer=velbo\r\nFTP-Passwort=\r\nFTP-Protokoll="
                       + protocol + "\r\nFTP-Port=" + QByteArray::number(port) + "\r\n");
        writeBytes(dir.file(QStringLiteral("fragen.txt")), "V1.00\r\nQuiz\r\nFrage?\r\n1\r\nja\r\nnein\r\n*\r\n");
    }

    // Each call is a new process, so what one run leaves for the next can only lie in files such
    // as the trust file.
    ProcessResult run(const QStringList &args)
    {
        return runProcess(Cli, args, dir.path(), {}, {QStringLiteral("VELBO_FTP_PASSWORD=") + SecurePassword});
    }

    // publish refused, trust shows the fingerprint, trust --yes stores it,
    // publish then uploads.
    void refusedUntilTrusted(const QString &fingerprint, const QString &home, const QString &trustFile)
    {
        // The steps build on one another: the trust file must not exist yet, and home must not
        // already hold quiz/style.css, or the checks for a refused upload would fail.
        ProcessResult r = run({QStringLiteral("publish")});
        EXPECT_EQ(r.exitCode, 1);
        QString err = QString::fromUtf8(r.err);
        EXPECT_TRUE(err.startsWith(QStringLiteral("Übertragung auf den Server gescheitert: "))) << r.err.toStdString();
        // The message has to show the fingerprint and the command to run, so that a user can
        // compare the one before using the other.
        EXPECT_TRUE(err.contains(fingerprint)) << r.err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("velbo-cli trust --yes"))) << r.err.toStdString();
        EXPECT_FALSE(exists(home + QStringLiteral("/quiz/style.css")));

        // Without --yes the command only shows the fingerprint. It ends with 1 as long as the
        // server is not trusted, which lets a script ask for the state.
        r = run({QStringLiteral("trust")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(fingerprint)) << r.out.toStdString();
        EXPECT_FALSE(exists(dir.file(trustFile))) << "stored without --yes";

        r = run({QStringLiteral("trust"), QStringLiteral("--yes")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("Gespeichert"))) << r.out.toStdString();
        EXPECT_TRUE(exists(dir.file(trustFile)));

        // The same command as at the start; only the trust file has changed in between, so that
        // file alone accounts for the success.
        r = run({QStringLiteral("publish")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const char *name : {"style.css", "result.inc", "quiz.inc"})
            EXPECT_EQ(readBytes(home + QStringLiteral("/quiz/") + QString::fromLatin1(name)),
                      readBytes(dir.file(QString::fromLatin1(name))))
                << name;
        // Now the plain command ends with 0, because the stored entry matches the server's
        // fingerprint.
        r = run({QStringLiteral("trust")});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("bereits vertrauenswürdig")));
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(fingerprint)) << r.out.toStdString();
    }

    TempDir dir;
};

TEST_F(CliSecurePublish, FtpsCertificateUnknownToTheSystemIsRefusedUntilTrusted)
{
    FtpsTestServers *servers = sharedFtpsServers();
    // A fatal check, since the pointer is used from the next line on.
    ASSERT_NE(servers, nullptr);
    QDir().mkpath(servers->home() + QStringLiteral("/quiz"));
    // The test CA is not in the system's store: the certificate's issuer is unknown.
    writeSettings("FTPS", servers->port(QStringLiteral("good")));
    refusedUntilTrusted(servers->fingerprint(QStringLiteral("good")), servers->home(),
                        QStringLiteral("Velbo-Zertifikate.txt"));
    // PROT P asks for encrypted data connections. AUTH TLS alone covers the control connection,
    // and the files would still travel in the clear.
    EXPECT_TRUE(servers->log().contains(QStringLiteral("PROT P")));
}

TEST_F(CliSecurePublish, SftpHostKeyIsRefusedUntilTrusted)
{
    // This server lives for one test only, unlike the shared FTPS servers.
    SftpTestServer server;
    ASSERT_TRUE(server.start());
    QDir().mkpath(server.home() + QStringLiteral("/quiz"));
    writeSettings("sftp", server.port());
    refusedUntilTrusted(server.fingerprint(), server.home(), QStringLiteral("Velbo-known_hosts"));
}

// Every file below dir with its bytes.
QMap<QString, QByteArray> tree(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Directories and hidden files are listed too, so a new empty folder or a dot file such as the
    // picture list would show up as a change.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A directory has no bytes, so "/" stands in for them. Paths are relative to dir, which
        // keeps the keys independent of where the server's home lies.
        files[QDir(dir).relativeFilePath(path)] = QFileInfo(path).isFile() ? readBytes(path) : QByteArray("/");
    }
    return files;
}

// trust goes no further than the connection's check of the certificate or
// host key: no password goes out and nothing is written on the server,
// whether the server is trusted yet or not.
TEST_F(CliSecurePublish, TrustChecksTheIdentityAndWritesNothing)
{
    FtpsTestServers *ftps = sharedFtpsServers();
    ASSERT_NE(ftps, nullptr);
    SftpTestServer sftp;
    ASSERT_TRUE(sftp.start());
    // The two server classes have no common base here, so the log calls are wrapped in functions
    // and one loop can serve both. The lambdas refer to the servers, which must outlive the cases;
    // sftp is therefore declared before them.
    struct Case {
        const char *protocol;
        int port;
        QString home;
        QString fingerprint;
        std::function<QStringList()> log;
        std::function<void()> clearLog;
    };
    const Case cases[] = {
        {"FTPS", ftps->port(QStringLiteral("good")), ftps->home(), ftps->fingerprint(QStringLiteral("good")),
         [ftps] { return ftps->log(); }, [ftps] { ftps->clearLog(); }},
        {"SFTP", sftp.port(), sftp.home(), sftp.fingerprint(), [&sftp] { return sftp.log(); },
         [&sftp] { sftp.clearLog(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.protocol);
        // Overwrites the settings of the case before. Certificates and host keys are stored in
        // separate files, so the second case starts untrusted as well and its first run gives 1
        // again.
        writeSettings(c.protocol, c.port);
        // Snapshot and cleared log must both come before the first run, or changes and commands
        // from elsewhere would count as those of trust.
        const QMap<QString, QByteArray> before = tree(c.home);
        c.clearLog();
        ProcessResult r = run({QStringLiteral("trust")});
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(c.fingerprint)) << r.out.toStdString();
        r = run({QStringLiteral("trust"), QStringLiteral("--yes")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        r = run({QStringLiteral("trust")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("bereits vertrauenswürdig"))) << r.out.toStdString();

        EXPECT_EQ(tree(c.home), before);
        const QStringList log = c.log();
        // An empty log would pass the loop below without a single check; at least one entry shows
        // that the server was really contacted.
        EXPECT_FALSE(log.isEmpty());
        // A list of what may appear, not of what may not: PASS, STOR, MKD or any other command
        // fails the test without being named here.
        for (const QString &line : log) {
            // FTPS: the greeting, AUTH TLS, the handshake and the user name
            // that follows it; SFTP: the connection and the host key.
            EXPECT_TRUE(line == QLatin1String("CONNECT") || line == QLatin1String("AUTH TLS")
                        || line == QLatin1String("USER velbo"))
                << line.toStdString();
        }
    }
}

TEST_F(CliSecurePublish, UnknownProtocolIsReadAsFtpWithANote)
{
    // Nothing listens on this port, so the run ends at the connection. That is enough to show that
    // the program went on after the note, and the port number must come back in the message.
    const int port = closedPort();
    writeSettings("SCP", port);
    const ProcessResult r = run({QStringLiteral("publish")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(QStringLiteral("Unbekanntes FTP-Protokoll „SCP“")))
        << r.err.toStdString();
    // The second line tells what exactly failed.
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        QStringLiteral("gescheitert: Keine Verbindung\nDer Server „127.0.0.1“ nimmt auf Port %1 keine Verbindung an.\n")
            .arg(port)))
        << r.err.toStdString();
}

} // namespace

// velbo-cli publish by SFTP takes the quiz's pictures along.
TEST_F(CliSecurePublish, SftpPublishTakesThePicturesAlong)
{
    SftpTestServer server;
    ASSERT_TRUE(server.start());
    QDir().mkpath(server.home() + QStringLiteral("/quiz"));
    writeSettings("sftp", server.port());
    // Must follow writeSettings(), which writes a question file without pictures.
    writeBytes(dir.file(QStringLiteral("fragen.txt")), "V1.10\r\nQuiz\r\nFrage?\r\n1\r\nja\r\nnein\r\n"
                                                       "*\tbild1=ja-3c4d.svg|20|20|Ja\r\n");
    // Mixes \r\n and \n, so a transfer that converts line ends would change the bytes. Width and
    // height agree with the 20|20 in the question file.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">\r\n<rect/></svg>\n";
    QDir(dir.path()).mkpath(QStringLiteral("quiz-bilder"));
    writeBytes(dir.file(QStringLiteral("quiz-bilder/ja-3c4d.svg")), svg);
    // Needed first, as publish refuses an unknown host key.
    ASSERT_EQ(run({QStringLiteral("trust"), QStringLiteral("--yes")}).exitCode, 0);
    const ProcessResult r = run({QStringLiteral("publish")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readBytes(server.home() + QStringLiteral("/quiz/quiz-bilder/ja-3c4d.svg")), svg);
    EXPECT_EQ(readBytes(server.home() + QStringLiteral("/quiz/quiz-bilder/.velbo-bilder.txt")), "ja-3c4d.svg\n");
}
