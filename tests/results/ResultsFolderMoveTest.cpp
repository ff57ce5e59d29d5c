// The results secret belongs to the quiz, not to the folder it is kept in:
// velbo-cli generates a collecting quiz, the folder is renamed, and
// velbo-cli results fetches with the secret the quiz was made with (the
// stand-in ergebnisse.php knows the hash the generated storage carries). A
// generate that fails keeps the secret, and a quiz that collected before
// gets a new one only when the call asks for it.
#include "keychain/PasswordKeychain.h"
#include "keychain/ResultsSecret.h"
#include "support/ResultsStubServer.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString Cli = QStringLiteral(VELBO_CLI_PATH);

const QByteArray Quiz = "V1.10\r\nTiere\r\n"
                        "Eins?\r\n2\r\na\r\nb\r\nc\r\nd\r\n*\r\n"
                        "Zwei?\r\n1\r\na\r\nb\r\nc\r\n*\r\n"
                        "Drei?\r\n3\r\na\r\nb\r\nc\r\n*\r\n"
                        "Vier?\r\n4\r\na\r\nb\r\nc\r\nd\r\n*\r\n";
// The same with a picture that is not there: the run stops.
const QByteArray QuizWithMissingPicture =
    Quiz + "F\xC3\xBCnf?\r\n1\r\nKreis\r\nQuadrat\r\n*\tbild=kreis-0a1b2c3d.png|40|40|Ein Kreis\r\n";

// All three the server holds, whatever the archive kept before.
const QByteArray Fetched = "3 Einsendungen abgeholt, davon ";

class FolderMove : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        ASSERT_TRUE(keychain.available()) << "no Secret Service on the session bus";
    }
    QString folder(const QString &name) const { return parent.file(name) + QLatin1Char('/'); }
    void makeQuiz(const QString &name)
    {
        ASSERT_TRUE(QDir(parent.path()).mkdir(name));
        writeBytes(folder(name) + QStringLiteral("fragen.txt"), Quiz);
        writeBytes(folder(name) + QStringLiteral("Velbo.ini"), "[PHP-Einstellungen]\r\nErgebnisse sammeln=1\r\n"
                                                               "Quiz-Adresse=" + server.quizAddress().toUtf8() + "\r\n");
    }
    ProcessResult cli(const QString &name, const QStringList &args) { return runProcess(Cli, args, folder(name)); }
    // The generated storage; empty before the first run.
    QByteArray storage(const QString &name) const
    {
        const QString file = folder(name) + QStringLiteral("ergebnisse-speicher.php");
        return exists(file) ? readBytes(file) : QByteArray();
    }
    // The hash the generated storage compares with.
    QByteArray hashIn(const QString &name) const
    {
        static const QRegularExpression define(QStringLiteral("define\\('VELBO_SCHLUESSEL_HASH', \"([0-9a-f]{64})\"\\);"));
        return define.match(QString::fromLatin1(storage(name))).captured(1).toLatin1();
    }
    // Generates the quiz in the folder; the server knows its hash.
    void generateAndUpload(const QString &name)
    {
        const ProcessResult r = cli(name, {QStringLiteral("generate")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_FALSE(hashIn(name).isEmpty()) << storage(name).toStdString();
        server.setSecretHash(hashIn(name));
    }
    void expectFetched(const QString &name)
    {
        const ProcessResult r = cli(name, {QStringLiteral("results"), QStringLiteral("fetch")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(Fetched)) << r.out.toStdString() << r.err.toStdString();
    }

    ResultsStubServer server;
    TempDir parent;
    velbo::PasswordKeychain keychain;
};

} // namespace

TEST_F(FolderMove, ARenamedFolderFetchesAndAFailedGenerateKeepsTheSecret)
{
    makeQuiz(QStringLiteral("7b"));
    generateAndUpload(QStringLiteral("7b"));
    const QByteArray hash = hashIn(QStringLiteral("7b"));

    ASSERT_TRUE(QDir(parent.path()).rename(QStringLiteral("7b"), QStringLiteral("7b-2026")));
    expectFetched(QStringLiteral("7b-2026"));

    // A run that stops at a missing picture makes no secret of its own.
    writeBytes(folder(QStringLiteral("7b-2026")) + QStringLiteral("fragen.txt"), QuizWithMissingPicture);
    ProcessResult r = cli(QStringLiteral("7b-2026"), {QStringLiteral("generate")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Ein Bild fehlt")) << r.err.toStdString();
    ASSERT_TRUE(QDir(parent.path()).mkdir(QStringLiteral("archiv")));
    ASSERT_TRUE(QDir(parent.path()).rename(QStringLiteral("7b-2026"), QStringLiteral("archiv/7b")));
    expectFetched(QStringLiteral("archiv/7b"));

    // Generated again, the quiz keeps its secret: the server's results stay readable.
    writeBytes(folder(QStringLiteral("archiv/7b")) + QStringLiteral("fragen.txt"), Quiz);
    r = cli(QStringLiteral("archiv/7b"), {QStringLiteral("generate")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(hashIn(QStringLiteral("archiv/7b")), hash);
    expectFetched(QStringLiteral("archiv/7b"));
}

// A quiz shows that it collected before by the storage of an earlier run or
// by fetched results; where its secret is missing (another machine, a lost
// keyring), velbo-cli makes a new one only with --neuer-schluessel.
TEST_F(FolderMove, ANewSecretForAQuizThatCollectedIsMadeOnlyWhenTheCallAsks)
{
    const struct {
        const char *sign;
        bool generatedBefore;
    } cases[] = {{"storage of an earlier run", true}, {"fetched results", false}};
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.sign);
        makeQuiz(name);
        if (c.generatedBefore) {
            generateAndUpload(name);
            ASSERT_TRUE(keychain.remove(velbo::resultsSecretAccount(folder(name)))) << c.sign;
        } else {
            writeBytes(folder(name) + QStringLiteral("ergebnisse.txt"), sampleReply());
        }
        const QByteArray before = storage(name);
        const QByteArray ini = readBytes(folder(name) + QStringLiteral("Velbo.ini"));

        for (const QString &command : {QStringLiteral("generate"), QStringLiteral("publish")}) {
            if (command == QLatin1String("publish")) // needs a server to go on; it stops before
                writeBytes(folder(name) + QStringLiteral("Velbo.ini"),
                           ini + "[FTP-Servereinstellungen]\r\nFTP-Server=127.0.0.1\r\n");
            const ProcessResult r = cli(name, {command});
            EXPECT_EQ(r.exitCode, 1) << c.sign;
            const QString err = QString::fromUtf8(r.err);
            EXPECT_TRUE(err.contains(QStringLiteral("Ergebnis-Schlüssel ist auf diesem Rechner nicht zu finden")))
                << c.sign << ": " << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("velbo-cli %1 --neuer-schluessel").arg(command)))
                << c.sign << ": " << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("Das Quiz wurde nicht erstellt"))) << c.sign;
            EXPECT_EQ(storage(name), before) << c.sign;
            EXPECT_FALSE(velbo::resultsSecret(keychain, folder(name), false)) << c.sign;
        }
        writeBytes(folder(name) + QStringLiteral("Velbo.ini"), ini);

        const ProcessResult r = cli(name, {QStringLiteral("generate"), QStringLiteral("--neuer-schluessel")});
        EXPECT_EQ(r.exitCode, 0) << c.sign << ": " << r.err.toStdString();
        const std::optional<QString> made = velbo::resultsSecret(keychain, folder(name), false);
        ASSERT_TRUE(made) << c.sign;
        EXPECT_EQ(hashIn(name), velbo::resultsSecretHash(*made).toLatin1()) << c.sign;
        if (c.generatedBefore) {
            EXPECT_NE(storage(name), before) << c.sign;
        }
    }
}
