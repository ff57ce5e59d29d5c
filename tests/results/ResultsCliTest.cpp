// velbo-cli results, run as a process in a working directory, against the
// stand-in ergebnisse.php on loopback; the secret in gnome-keyring.
#include "ItemAnalysisFixture.h"
#include "keychain/PasswordKeychain.h"
#include "keychain/ResultsSecret.h"
#include "results/ResultsFetch.h"
#include "results/ResultsStore.h"
#include "results/TestRuns.h"
#include "session/QuizSession.h"
#include "support/ResultsStubServer.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString Cli = QStringLiteral(VELBO_CLI_PATH);

// The four questions of the sample results.
const QByteArray Quiz = "V1.00\r\nTiere\r\n"
                        "Eins?\r\n2\r\na\r\nb\r\nc\r\nd\r\n*\r\n"
                        "Zwei?\r\n1\r\na\r\nb\r\nc\r\n*\r\n"
                        "Drei?\r\n3\r\na\r\nb\r\nc\r\n*\r\n"
                        "Vier?\r\n4\r\na\r\nb\r\nc\r\nd\r\n*\r\n";

class CliResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        ASSERT_TRUE(keychain.available()) << "no Secret Service on the session bus";
        writeBytes(dir.file(QStringLiteral("fragen.txt")), Quiz);
        setAddress(server.quizAddress());
    }
    void TearDown() override { keychain.remove(velbo::resultsSecretAccount(programDirectory())); }
    QString programDirectory() const { return velbo::QuizSession(dir.path()).workDir(); }
    void setAddress(const QString &address)
    {
        writeBytes(dir.file(QStringLiteral("Velbo.ini")), "[PHP-Einstellungen]\r\nQuiz-Adresse=" + address.toUtf8() + "\r\n");
    }
    void makeSecret()
    {
        const std::optional<QString> secret = velbo::resultsSecret(keychain, programDirectory(), true);
        ASSERT_TRUE(secret);
        server.setSecret(*secret);
    }
    ProcessResult cli(const QStringList &args) { return runProcess(Cli, args, dir.path()); }
    QString kept() const { return dir.file(velbo::ResultsFileName); }

    ResultsStubServer server;
    TempDir dir;
    velbo::PasswordKeychain keychain;
};

} // namespace

TEST_F(CliResults, FetchShowExportAndDelete)
{
    makeSecret();
    ProcessResult r = cli({QStringLiteral("results"), QStringLiteral("fetch")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out).toStdString(),
              "3 Einsendungen abgeholt, davon 3 neu; ergebnisse.txt enthält jetzt 3 Einsendungen.\n");
    EXPECT_EQ(readBytes(kept()), sampleReply());

    r = cli({QStringLiteral("results"), QStringLiteral("show")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out).toStdString(),
              "Einsendungen: 3\n"
              "Punkte: 0: 0-mal, 1: 1-mal, 2: 0-mal, 2 1/2: 1-mal, 3: 0-mal, 4: 1-mal\n"
              "Frage 1: 67 % richtig (3-mal gezeigt); a) 0-mal, b) 2-mal (richtig), c) 1-mal, d) 0-mal\n"
              "Frage 2: 33 % richtig (3-mal gezeigt); a) 3-mal (richtig), b) 1-mal, c) 1-mal\n"
              "Frage 3: 33 % richtig (3-mal gezeigt); a) 1-mal, b) 0-mal, c) 1-mal (richtig)\n"
              "Frage 4: 100 % richtig (3-mal gezeigt); a) 0-mal, b) 0-mal, c) 0-mal, d) 3-mal (richtig)\n");

    r = cli({QStringLiteral("results"), QStringLiteral("export"), QStringLiteral("klasse 7b.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "3 Einsendungen nach klasse 7b.csv geschrieben.\n");
    const QByteArray csv = readBytes(dir.file(QStringLiteral("klasse 7b.csv")));
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF" "Einsendung;Zeit;Kürzel;Punkte;von;Frage 1;Frage 2;Frage 3;Frage 4\r\n"));
    EXPECT_TRUE(csv.contains("\r\nQ7;2026-12-17 10:25;'=SUMME;1;4;c;a;a;d\r\n"));

    // Deleting asks for --ja.
    r = cli({QStringLiteral("results"), QStringLiteral("delete")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("velbo-cli results delete --ja")) << r.err.toStdString();
    EXPECT_EQ(server.storedLines().size(), 3);
    r = cli({QStringLiteral("results"), QStringLiteral("delete"), QStringLiteral("--ja")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("Auf dem Server gelöscht: 3 Einsendungen.\n"));
    EXPECT_TRUE(server.storedLines().isEmpty());
    EXPECT_EQ(readBytes(kept()), sampleReply()); // the local copy stays
    EXPECT_EQ(server.actions(), (QStringList{QStringLiteral("abholen"), QStringLiteral("loeschen")}));

    // The local copy goes only with --lokal --ja; the server is not asked.
    r = cli({QStringLiteral("results"), QStringLiteral("delete"), QStringLiteral("--lokal")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("ergebnisse.txt mit 3 Einsendungen"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("velbo-cli results delete --lokal --ja")) << r.err.toStdString();
    EXPECT_EQ(readBytes(kept()), sampleReply());
    r = cli({QStringLiteral("results"), QStringLiteral("--ja"), QStringLiteral("delete"), QStringLiteral("--lokal")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("Lokale Ergebnisse gelöscht (ergebnisse.txt).\n"));
    EXPECT_FALSE(exists(kept()));
    r = cli({QStringLiteral("results"), QStringLiteral("delete"), QStringLiteral("--lokal"), QStringLiteral("--ja")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Es gibt keine lokalen Ergebnisse (ergebnisse.txt fehlt).\n"));
    EXPECT_EQ(server.actions(), (QStringList{QStringLiteral("abholen"), QStringLiteral("loeschen")}));
}

TEST_F(CliResults, EachMissingPieceEndsWithItsMessageAndExitCode1)
{
    // Nothing fetched yet.
    ProcessResult r = cli({QStringLiteral("results"), QStringLiteral("show")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err), velbo::NoResultsYet + u'\n');
    r = cli({QStringLiteral("results"), QStringLiteral("export"), QStringLiteral("a.csv")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(exists(dir.file(QStringLiteral("a.csv"))));

    // No secret made on this machine.
    r = cli({QStringLiteral("results"), QStringLiteral("fetch")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err), velbo::NoResultsSecretMessage + u'\n');

    // A secret the server does not know; ergebnisse.txt stays.
    ASSERT_TRUE(velbo::resultsSecret(keychain, programDirectory(), true));
    writeBytes(kept(), "alt");
    r = cli({QStringLiteral("results"), QStringLiteral("fetch")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err), velbo::AccessDeniedMessage + u'\n');
    EXPECT_EQ(readBytes(kept()), "alt");
    r = cli({QStringLiteral("results"), QStringLiteral("show")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("keine Ergebnisliste")) << r.err.toStdString();

    // Plain HTTP to another machine is refused before anything is sent.
    setAddress(QStringLiteral("http://schule.example/quiz/"));
    r = cli({QStringLiteral("results"), QStringLiteral("delete"), QStringLiteral("--ja")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("https://")) << r.err.toStdString();
    EXPECT_TRUE(server.actions().isEmpty());
    EXPECT_EQ(server.storedLines().size(), 3);
}

TEST_F(CliResults, AnalysisPrintsTheTableLeavesOutTestRunsAndWritesTheCsv)
{
    writeBytes(dir.file(QStringLiteral("fragen.txt")), ItemFixtureQuestions);
    writeBytes(kept(), ItemFixture);
    ProcessResult r = cli({QStringLiteral("results"), QStringLiteral("analysis"), QStringLiteral("--csv"),
                           QStringLiteral("auswertung.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n');
    ASSERT_GE(lines.size(), 10) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Einsendungen: 13"));
    EXPECT_EQ(lines[1], QStringLiteral("Punkte: Mittelwert 2,15 · Median 2,50 · Standardabweichung 1,68"));
    EXPECT_EQ(lines[2], QStringLiteral("Cronbachs Alpha: 0,745 (10 Einsendungen mit allen Fragen)"));
    EXPECT_EQ(lines[3].simplified(),
              QStringLiteral("Frage Text Gezeigt Leer Lösungsquote Trennschärfe a) b) c) d) Hinweis"));
    EXPECT_EQ(lines[4].simplified(),
              QStringLiteral("1 Hauptstadt? 13 0 61,5 % 0,740 15,4 % 61,5 % ✓ 15,4 % 7,7 %"));
    EXPECT_EQ(lines[7].simplified(),
              QStringLiteral("4 Niemand? 13 13 0,0 % – 0,0 % 0,0 % 0,0 % 0,0 % ✓ sehr schwer"));
    EXPECT_EQ(lines[9], QStringLiteral("Auswertung je Frage nach auswertung.csv geschrieben."));
    const QByteArray csv = readBytes(dir.file(QStringLiteral("auswertung.csv")));
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF" "Frage;Text;Gezeigt;Leer;Lösungsquote;Trennschärfe;Anteil a);"))
        << csv.toStdString();
    EXPECT_TRUE(csv.endsWith("\r\nCronbachs Alpha;0,745;10 Einsendungen mit allen Fragen\r\n")) << csv.toStdString();

    // Four marked as test runs: left out, and too few for alpha; the archive stays.
    writeBytes(dir.file(velbo::TestRunsFileName), "VELBO-TESTLAEUFE 1\np01\np02\np03\np04\n");
    r = cli({QStringLiteral("results"), QStringLiteral("analysis")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.out).startsWith(
        QStringLiteral("Einsendungen: 9 (4 Testläufe nicht mitgezählt)\n")))
        << r.out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(
        QStringLiteral("Cronbachs Alpha: zu wenige Einsendungen (6 Einsendungen mit allen Fragen)\n")))
        << r.out.toStdString();
    EXPECT_EQ(readBytes(kept()), ItemFixture);

    // A marks file that is not one: said on stderr, every submission counted.
    writeBytes(dir.file(velbo::TestRunsFileName), "p01\n");
    r = cli({QStringLiteral("results"), QStringLiteral("analysis")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(QStringLiteral("Die Markierungen der Testläufe")));
    EXPECT_TRUE(r.out.startsWith("Einsendungen: 13\n")) << r.out.toStdString();
}

TEST_F(CliResults, CompareSetsTheLoesungsquoteOfTwoClassesSideBySide)
{
    writeBytes(dir.file(QStringLiteral("fragen.txt")), ItemFixtureQuestions);
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("7a")) && QDir(dir.path()).mkpath(QStringLiteral("7b")));
    writeBytes(dir.file(QStringLiteral("7a/ergebnisse.txt")), ItemFixture);
    // 7b: the same list with the last four marked as test runs, so the first nine count.
    writeBytes(dir.file(QStringLiteral("7b/ergebnisse.txt")), ItemFixture);
    writeBytes(dir.file(QStringLiteral("7b/") + velbo::TestRunsFileName), "VELBO-TESTLAEUFE 1\np10\np11\np12\np13\n");
    ProcessResult r = cli({QStringLiteral("results"), QStringLiteral("compare"), QStringLiteral("7a/ergebnisse.txt"),
                           QStringLiteral("7b/ergebnisse.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n');
    ASSERT_EQ(lines.size(), 8) << r.out.toStdString();
    EXPECT_EQ(lines[1].simplified(), QStringLiteral("Frage Text 7a/ergebnisse.txt 7b/ergebnisse.txt Differenz"));
    EXPECT_EQ(lines[2].simplified(), QStringLiteral("1 Hauptstadt? 61,5 % (13) 55,6 % (9) -6,0"));
    EXPECT_EQ(lines[6].simplified(), QStringLiteral("5 Pool? 70,0 % (10) 71,4 % (7) +1,4"));

    r = cli({QStringLiteral("results"), QStringLiteral("compare"), QStringLiteral("7a/ergebnisse.txt"),
             QStringLiteral("7c/ergebnisse.txt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("7c/ergebnisse.txt")) << r.err.toStdString();
}
