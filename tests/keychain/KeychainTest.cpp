// The FTP password with and without a keychain. The test program runs
// twice: "WithKeychain" under gnome-keyring in a private D-Bus session,
// "WithoutKeychain" with no session bus at all.
#include "keychain/PasswordKeychain.h"
#include "keychain/ResultsSecret.h"
#include "settings/SettingsFile.h"
#include "support/TestFiles.h"
#include "tools/Scramble.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// The umlauts, the space and the euro sign, which Latin-1 does not have, make a round trip fail if
// any step on the way narrows the text.
const QString Password = QStringLiteral("Geheim-ÄÖÜ €");

QuizSettings ftpSettings()
{
    QuizSettings s;
    s.server.uploadEnabled = true;
    s.server.host = QStringLiteral("ftp.schule.example");
    s.server.user = QStringLiteral("lehrer");
    s.server.password = Password;
    return s;
}

// The line break belongs to the expected bytes, so a search for them matches the whole value and
// not merely the start of a longer one.
QByteArray scrambledLine(const QString &password)
{
    return "FTP-Passwort=" + scramble(password, SettingsScrambleKey).toLatin1() + "\r\n";
}

// Each test gets a new fixture and so an empty directory, but keychain entries belong to the
// service and outlive the object that wrote them. Tests that must not see each other's entries
// need different account names.
class WithKeychain : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so nothing below runs against
    // a missing keychain.
    void SetUp() override { ASSERT_TRUE(keychain.available()) << "no Secret Service on the session bus"; }
    testsupport::TempDir dir;
    // Initialised from dir, which therefore has to be declared before it.
    QString ini = dir.file(SettingsFileName);
    PasswordKeychain keychain;
};

TEST_F(WithKeychain, ThePasswordRoundTripsThroughTheKeychainAndTheFileHoldsNone)
{
    EXPECT_TRUE(writeSettingsWithKeychain(ini, ftpSettings(), keychain));
    const QByteArray bytes = readBytes(ini);
    // The key stays in the file; the line break straight after the equals sign shows that its
    // value is empty.
    EXPECT_TRUE(bytes.contains("FTP-Passwort=\r\n")) << bytes.constData();
    EXPECT_EQ(keychain.read(QStringLiteral("lehrer@ftp.schule.example")), Password);

    // A new start, with a keychain object of its own.
    PasswordKeychain later;
    QuizSettings read = readSettingsFile(ini, dir.withSlash());
    // Reading the file alone yields no password, so the one found below can only come from the
    // keychain.
    EXPECT_TRUE(read.server.password.isEmpty());
    readPasswordFromKeychain(read, later, true);
    EXPECT_EQ(read.server.password, Password);

    // An emptied password field removes the entry.
    QuizSettings cleared = ftpSettings();
    cleared.server.password.clear();
    // User and host are unchanged, so this write addresses the same entry as the first one.
    EXPECT_TRUE(writeSettingsWithKeychain(ini, cleared, keychain));
    EXPECT_FALSE(keychain.read(QStringLiteral("lehrer@ftp.schule.example")));
}

TEST_F(WithKeychain, AScrambledPasswordMovesIntoTheKeychain)
{
    QuizSettings old = ftpSettings();
    old.server.user = QStringLiteral("umzug");
    writeSettingsFile(ini, old); // as written before there was a keychain
    // Without this precondition, the scrambled line's absence at the end would prove nothing.
    ASSERT_TRUE(readBytes(ini).contains(scrambledLine(Password)));

    QuizSettings read = readSettingsFile(ini, dir.withSlash());
    // Reading already does the move: the password stays in the settings and is stored in the
    // keychain, before any settings are written again.
    readPasswordFromKeychain(read, keychain, true);
    EXPECT_EQ(read.server.password, Password);
    EXPECT_EQ(keychain.read(QStringLiteral("umzug@ftp.schule.example")), Password);
    // The next write leaves it out of the file.
    writeSettingsWithKeychain(ini, read, keychain);
    EXPECT_TRUE(readBytes(ini).contains("FTP-Passwort=\r\n"));
    EXPECT_FALSE(readBytes(ini).contains(scrambledLine(Password)));
}

TEST(WithoutKeychain, FallsBackToTheScrambledPasswordInTheFile)
{
    PasswordKeychain keychain;
    ASSERT_FALSE(keychain.available());
    testsupport::TempDir dir;
    const QString ini = dir.file(SettingsFileName);
    // False means that the keychain did not take the password; the file is written all the same.
    EXPECT_FALSE(writeSettingsWithKeychain(ini, ftpSettings(), keychain));

    // Byte for byte what the program wrote before there was a keychain.
    testsupport::TempDir plain;
    writeSettingsFile(plain.file(SettingsFileName), ftpSettings());
    EXPECT_EQ(readBytes(ini), readBytes(plain.file(SettingsFileName)));
    EXPECT_TRUE(readBytes(ini).contains(scrambledLine(Password)));

    QuizSettings read = readSettingsFile(ini, dir.withSlash());
    // With no keychain to ask, this call must leave the password that came from the file as it is.
    readPasswordFromKeychain(read, keychain, true);
    EXPECT_EQ(read.server.password, Password);
}

// The results secret: made once per working directory, the same on every
// later call, its hash and the database file name derived from it.
void expectStableSecret(PasswordKeychain &keychain, const testsupport::TempDir &dir)
{
    // This has to come first, while the directory has no secret yet: with false the call only
    // looks and returns an empty optional, with true it makes a missing secret.
    EXPECT_FALSE(resultsSecret(keychain, dir.path(), false));
    const std::optional<QString> made = resultsSecret(keychain, dir.path(), true);
    ASSERT_TRUE(made);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(*made).hasMatch()) << made->toStdString();
    PasswordKeychain later;
    // A second keychain object shows that the secret was stored and not just remembered by the
    // first.
    EXPECT_EQ(resultsSecret(later, dir.path(), false), made);
    EXPECT_EQ(resultsSecret(later, dir.path(), true), made);
    testsupport::TempDir other;
    EXPECT_NE(resultsSecret(later, other.path(), true), made);
    // The hash is taken over the 64 hex characters as text, not over the 32 bytes they stand for.
    EXPECT_EQ(resultsSecretHash(*made),
              QString::fromLatin1(QCryptographicHash::hash(made->toLatin1(), QCryptographicHash::Sha256).toHex()));
    const QString file = resultsDatabaseFileName(*made);
    // The "datei:" prefix gives a different digest from the plain hash above, so the file name
    // reveals no part of that hash. Half of the 64 digits are used: 4 + 32 + 7 makes a name of 43
    // characters.
    EXPECT_EQ(file, QStringLiteral(".ht-")
                        + QString::fromLatin1(QCryptographicHash::hash("datei:" + made->toLatin1(),
                                                                       QCryptographicHash::Sha256).toHex().left(32))
                        + QStringLiteral(".sqlite"));
}

// The lines of after that before does not have.
QList<QByteArray> addedLines(const QByteArray &before, const QByteArray &after)
{
    // Splitting at the line feed leaves the carriage return on each line: "a\r\n" against
    // "a\r\nc\r\n" yields "c\r". Lines are compared by content alone, so removed lines, moved
    // lines and repeats of an old line go unreported.
    const QList<QByteArray> old = before.split('\n');
    QList<QByteArray> added;
    for (const QByteArray &line : after.split('\n'))
        if (!old.contains(line))
            added.append(line);
    return added;
}

// The one line a quiz that collects adds to its settings file: its identifier.
void expectIdentifierLineAdded(const QByteArray &before, const QByteArray &after)
{
    const QList<QByteArray> added = addedLines(before, after);
    // Must stop here on a wrong count, because added[0] is read next. It leaves only this helper;
    // the calling test goes on.
    ASSERT_EQ(added.size(), 1) << after.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Ergebnisse-Kennung=[0-9a-f]{32}\r$"))
                    .match(QString::fromLatin1(added[0]))
                    .hasMatch())
        << added[0].toStdString();
}

TEST_F(WithKeychain, ResultsSecretLivesInTheKeychainAndTheFileNamesOnlyItsQuiz)
{
    // A complete default file is written first, so that the comparison shows nothing but what
    // making the secret adds.
    writeSettingsFile(ini, QuizSettings{});
    const QByteArray before = readBytes(ini);
    expectStableSecret(keychain, dir);
    const QByteArray after = readBytes(ini);
    expectIdentifierLineAdded(before, after);
    EXPECT_FALSE(after.contains(resultsSecret(keychain, dir.path(), false)->toLatin1()));
    EXPECT_FALSE(after.contains("Ergebnisse-Schl"));
}

// Folders of one parent that a test may rename (a TempDir removes only its own path).
class WithKeychainFolders : public WithKeychain {
protected:
    // The trailing slash is needed: the settings file name is appended directly, and the path is
    // also part of an old entry's account name.
    QString folder(const char *name) const { return dir.file(QString::fromLatin1(name)) + QLatin1Char('/'); }
    void makeFolder(const char *name) { ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(name))); }
    // Both names are relative to the common parent, so "archiv/7b" as the target moves a folder as
    // well, provided "archiv" exists.
    bool rename(const char *from, const char *to)
    {
        return QDir(dir.path()).rename(QString::fromLatin1(from), QString::fromLatin1(to));
    }
};

TEST_F(WithKeychainFolders, TheSecretGoesWithARenamedOrMovedFolder)
{
    makeFolder("7b");
    const QString settingsFile = folder("7b") + SettingsFileName;
    writeSettingsFile(settingsFile, QuizSettings{});
    const QByteArray firstStart = readBytes(settingsFile);
    EXPECT_FALSE(resultsSecret(keychain, folder("7b"), false));
    EXPECT_EQ(readBytes(settingsFile), firstStart); // looking for it writes nothing
    const std::optional<QString> made = resultsSecret(keychain, folder("7b"), true);
    ASSERT_TRUE(made);
    expectIdentifierLineAdded(firstStart, readBytes(settingsFile));

    ASSERT_TRUE(rename("7b", "7b-2026"));
    PasswordKeychain later;
    // The path is new to the keychain; the secret is found through the identifier in the settings
    // file, which moved with the folder.
    EXPECT_EQ(resultsSecret(later, folder("7b-2026"), false), made);
    makeFolder("archiv");
    ASSERT_TRUE(rename("7b-2026", "archiv/7b"));
    EXPECT_EQ(resultsSecret(later, folder("archiv/7b"), true), made);
    // A new quiz where the old folder was has a secret of its own.
    makeFolder("7b");
    // The recreated folder has no settings file and hence no identifier, so its old path must not
    // lead back to the first secret.
    const std::optional<QString> other = resultsSecret(later, folder("7b"), true);
    ASSERT_TRUE(other);
    EXPECT_NE(other, made);
    EXPECT_EQ(resultsSecret(later, folder("archiv/7b"), false), made);
}

TEST_F(WithKeychainFolders, ASecretFiledUnderTheFolderPathMovesToTheQuizIdentifier)
{
    const QString old = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    makeFolder("alt");
    // The file has no identifier line, so only the folder's path can lead to the old entry.
    writeBytes(folder("alt") + SettingsFileName, "[PHP-Einstellungen]\r\nErgebnisse sammeln=1\r\n");
    // Where earlier versions filed it: under the folder's path.
    ASSERT_TRUE(keychain.write(QStringLiteral("Ergebnisse:") + folder("alt"), old));

    // Even a call that may not make a secret moves an old entry: afterwards it is under the new
    // account and gone from the old one.
    EXPECT_EQ(resultsSecret(keychain, folder("alt"), false), old);
    const QString account = resultsSecretAccount(folder("alt"));
    EXPECT_NE(account, QStringLiteral("Ergebnisse:") + folder("alt"));
    EXPECT_EQ(keychain.read(account), old);
    EXPECT_FALSE(keychain.read(QStringLiteral("Ergebnisse:") + folder("alt")));

    ASSERT_TRUE(rename("alt", "neu"));
    // True would make a new secret if none were found, so getting the old value back shows that
    // the lookup succeeded after the rename.
    EXPECT_EQ(resultsSecret(keychain, folder("neu"), true), old);
    EXPECT_EQ(resultsSecretAccount(folder("neu")), account);
}

TEST_F(WithKeychain, DatabasePasswordGoesToTheKeychain)
{
    QuizSettings s;
    s.results.databaseServer = QStringLiteral("db.schule.example");
    s.results.databaseUser = QStringLiteral("lehrer");
    s.results.databasePassword = Password;
    EXPECT_TRUE(writeSettingsWithKeychain(ini, s, keychain));
    // Unlike the FTP password, whose key stays with an empty value, this key is missing from the
    // file altogether.
    EXPECT_FALSE(readBytes(ini).contains("Datenbank-Passwort"));
    // The "Datenbank:" prefix keeps this entry apart from an FTP password for the same user and
    // host.
    EXPECT_EQ(keychain.read(QStringLiteral("Datenbank:lehrer@db.schule.example")), Password);
    QuizSettings read = readSettingsFile(ini, dir.withSlash());
    EXPECT_TRUE(read.results.databasePassword.isEmpty());
    readPasswordFromKeychain(read, keychain, true);
    EXPECT_EQ(read.results.databasePassword, Password);
}

TEST(WithoutKeychain, ResultsSecretAndDatabasePasswordAreScrambledInTheFile)
{
    PasswordKeychain keychain;
    ASSERT_FALSE(keychain.available());
    testsupport::TempDir dir;
    const QString ini = dir.file(SettingsFileName);
    expectStableSecret(keychain, dir);
    const QString secret = *resultsSecret(keychain, dir.path(), false);
    const QByteArray bytes = readBytes(ini);
    EXPECT_FALSE(bytes.contains(secret.toLatin1()));
    EXPECT_TRUE(bytes.contains(scramble(secret, SettingsScrambleKey).toLatin1()));
    // The settings written later keep it.
    writeSettingsFile(ini, readSettingsFile(ini, dir.withSlash()));
    // The secret survived a read and a write of the whole file, so the settings object has to
    // carry it; a field dropped there would lose it.
    EXPECT_EQ(resultsSecret(keychain, dir.path(), false), secret);

    QuizSettings s = readSettingsFile(ini, dir.withSlash());
    s.results.databaseServer = QStringLiteral("db.schule.example");
    s.results.databasePassword = Password;
    EXPECT_FALSE(writeSettingsWithKeychain(ini, s, keychain));
    EXPECT_TRUE(readBytes(ini).contains("Datenbank-Passwort=" + scramble(Password, SettingsScrambleKey).toLatin1()));
    // Reading the file is enough here: it unscrambles the password without a keychain step.
    EXPECT_EQ(readSettingsFile(ini, dir.withSlash()).results.databasePassword, Password);
}

} // namespace
