// Result collection on the server: the generated PHP against real peers
// (php -S with SQLite, Apache with mod_php, MariaDB), driven by
// tests/support/results_peer.py, which starts and stops them.
#include "GenTestHelpers.h"
#include "PhpDriver.h"
#include "generator/QuizFiles.h"
#include "generator/QuizOptionFiles.h"
#include "generator/ResultsFiles.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace velbo;
using testsupport::readBytes;
using testsupport::TempDir;

namespace {

// The peer gets this plain text as an argument, while the server settings carry its hash. The name
// of the database file is derived from it as well.
const QString Secret = QStringLiteral("5e135469813f55cd331d1754033a54287d364190a47b76ccdb7567abbe9a85b5");

// SHA-256 as 64 lower-case hex digits.
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Settings for the SQLite store; the MariaDB test starts from them too and adds its connection.
ResultsServer sqliteServer(int days = 0)
{
    ResultsServer s;
    s.secretHash = hex(Secret.toLatin1());
    // The prefix "datei:" is hashed along with the secret, so the file name does not give away the
    // first half of the stored hash. Apache's stock configuration refuses names that begin with
    // ".ht".
    s.databaseFile = QStringLiteral(".ht-") + hex("datei:" + Secret.toLatin1()).left(32) + QStringLiteral(".sqlite");
    s.deleteAfterDays = days;
    return s;
}

// Four questions with the right answers 2, 1, 3, 1 (the peer knows them).
QuestionRecords fourQuestions()
{
    return {gentest::rec("Eins?", 2, {"a1", "a2", "a3", "a4"}), gentest::rec("Zwei?", 1, {"b1", "b2", "b3", "b4"}),
            gentest::rec("Drei?", 3, {"c1", "c2", "c3", "c4"}), gentest::rec("Vier?", 1, {"d1", "d2", "d3", "d4"})};
}

// Writes the quiz and its page shells into one folder with the same options. The options come by
// value, so switching on the collection here does not change the caller's copy.
void writeQuiz(const TempDir &dir, const QuestionRecords &records, const ResultsServer &server,
               QuizOptions options = {}, const QByteArray &poolKey = {})
{
    options.collectResults = true;
    writeCollectingQuiz(dir.withSlash(), QStringLiteral("Test"), records, options, poolKey, server);
    writePageShells(dir.withSlash(), options, QStringLiteral("Test"));
}

// Runs a scenario of the peer, in the machine's time zone or in `zone`;
// its complaint is the failure message.
void runPeer(const QString &scenario, const TempDir &dir, const QStringList &more = {}, const QString &zone = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    if (!zone.isEmpty()) {
        // The new environment replaces the inherited one completely, so it starts as a copy and
        // just TZ is set; an empty one would lose PATH and the rest.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), zone);
        p.setProcessEnvironment(env);
    }
    // The peer gets its arguments by position: scenario, folder, secret, then whatever the
    // scenario needs in addition.
    p.start(testsupport::systemPython(),
            QStringList{QStringLiteral(VELBO_SOURCE_DIR "/tests/support/results_peer.py"), scenario, dir.path(), Secret}
                + more);
    // A failed ASSERT leaves this helper, not the calling test, so a test that loops over cases
    // goes on with its next one.
    ASSERT_TRUE(p.waitForStarted(10000));
    // The whole scenario has 280 seconds. After that the peer is asked to end and has 15 seconds
    // to stop the servers it started; kill comes last because it leaves no time for that. The
    // final wait collects the ended process before the failure is reported.
    if (!p.waitForFinished(280000)) {
        p.terminate();
        if (!p.waitForFinished(15000))
            p.kill();
        p.waitForFinished();
        FAIL() << "results_peer.py " << scenario.toStdString() << " did not finish";
    }
    // An exit code means something only after a normal exit, so a crash is checked for separately.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString();
}

} // namespace

TEST(ResultsFiles, GeneratedPhpIsValidAndHoldsOnlyTheHash)
{
    TempDir dir;
    ResultsServer server = sqliteServer();
    // The text after the semicolon would be a further option in a connection string. The check
    // below expects ";", "=" and "/" to be dropped, while dots and underscores stay.
    server.databaseServer = QStringLiteral("db.example;unix_socket=/x");
    // Unlike the server name, the password must survive unchanged: both kinds of quote, a dollar
    // sign, a backslash before a real line break, and a PHP tag.
    server.databasePassword = QStringLiteral("pa\"ss'$x\\\n<?php");
    writeQuiz(dir, fourQuestions(), server);
    for (const char *name : {"quiz.inc", "result.inc", "ergebnisse.php", "ergebnisse-speicher.php"}) {
        const testsupport::ProcessResult r = gentest::php(dir.path(), {QStringLiteral("-l"), QString::fromLatin1(name)});
        EXPECT_EQ(r.exitCode, 0) << name << r.out.toStdString() << r.err.toStdString();
        const QByteArray bytes = readBytes(dir.file(QString::fromLatin1(name)));
        EXPECT_FALSE(bytes.contains(Secret.toLatin1())) << name;
    }
    const QByteArray storage = readBytes(dir.file(ResultsStorageName));
    EXPECT_TRUE(storage.contains(sqliteServer().secretHash.toLatin1()));
    // Typed values cannot leave their string or add options to the connection.
    EXPECT_TRUE(storage.contains("define('VELBO_DB_SERVER', \"db.exampleunix_socketx\");"));
    // PHP itself reads the password back, which tests the escaping by its effect. The constant has
    // to be defined before the require, since the storage file gives no output when it runs alone.
    const testsupport::ProcessResult shown = gentest::php(
        dir.path(), {QStringLiteral("-r"), QStringLiteral("define('VELBO_ERGEBNISSE', 1); require 'ergebnisse-speicher.php'; "
                                                          "echo VELBO_DB_PASSWORT;")});
    EXPECT_EQ(shown.out, server.databasePassword.toUtf8());
    // The data folder: no listing, no request.
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("ergebnisse-daten/index.html"))), QByteArray());
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("ergebnisse-daten/.htaccess"))).contains("Require all denied"));
    // The form carries a token, the pseudonym field and its last field.
    const QByteArray quiz = readBytes(dir.file(QStringLiteral("quiz.inc")));
    // The value is PHP code, so the token is made when the page is requested and not when the quiz
    // is generated.
    EXPECT_TRUE(quiz.contains("name=\"token\" value=\"<?php"));
    EXPECT_TRUE(quiz.contains("echo velbo_token_neu(); ?>\""));
    EXPECT_TRUE(quiz.contains("maxlength=\"12\""));
    EXPECT_TRUE(quiz.contains("K&uuml;rzel (nicht den echten Namen):"));
    // PHP drops the fields beyond max_input_vars, so a field at the very end of the form is
    // missing whenever the form was cut.
    EXPECT_TRUE(quiz.contains("<input type=\"hidden\" name=\"velbo_ende\" value=\"1\">\r\n</form>"));
}

// Runs the file without the constant that the test above defines first. The command line shows no
// status code, so the empty output is what is compared.
TEST(ResultsFiles, StorageAloneAnswers404WithNothing)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    const testsupport::ProcessResult r = gentest::php(dir.path(), {QStringLiteral("ergebnisse-speicher.php")});
    EXPECT_EQ(r.out, QByteArray());
}

// As in the tests that follow, this side just generates the quiz; the scenario name selects what
// the peer does with it and checks.
TEST(ResultsServer, StoresFetchesAndDeletesWithSqlite)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    runPeer(QStringLiteral("sqlite"), dir);
}

TEST(ResultsServer, OldSubmissionsGoOnTheNextWrite)
{
    // The rows are written in the store's own zone a few minutes either
    // side of its limit; the zone of the machine changes nothing.
    for (const char *zone : {"UTC", "Europe/Berlin", "America/New_York"})
        for (const int days : {0, 3}) {
            SCOPED_TRACE(std::string(zone) + ", " + std::to_string(days) + " days");
            TempDir dir;
            // The limit is written into the generated files and also passed to the peer, so both
            // must get the same number of days.
            writeQuiz(dir, fourQuestions(), sqliteServer(days));
            runPeer(QStringLiteral("retention"), dir, {QString::number(days)}, QString::fromLatin1(zone));
        }
}

TEST(ResultsServer, OnlyTheWholeHashOfTheSecretLetsItIn)
{
    // The stored hash is set here, as no secret with a chosen hash can be
    // found: one that differs from the secret's in a single digit, or is a
    // digit shorter or longer, lets the secret neither fetch nor delete.
    const QString right = sqliteServer().secretHash;
    // Turns "0" into "1" and any other digit into "0", so the result always differs in exactly one
    // place and stays a hex digit. Positions count from 0: 16 is the seventeenth digit.
    const auto otherDigit = [&right](qsizetype at) {
        QString h = right;
        h[at] = h[at] == u'0' ? u'1' : u'0';
        return h;
    };
    const struct {
        const char *what;
        QString storedHash;
    } cases[] = {
        {"last digit", otherDigit(right.size() - 1)},
        {"seventeenth digit", otherDigit(16)},
        {"first digit", otherDigit(0)},
        {"a digit short", right.chopped(1)},
        {"a digit more", right + u'0'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ResultsServer server = sqliteServer();
        // Only the hash is replaced; the database file keeps the name derived from the real
        // secret.
        server.secretHash = c.storedHash;
        writeQuiz(dir, fourQuestions(), server);
        runPeer(QStringLiteral("refused"), dir);
    }
}

TEST(ResultsServer, FormCutByMaxInputVarsIsSaidNotScored)
{
    TempDir dir;
    QuestionRecords records;
    for (int i = 0; i < 30; ++i)
        records.push_back(gentest::recWithAnswers("Frage?", 1, 3));
    writeQuiz(dir, records, sqliteServer());
    // The number of questions generated above; change both together.
    runPeer(QStringLiteral("cut"), dir, {QStringLiteral("30")});
}

TEST(ResultsServer, FormCutAmongTickedBoxesCountsTheAnswersSent)
{
    // Three questions of ten boxes each: every question arrives in part, the
    // form does not; what the pupil reads counts the answers, not the questions.
    TempDir dir;
    QuestionRecords records;
    for (int i = 0; i < 3; ++i) {
        QuestionRec r = gentest::recWithAnswers("Frage?", 1, 10);
        QuestionDetails d;
        // Two right answers, the first of them the same as the single right answer given above.
        d.rightAnswers = {1, 2};
        r.details = DetailsRef(d);
        records.push_back(r);
    }
    writeQuiz(dir, records, sqliteServer());
    runPeer(QStringLiteral("cutboxes"), dir);
}

TEST(ResultsServer, OnlyFormsWithATokenThisServerIssuedAreStored)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    runPeer(QStringLiteral("tokens"), dir);
}

TEST(ResultsServer, NoStoredTextBreaksALineOfTheList)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    runPeer(QStringLiteral("jam"), dir);
}

TEST(ResultsServer, TheListComesInPagesOfTheSizeAsked)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    runPeer(QStringLiteral("pages"), dir);
}

TEST(ResultsServer, PoolStoresOnlyTheQuestionsDrawn)
{
    TempDir dir;
    QuizOptions options;
    // Two of the four questions are drawn per visit, and the peer is told the same number below.
    options.questionsPerVisit = 2;
    options.shuffleQuestions = true;
    writeQuiz(dir, fourQuestions(), sqliteServer(), options, QByteArray(64, 'a'));
    runPeer(QStringLiteral("pool"), dir, {QStringLiteral("2")});
}

TEST(ResultsServer, MissingExtensionIsSaidAndTheQuizGoesOn)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    runPeer(QStringLiteral("noext"), dir);
}

TEST(ResultsServer, StorageThatCannotWorkIsSaidAndTheQuizGoesOn)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    runPeer(QStringLiteral("broken"), dir);
}

TEST(ResultsServer, LockedDatabaseWaitsThenSaysSo)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    runPeer(QStringLiteral("lock"), dir);
}

TEST(ResultsServer, ParallelSubmissionsThroughPhpServer)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    runPeer(QStringLiteral("load"), dir);
}

// PHP's built-in server does not read .htaccess, so the denial written there has no effect in this
// scenario.
TEST(ResultsServer, PupilsGetNothingFromPhpServer)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    runPeer(QStringLiteral("access"), dir);
}

TEST(ResultsServer, ApacheDeniesTheDataAndTakesTheLoad)
{
    TempDir dir;
    writeQuiz(dir, fourQuestions(), sqliteServer());
    runPeer(QStringLiteral("apache"), dir);
}

TEST(ResultsServer, MariaDbStoresFetchesAndDeletes)
{
    // A free loopback port for the database server.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    // The address starts zeroed, so the port is 0 and bind lets the system choose a free one;
    // getsockname then reads which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length), 0);
    ::close(probe);
    // The port is stored in network byte order: the bytes 9C 40 mean 40000, but read directly on a
    // little-endian machine they would give 16540.
    const int port = ntohs(address.sin_port);
    TempDir dir;
    ResultsServer server = sqliteServer();
    // MySQL clients take "localhost" to mean the Unix socket; the numeric address makes them use
    // TCP and thus the port.
    server.databaseServer = QStringLiteral("127.0.0.1");
    server.databasePort = QString::number(port);
    server.databaseName = QStringLiteral("quiz_db");
    server.databaseUser = QStringLiteral("lehrer");
    server.databasePassword = QStringLiteral("geheim'\"$1");
    writeQuiz(dir, fourQuestions(), server);
    // The peer gets the password with a backslash before the single quote, as an SQL string in
    // single quotes needs it, while the quiz gets it plain. The two spellings must change
    // together.
    runPeer(QStringLiteral("mariadb"), dir,
            {QString::number(port), server.databaseUser, QStringLiteral("geheim\\'\"$1"), server.databaseName});
}
