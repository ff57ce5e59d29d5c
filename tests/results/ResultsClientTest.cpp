// Fetching and deleting against a real web server on loopback (php -S with
// a stand-in for ergebnisse.php): the reply kept as it came, the wrong
// secret, hostile replies that leave "ergebnisse.txt" as it was, cancel and
// time-out, the address rules, and TLS with an untrusted and a trusted
// certificate. Runs with gnome-keyring on a private bus.
#include "keychain/ResultsSecret.h"
#include "results/ResultsAddress.h"
#include "results/ResultsFetch.h"
#include "results/ResultsStore.h"
#include "settings/SettingsFile.h"
#include "support/ResultsStubServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::readBytes;
using testsupport::ResultsStubServer;
using testsupport::writeBytes;

namespace {

class ResultsFetching : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }
    ResultsAccess access(const QString &secret = testsupport::TestResultsSecret) const
    {
        return {QUrl(server.endpoint()), secret, {}};
    }
    QString resultsFile() const { return resultsFilePath(dir.withSlash()); }

    ResultsStubServer server;
    testsupport::TempDir dir;
    ResultsQuery query;
};

} // namespace

TEST_F(ResultsFetching, KeepsTheReplyAsItCameWithProgress)
{
    qint64 lastReceived = -1;
    const ResultsOutcome outcome =
        fetchResults(query, access(), dir.withSlash(), [&](qint64 received, qint64) { lastReceived = received; });
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.count, 3);
    EXPECT_EQ(outcome.message.toStdString(), "3 Einsendungen abgeholt, davon 3 neu; ergebnisse.txt enthält jetzt 3 Einsendungen.");
    EXPECT_EQ(readBytes(resultsFile()), testsupport::sampleReply());
    EXPECT_EQ(lastReceived, testsupport::sampleReply().size());
    const StoredResults stored = loadStoredResults(dir.withSlash());
    ASSERT_TRUE(stored.results) << stored.error.toStdString();
    EXPECT_EQ(stored.results->submissions.size(), 3u);
    EXPECT_EQ(server.actions(), QStringList{QStringLiteral("abholen")});
}

TEST_F(ResultsFetching, AWrongSecretGetsNothing)
{
    writeBytes(resultsFile(), "alt");
    const ResultsOutcome outcome = fetchResults(query, access(QString(64, u'f')), dir.withSlash());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, AccessDeniedMessage);
    EXPECT_EQ(readBytes(resultsFile()), "alt");
    EXPECT_TRUE(server.actions().isEmpty());
}

TEST_F(ResultsFetching, HostileRepliesLeaveTheKeptResultsAsTheyWere)
{
    const struct {
        const char *what;
        QByteArray php;
        const char *message;
    } cases[] = {
        {"65 MiB", "$mb = str_repeat(\"x\", 1 << 20); for ($i = 0; $i < 65; $i++) echo $mb;", "größer als 64 MiB"},
        {"65 MiB with its length announced",
         "header('Content-Length: ' . (65 << 20)); $mb = str_repeat(\"x\", 1 << 20); for ($i = 0; $i < 65; $i++) echo $mb;",
         "größer als 64 MiB"},
        {"a login page", "echo '<html><body>Anmelden</body></html>';", "keine Ergebnisliste"},
        {"a reply cut off", "echo \"VELBO-ERGEBNISSE 1\\nFRAGEN 4\\n\";", "nicht ganz an"},
        {"a server error", "http_response_code(500); echo 'Fehler';", "HTTP 500"},
        {"a redirect", "header('Location: http://127.0.0.1:1/anderswo.php', true, 307);", "leitet"},
        {"a full disk", "http_response_code(507); echo 'Der Speicher auf dem Server ist voll.';", "Speicher auf dem Server ist voll"},
        {"a busy server", "http_response_code(503);", "HTTP 503"},
        {"a page that promises more and sends none",
         "echo \"VELBO-ERGEBNISSE 1\\nFRAGEN 4\\nWEITER x9\\nENDE 0\\n\";", "schickt aber keine"},
        {"pages that go round in circles",
         "echo \"VELBO-ERGEBNISSE 1\\nFRAGEN 4\\nx9\\t2026-12-17 10:24\\t\\t4\\t4\\t1:2:1\\nWEITER x9\\nENDE 1\\n\";",
         "noch einmal"},
        {"pages of different quizzes",
         "$n = (int)@file_get_contents(__DIR__ . '/n') + 1; file_put_contents(__DIR__ . '/n', $n);"
         "echo \"VELBO-ERGEBNISSE 1\\nFRAGEN $n\\nx$n\\t2026-12-17 10:24\\t\\t1\\t1\\t1:1:1\\nWEITER x$n\\nENDE 1\\n\";",
         "änderte sich"},
    };
    for (const auto &c : cases) {
        writeBytes(resultsFile(), "alt");
        server.setRawReply(c.php);
        const ResultsOutcome outcome = fetchResults(query, access(), dir.withSlash());
        EXPECT_FALSE(outcome.ok) << c.what;
        EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(c.message))) << c.what << ": " << outcome.message.toStdString();
        EXPECT_EQ(readBytes(resultsFile()), "alt") << c.what;
    }
}

TEST_F(ResultsFetching, ABrokenLineIsPassedOverAndTheOthersAreKept)
{
    // Lines a server of an older quiz may still hold, among the good ones.
    const struct {
        const char *what;
        QString line;
        const char *reason;
    } cases[] = {
        {"a line separator in the pseudonym", QStringLiteral("b1\t2026-12-17 10:23\tAn%E2%80%A8na\t1\t4\t1:2:1"), "Kürzel"},
        {"a paragraph separator left raw", QStringLiteral("b1\t2026-12-17 10:23\t\u2029\t1\t4\t1:2:1"), "Kürzel"},
        {"a line of a million fields",
         QStringLiteral("b1\t2026-12-17 10:23\t\t1\t4\t") + QStringLiteral("1:1:1;").repeated(1000000)
             + QStringLiteral("1:1:1"),
         "mehr Antworten als Fragen"},
        {"a submission twice", testsupport::sampleResultLines()[0], "doppelt"},
    };
    for (const auto &c : cases) {
        QStringList lines = testsupport::sampleResultLines();
        lines.insert(1, c.line);
        server.setResults(4, lines);
        const ResultsOutcome outcome = fetchResults(query, access(), dir.withSlash());
        ASSERT_TRUE(outcome.ok) << c.what << ": " << outcome.message.toStdString();
        EXPECT_EQ(outcome.count, 3) << c.what;
        EXPECT_EQ(outcome.skipped, 1) << c.what;
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("1 Zeile übersprungen"))) << c.what;
        EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(c.reason))) << c.what << ": " << outcome.message.toStdString();
        EXPECT_EQ(readBytes(resultsFile()), testsupport::sampleReply()) << c.what;
    }
}

TEST_F(ResultsFetching, AReplyWithAByteOrderMarkIsRead)
{
    server.setRawReply("echo \"\\xEF\\xBB\\xBF\"; readfile(__DIR__ . '/vorlage.txt');");
    writeBytes(server.siteFile(QStringLiteral("vorlage.txt")), testsupport::sampleReply());
    const ResultsOutcome outcome = fetchResults(query, access(), dir.withSlash());
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.count, 3);
    EXPECT_EQ(readBytes(resultsFile()), testsupport::sampleReply());
    writeBytes(server.siteFile(QStringLiteral("vorlage.txt")), "VELBO-ERGEBNISSE 1\nGELOESCHT 3\n");
    EXPECT_TRUE(deleteResults(query, access()).ok);
}

TEST_F(ResultsFetching, AFullDiskOnTheServerIsSaidWhenDeleting)
{
    server.setRawReply("http_response_code(507); echo \"Der Speicher auf dem Server ist voll.\\n\";");
    const ResultsOutcome outcome = deleteResults(query, access());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, ServerFullMessage);
}

TEST_F(ResultsFetching, ATricklingServerIsLeftWhenTheTimeIsUp)
{
    // A byte every 100 ms: never still long enough for the stall time-out.
    server.setRawReply("echo \"VELBO-ERGEBNISSE 1\\nFRAGEN 4\\n\"; flush();"
                       "for ($i = 0; $i < 600; $i++) { echo ' '; flush(); usleep(100000); }");
    query.timeout = std::chrono::milliseconds(1500);
    query.stallTimeout = std::chrono::milliseconds(1000);
    writeBytes(resultsFile(), "alt");
    const ResultsOutcome outcome = fetchResults(query, access(), dir.withSlash());
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.message, resultsTimeoutMessage(QUrl(server.endpoint()), query.timeout));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("länger als 2 Sekunden"))) << outcome.message.toStdString();
    EXPECT_EQ(readBytes(resultsFile()), "alt");
}

TEST_F(ResultsFetching, AnEndlessReplyIsCutOffAtTheLimitWhileItStreams)
{
    // 100 GB, sent as fast as loopback takes it: never held, never waited for.
    server.setRawReply("$mb = str_repeat(\"x\", 1 << 20); for ($i = 0; $i < 100000; $i++) { echo $mb; flush(); }");
    query.stallTimeout = std::chrono::milliseconds(60000);
    QElapsedTimer clock;
    clock.start();
    const ResultsOutcome outcome = fetchResults(query, access(), dir.withSlash());
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("größer als 64 MiB"))) << outcome.message.toStdString();
    EXPECT_FALSE(testsupport::exists(resultsFile()));
}

TEST_F(ResultsFetching, CancelAndStallEndAWaitingRequest)
{
    server.setSlow();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(300, [this] { query.cancel(); });
    ResultsOutcome outcome = fetchResults(query, access(), dir.withSlash());
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.ok);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(testsupport::exists(resultsFile()));
}

TEST(ResultsFetchingStall, AServerThatStopsSendingRunsIntoTheTimeOut)
{
    ResultsStubServer server;
    ASSERT_TRUE(server.running());
    server.setSlow();
    testsupport::TempDir dir;
    ResultsQuery query;
    query.stallTimeout = std::chrono::milliseconds(1000);
    const ResultsOutcome outcome =
        fetchResults(query, {QUrl(server.endpoint()), testsupport::TestResultsSecret, {}}, dir.withSlash());
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Zeitüberschreitung"))) << outcome.message.toStdString();
}

TEST_F(ResultsFetching, DeleteEmptiesTheServerAndKeepsTheLocalCopy)
{
    ASSERT_TRUE(fetchResults(query, access(), dir.withSlash()).ok);
    const ResultsOutcome outcome = deleteResults(query, access());
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.count, 3);
    EXPECT_TRUE(server.storedLines().isEmpty());
    EXPECT_EQ(readBytes(resultsFile()), testsupport::sampleReply());
    EXPECT_FALSE(deleteResults(query, access(QString(64, u'0'))).ok);
    EXPECT_EQ(server.actions(), (QStringList{QStringLiteral("abholen"), QStringLiteral("loeschen")}));
}

TEST(ResultsAddress, OnlyHttpsLeavesThisMachine)
{
    const struct {
        const char *address;
        const char *endpoint; // empty: refused
    } cases[] = {
        {"https://schule.example/quiz/", "https://schule.example/quiz/ergebnisse.php"},
        {"https://schule.example/quiz", "https://schule.example/quiz/ergebnisse.php"},
        {"  https://schule.example/quiz/quiz.php ", "https://schule.example/quiz/ergebnisse.php"},
        {"https://schule.example:8443/", "https://schule.example:8443/ergebnisse.php"},
        {"http://127.0.0.1:8080/q/", "http://127.0.0.1:8080/q/ergebnisse.php"},
        {"http://127.9.8.7/", "http://127.9.8.7/ergebnisse.php"},
        {"http://localhost/q/", "http://localhost/q/ergebnisse.php"},
        {"http://[::1]:8000/", "http://[::1]:8000/ergebnisse.php"},
        {"http://schule.example/quiz/", ""},
        {"http://127.0.0.1.example.com/", ""},
        {"http://10.0.0.1/", ""},
        {"ftp://schule.example/quiz/", ""},
        {"schule.example/quiz/", ""},
        {"https://lehrer:geheim@schule.example/", ""},
        {"https://schule.example/?a=1", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        const ResultsEndpoint e = resultsEndpoint(QString::fromUtf8(c.address));
        if (*c.endpoint) {
            EXPECT_TRUE(e.error.isEmpty()) << c.address << ": " << e.error.toStdString();
            EXPECT_EQ(e.url.toString().toStdString(), c.endpoint) << c.address;
        } else {
            EXPECT_FALSE(e.error.isEmpty()) << c.address;
            EXPECT_FALSE(e.url.isValid()) << c.address;
        }
    }
    EXPECT_TRUE(resultsEndpoint(QStringLiteral("http://schule.example/")).error.contains(QStringLiteral("https://")));
}

TEST(ResultsAccessTest, TakesTheAddressFromVelboIniAndTheSecretFromTheKeychain)
{
    PasswordKeychain keychain;
    ASSERT_TRUE(keychain.available()) << "no Secret Service on the session bus";
    ResultsStubServer server;
    ASSERT_TRUE(server.running());
    testsupport::TempDir dir;
    const QString programDirectory = dir.withSlash();

    // No address yet.
    EXPECT_TRUE(resultsAccess(programDirectory, keychain).error.contains(QStringLiteral("Quiz-Adresse")));
    writeBytes(dir.file(SettingsFileName),
               "[PHP-Einstellungen]\r\nQuiz-Adresse=" + server.quizAddress().toUtf8() + "\r\n");
    // No secret yet.
    EXPECT_EQ(resultsAccess(programDirectory, keychain).error, NoResultsSecretMessage);

    const std::optional<QString> secret = resultsSecret(keychain, programDirectory, true);
    ASSERT_TRUE(secret);
    server.setSecret(*secret);
    const ResultsAccess access = resultsAccess(programDirectory, keychain);
    ASSERT_TRUE(access.ok()) << access.error.toStdString();
    EXPECT_EQ(access.endpoint.toString(), server.endpoint());
    ResultsQuery query;
    EXPECT_TRUE(fetchResults(query, access, programDirectory).ok);

    // A quiz directory without ergebnisse.php.
    const ResultsAccess elsewhere{QUrl(server.quizAddress() + QStringLiteral("anderes/ergebnisse.php")), *secret, {}};
    const ResultsOutcome missing = fetchResults(query, elsewhere, programDirectory);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.contains(QStringLiteral("keine Ergebnisse"))) << missing.message.toStdString();
    keychain.remove(resultsSecretAccount(programDirectory));
}

TEST(ResultsOverTls, AnUntrustedCertificateGetsNoSecretATrustedOneWorks)
{
    testsupport::TempDir serverDir;
    QProcess server;
    server.start(testsupport::systemPython(),
                 {QStringLiteral(VELBO_SOURCE_DIR "/tests/support/https_server.py"), serverDir.path()});
    ASSERT_TRUE(server.waitForStarted(10000));
    const auto stop = qScopeGuard([&server] {
        server.closeWriteChannel();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished();
        }
    });
    QElapsedTimer clock;
    clock.start();
    while (!server.canReadLine() && clock.elapsed() < 15000)
        server.waitForReadyRead(500);
    const QByteArray line = server.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("PORT ")) << server.readAllStandardError().toStdString();
    const QUrl endpoint(QStringLiteral("https://127.0.0.1:%1/quiz/ergebnisse.php").arg(line.mid(5).toInt()));
    testsupport::TempDir dir;
    ResultsQuery query;

    // Self-signed and trusted by nobody: the handshake fails, nothing is sent.
    ResultsOutcome outcome = fetchResults(query, {endpoint, testsupport::TestResultsSecret, {}}, dir.withSlash());
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Zertifikat"))) << outcome.message.toStdString();
    EXPECT_FALSE(testsupport::exists(serverDir.file(QStringLiteral("requests.log"))));

    // Once the system trusts it, the same address works, and the secret went through TLS.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.addCaCertificates(QSslCertificate::fromPath(serverDir.file(QStringLiteral("cert.pem"))));
    QSslConfiguration::setDefaultConfiguration(trusting);
    outcome = fetchResults(query, {endpoint, testsupport::TestResultsSecret, {}}, dir.withSlash());
    QSslConfiguration::setDefaultConfiguration(before);
    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(readBytes(serverDir.file(QStringLiteral("requests.log"))),
              "schluessel=" + testsupport::TestResultsSecret.toLatin1() + "&aktion=abholen&max=2000\n");
}
