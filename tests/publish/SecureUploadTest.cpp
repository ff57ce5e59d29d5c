// FTPS and SFTP uploads against real servers on 127.0.0.1: certificates
// made by a test CA, an SSH server with its own host key.
#include "publish/FtpUpload.h"
#include "publish/ServerTrust.h"
#include "support/FtpTestServer.h"
#include "support/SecureTestServers.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace velbo;

namespace {

// Used for connecting as well as for trust entries. These are looked up by host and port, so an
// entry written by a test takes effect only if it has the same host as upload().
const QString Host = QStringLiteral("127.0.0.1");
const QString Uploaded = QStringLiteral("Datei erfolgreich übertragen!");

QByteArray quizBytes()
{
    QByteArray b("body { color: #0000FF; }\r\n\xE4\xF6\xFC\r\r\n", 34);
    // Since 7 and 256 have no common factor, the values run through all 256 bytes before they
    // repeat: 0, 7, 14 up to 252, then 3. Each byte value thus has to survive the transfer.
    for (int i = 0; i < 70000; ++i)
        b.append(static_cast<char>((i * 7) & 0xFF));
    return b;
}

// Starts as failed, so a call that set nothing would not pass for a success.
struct Outcome {
    bool failed = true;
    QString message;
    IdentityRefusal refusal;
};

// Makes one upload and gathers its results in one value. The refusal comes back through a shared
// object in the options, not through a parameter, so this puts a new one into its own copy of
// them. What an earlier call was refused for cannot show up in a later result, and the caller's
// options stay as they are.
Outcome upload(const FtpOptions &options, const QString &localFile, const QString &dir,
               const QString &password = SecurePassword)
{
    Outcome o;
    auto refusal = std::make_shared<IdentityRefusal>();
    FtpOptions opts = options;
    opts.security.refusal = refusal;
    uploadFile(Host, SecureUser, password, localFile, dir, o.failed, o.message, opts);
    o.refusal = *refusal;
    return o;
}

// The servers are shared by the tests, while the trust directory and the local file belong to one
// test. What is shared has to be separated by hand: the log is cleared and each test gets its own
// server directory, so no test sees commands or files of another.
class FtpsUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture only borrows this pointer and does not delete it.
        servers = sharedFtpsServers();
        ASSERT_NE(servers, nullptr) << "no FTPS servers";
        servers->clearLog();
        localFile = tmp.file(QStringLiteral("style.css"));
        writeBytes(localFile, quizBytes());
        // The name of the running test makes the directory unique, as in
        // "htdocs-AChangedCertificateStopsAgain". A slash, which parameterized tests have in their
        // names, would turn it into nested directories.
        serverDir = QStringLiteral("htdocs-")
                    + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                          .replace(QLatin1Char('/'), QLatin1Char('_'));
        QDir().mkpath(servers->home() + QLatin1Char('/') + serverDir);
    }

    // The server's name picks the port, and with it the certificate that is shown. Without testCa
    // no CA file is set and the system's store decides.
    FtpOptions options(const QString &server, bool testCa = true) const
    {
        FtpOptions o;
        o.port = servers->port(server);
        o.timeoutSeconds = 10;
        o.security.protocol = TransferProtocol::Ftps;
        o.security.trustDir = trustDir.path();
        if (testCa)
            o.security.caFile = servers->caFile();
        return o;
    }

    QString onServer() const { return servers->home() + QLatin1Char('/') + serverDir + QStringLiteral("/style.css"); }

    FtpsTestServers *servers = nullptr;
    TempDir tmp;
    TempDir trustDir;
    QString localFile;
    QString serverDir;
};

TEST_F(FtpsUploadTest, UploadsByteIdenticalWithTlsOnControlAndData)
{
    const Outcome o = upload(options(QStringLiteral("good")), localFile, serverDir);
    EXPECT_FALSE(o.failed);
    EXPECT_EQ(o.message, Uploaded);
    EXPECT_EQ(readBytes(onServer()), quizBytes());
    const QStringList log = servers->log();
    // TLS before the user name, the data connection protected before the transfer.
    ASSERT_TRUE(log.contains(QStringLiteral("AUTH TLS"))) << log.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("AUTH SSL")));
    EXPECT_LT(log.indexOf(QStringLiteral("AUTH TLS")), log.indexOf(QStringLiteral("USER velbo")));
    ASSERT_TRUE(log.contains(QStringLiteral("PROT P")));
    EXPECT_LT(log.indexOf(QStringLiteral("PROT P")), log.indexOf(QStringLiteral("STOR style.css")));
}

TEST_F(FtpsUploadTest, CertificatesThatFailTheCheckStopBeforeTheLogin)
{
    struct Case {
        const char *server;
        bool testCa;
        RefusalReason reason;
        const char *text;
    };
    // Each server has one thing wrong with it, so the reason can be told exactly. The last case
    // uses the server whose certificate passes elsewhere and only leaves out the test CA.
    const Case cases[] = {
        {"wronghost", true, RefusalReason::WrongHost, "für einen anderen Servernamen ausgestellt, nicht für „127.0.0.1“"},
        {"expired", true, RefusalReason::Expired, "ist abgelaufen"},
        {"selfsigned", true, RefusalReason::SelfSigned, "selbst ausgestellt"},
        // The system's CA store is the default, and it does not know the test CA.
        {"good", false, RefusalReason::UnknownIssuer, "Aussteller des Server-Zertifikats ist unbekannt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        // Without this, a user name logged in an earlier round would be counted against this one.
        servers->clearLog();
        const Outcome o = upload(options(QString::fromLatin1(c.server), c.testCa), localFile, serverDir);
        const QString fingerprint = servers->fingerprint(QString::fromLatin1(c.server));
        EXPECT_TRUE(o.failed);
        EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.text))) << o.message.toStdString();
        EXPECT_TRUE(o.message.contains(QStringLiteral("SHA-256-Fingerabdruck des Zertifikats: ") + fingerprint))
            << o.message.toStdString();
        EXPECT_EQ(o.refusal.reason, c.reason);
        // The identity given back is what a user would be asked to trust, so fingerprint and port
        // must be those of the server actually reached.
        EXPECT_EQ(o.refusal.seen.fingerprint, fingerprint);
        EXPECT_EQ(o.refusal.seen.port, servers->port(QString::fromLatin1(c.server)));
        EXPECT_FALSE(servers->log().contains(QStringLiteral("USER velbo"))) << "user name sent to a refused server";
        EXPECT_FALSE(exists(onServer()));
    }
}

TEST_F(FtpsUploadTest, ATrustedCertificateIsAcceptedForItsHostAndPortOnly)
{
    // Refused first; the user trusts exactly what was shown.
    Outcome o = upload(options(QStringLiteral("selfsigned")), localFile, serverDir);
    // The test ends here if the refusal is missing, because the next line stores the identity
    // taken from it.
    ASSERT_EQ(o.refusal.reason, RefusalReason::SelfSigned);
    TrustStore(trustDir.path()).trust(o.refusal.seen);

    o = upload(options(QStringLiteral("selfsigned")), localFile, serverDir);
    EXPECT_FALSE(o.failed) << o.message.toStdString();
    EXPECT_EQ(readBytes(onServer()), quizBytes());

    // Another port of the same host does not share the trust.
    o = upload(options(QStringLiteral("wronghost")), localFile, serverDir);
    // The reason is the same as without any trust entry. Had the entry for the other port been
    // applied, it would read CertificateChanged.
    EXPECT_EQ(o.refusal.reason, RefusalReason::WrongHost);
}

TEST_F(FtpsUploadTest, AChangedCertificateStopsAgain)
{
    // The server on port "other" was trusted with the certificate that
    // "selfsigned" shows; it now shows another one.
    ServerIdentity trusted;
    trusted.host = Host;
    trusted.port = servers->port(QStringLiteral("other"));
    // The fingerprint of another server's certificate stands for the one shown earlier, so no
    // certificate has to be exchanged while the server runs.
    trusted.fingerprint = servers->fingerprint(QStringLiteral("selfsigned"));
    TrustStore(trustDir.path()).trust(trusted);

    const Outcome o = upload(options(QStringLiteral("other")), localFile, serverDir);
    EXPECT_TRUE(o.failed);
    // The stored fingerprint decides before the certificate itself is judged; the reason is the
    // change, whatever else the check would have to say.
    EXPECT_EQ(o.refusal.reason, RefusalReason::CertificateChanged);
    EXPECT_EQ(o.refusal.seen.fingerprint, servers->fingerprint(QStringLiteral("other")));
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("WARNUNG: Das Zertifikat des Servers hat sich geändert")))
        << o.message.toStdString();
    EXPECT_FALSE(servers->log().contains(QStringLiteral("USER velbo")));
    // Even a certificate the CA store accepts is refused where another one is trusted.
    trusted.port = servers->port(QStringLiteral("good"));
    TrustStore(trustDir.path()).trust(trusted);
    EXPECT_EQ(upload(options(QStringLiteral("good")), localFile, serverDir).refusal.reason,
              RefusalReason::CertificateChanged);
}

TEST_F(FtpsUploadTest, LoginAndDirectoryOutcomesAsWithFtp)
{
    EXPECT_EQ(upload(options(QStringLiteral("good")), localFile, serverDir, QStringLiteral("falsch")).message,
              QStringLiteral("Loginfehler!"));
    EXPECT_EQ(upload(options(QStringLiteral("good")), localFile, QStringLiteral("fehlt")).message,
              QStringLiteral("Verzeichnisproblem!"));
    EXPECT_EQ(upload(options(QStringLiteral("plain")), localFile, serverDir).message,
              QStringLiteral("Keine Verbindung (der Server bietet kein FTPS an)"));
    FtpOptions closed = options(QStringLiteral("good"));
    // Nothing listens on this port, so the failure comes before TLS and the message has no
    // addition in brackets, unlike that of the server without FTPS.
    closed.port = closedPort();
    EXPECT_EQ(upload(closed, localFile, serverDir).message, QStringLiteral("Keine Verbindung"));
}

// Each test has its own server and trust directory, so it begins with a host key that nobody has
// trusted, and a fixed directory name is enough.
class SftpUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        localFile = tmp.file(QStringLiteral("quiz.inc"));
        writeBytes(localFile, quizBytes());
        QDir().mkpath(server.home() + QStringLiteral("/htdocs"));
    }

    // There is no CA file for SFTP: the host key is checked against the entries in the trust
    // directory alone.
    FtpOptions options() const
    {
        FtpOptions o;
        o.port = server.port();
        o.timeoutSeconds = 10;
        o.security.protocol = TransferProtocol::Sftp;
        o.security.trustDir = trustDir.path();
        return o;
    }

    // Trusts the key the server shows, as the box's "Ja" does.
    void trustServer()
    {
        const Outcome o = upload(options(), localFile, QStringLiteral("htdocs"));
        ASSERT_EQ(o.refusal.reason, RefusalReason::UnknownHostKey);
        TrustStore(trustDir.path()).trust(o.refusal.seen);
        server.clearLog();
    }

    SftpTestServer server;
    TempDir tmp;
    TempDir trustDir;
    QString localFile;
};

TEST_F(SftpUploadTest, AnUnknownHostKeyIsRefusedUntilTrusted)
{
    const Outcome o = upload(options(), localFile, QStringLiteral("htdocs"));
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.refusal.reason, RefusalReason::UnknownHostKey);
    EXPECT_EQ(o.refusal.seen.fingerprint, server.fingerprint());
    EXPECT_EQ(o.refusal.seen.keyType, QByteArray("ssh-ed25519"));
    EXPECT_TRUE(o.message.contains(QStringLiteral("SHA-256-Fingerabdruck des Schlüssels: ") + server.fingerprint()))
        << o.message.toStdString();
    // The log is joined into one string because contains() on a list compares whole entries, and
    // LOGIN may be only a part of one.
    EXPECT_FALSE(server.log().join(QLatin1Char(',')).contains(QStringLiteral("LOGIN"))) << "password sent";
    EXPECT_FALSE(exists(server.home() + QStringLiteral("/htdocs/quiz.inc")));

    TrustStore(trustDir.path()).trust(o.refusal.seen);
    // OpenSSH's known_hosts form.
    EXPECT_TRUE(readBytes(trustDir.file(KnownHostsFileName))
                    .startsWith("[127.0.0.1]:" + QByteArray::number(server.port()) + " ssh-ed25519 AAAA"));
    const Outcome again = upload(options(), localFile, QStringLiteral("htdocs"));
    EXPECT_FALSE(again.failed) << again.message.toStdString();
    EXPECT_EQ(again.message, Uploaded);
    EXPECT_EQ(readBytes(server.home() + QStringLiteral("/htdocs/quiz.inc")), quizBytes());
}

TEST_F(SftpUploadTest, FiveOutcomesAsWithFtp)
{
    ASSERT_NO_FATAL_FAILURE(trustServer());
    struct Case {
        const char *name;
        QString dir;
        QString password;
        QString file;
        QString message;
    };
    const QString missing = tmp.file(QStringLiteral("fehlt.inc"));
    // The first two cases show that a relative and an absolute directory lead to the same place,
    // the server's home being its root. The others each change one input of the successful call.
    const Case cases[] = {
        {"relative directory", QStringLiteral("htdocs"), SecurePassword, localFile, Uploaded},
        {"absolute directory", QStringLiteral("/htdocs/"), SecurePassword, localFile, Uploaded},
        {"wrong password", QStringLiteral("htdocs"), QStringLiteral("falsch"), localFile, QStringLiteral("Loginfehler!")},
        {"empty password", QStringLiteral("htdocs"), QString(), localFile, QStringLiteral("Loginfehler!")},
        {"missing directory", QStringLiteral("fehlt"), SecurePassword, localFile, QStringLiteral("Verzeichnisproblem!")},
        {"empty directory", QString(), SecurePassword, localFile, QStringLiteral("Verzeichnisproblem!")},
        {"missing local file", QStringLiteral("htdocs"), SecurePassword, missing, QStringLiteral("Failed to upload file!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case has to go, or the last check would find it after an upload
        // that failed.
        QFile::remove(server.home() + QStringLiteral("/htdocs/quiz.inc"));
        const Outcome o = upload(options(), c.file, c.dir, c.password);
        EXPECT_EQ(o.message, c.message);
        // The expected message alone decides the other two: only the success text goes with failed
        // being false and with a file on the server.
        EXPECT_EQ(o.failed, c.message != Uploaded);
        EXPECT_EQ(exists(server.home() + QStringLiteral("/htdocs/quiz.inc")), c.message == Uploaded);
    }
    FtpOptions closed = options();
    closed.port = closedPort();
    EXPECT_EQ(upload(closed, localFile, QStringLiteral("htdocs")).message, QStringLiteral("Keine Verbindung"));
}

TEST_F(SftpUploadTest, AChangedHostKeyIsRefusedWithAWarning)
{
    ASSERT_NO_FATAL_FAILURE(trustServer());
    const QString oldFingerprint = server.fingerprint();
    ASSERT_TRUE(server.restartWithNewHostKey());
    // With an equal fingerprint the upload would be accepted, and the test would say nothing about
    // a changed key.
    ASSERT_NE(server.fingerprint(), oldFingerprint);

    const Outcome o = upload(options(), localFile, QStringLiteral("htdocs"));
    EXPECT_TRUE(o.failed);
    // The reason differs from that of an unknown key because there is an entry for this host and
    // port. The user gets a warning instead of the plain question about a new server.
    EXPECT_EQ(o.refusal.reason, RefusalReason::HostKeyChanged);
    EXPECT_EQ(o.refusal.seen.fingerprint, server.fingerprint());
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("WARNUNG: Der Schlüssel des Servers hat sich geändert")))
        << o.message.toStdString();
    EXPECT_FALSE(server.log().join(QLatin1Char(',')).contains(QStringLiteral("LOGIN"))) << "password sent";
    EXPECT_FALSE(exists(server.home() + QStringLiteral("/htdocs/quiz.inc")));
}

TEST(TrustStoreTest, TrustingReplacesTheEntryOfItsHostAndPortAndKeepsTheOthers)
{
    TempDir dir;
    const TrustStore store(dir.path());
    // Before anything is stored the lookup yields an empty result, so an absent entry can be told
    // from a stored one.
    EXPECT_FALSE(store.pinnedCertificate(Host, 21));
    ServerIdentity a{ServerIdentity::Kind::Certificate, Host, 21, QStringLiteral("AA:BB"), {}, {}};
    ServerIdentity b{ServerIdentity::Kind::Certificate, QStringLiteral("ftp.example"), 990, QStringLiteral("CC"), {}, {}};
    store.trust(a);
    store.trust(b);
    // Same host and port with a new fingerprint: the second trust() must take the place of the
    // first entry, not stand beside it.
    a.fingerprint = QStringLiteral("DD:EE");
    store.trust(a);
    EXPECT_EQ(store.pinnedCertificate(Host, 21), QStringLiteral("DD:EE"));
    EXPECT_EQ(store.pinnedCertificate(QStringLiteral("ftp.example"), 990), QStringLiteral("CC"));
    // Both the host and the port 990 occur in the store, but in different entries; a lookup needs
    // both to match in one.
    EXPECT_FALSE(store.pinnedCertificate(Host, 990));
    EXPECT_EQ(readBytes(dir.file(PinnedCertificatesFileName)).count('\n'), 3); // comment and two entries

    // The key has 15 bytes: a four-byte length of 11, then the 11 characters of the type. The size
    // is given explicitly because the leading zero bytes would otherwise end the string at once.
    ServerIdentity key{ServerIdentity::Kind::HostKey, QStringLiteral("sftp.example"), 22, {}, "ssh-ed25519",
                       QByteArray("\0\0\0\x0bssh-ed25519", 15)};
    store.trust(key);
    EXPECT_EQ(store.knownHostKey(QStringLiteral("sftp.example"), 22)->second, key.key);
    // Port 22 is the default of SSH, so the host stands without brackets and port. Host keys have
    // a file of their own, apart from the certificates counted above.
    EXPECT_TRUE(readBytes(dir.file(KnownHostsFileName)).startsWith("sftp.example ssh-ed25519 "));
    EXPECT_FALSE(store.knownHostKey(QStringLiteral("sftp.example"), 2222));
}

} // namespace
