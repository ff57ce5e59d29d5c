// The FTP password with and without a keychain. The test program runs
// twice: "WithKeychain" under gnome-keyring in a private D-Bus session,
// "WithoutKeychain" with no session bus at all.
#include "keychain/PasswordKeychain.h"
#include "settings/SettingsFile.h"
#include "support/TestFiles.h"
#include "tools/Scramble.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

const QString Password = QStringLiteral("Geheim-ÄÖÜ €");

QuizSettings ftpSettings()
{
    QuizSettings s;
    s.useFTP = true;
    s.FTPServer = QStringLiteral("ftp.schule.example");
    s.FTPUser = QStringLiteral("lehrer");
    s.FTPPassword = Password;
    return s;
}

QByteArray scrambledLine(const QString &password)
{
    return "FTP-Passwort=" + ScrambleString(password, SettingsScrambleKey).toLatin1() + "\r\n";
}

class WithKeychain : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(keychain.available()) << "no Secret Service on the session bus"; }
    testsupport::TempDir dir;
    QString ini = dir.file(SettingsFileName);
    PasswordKeychain keychain;
};

TEST_F(WithKeychain, ThePasswordRoundTripsThroughTheKeychainAndTheFileHoldsNone)
{
    EXPECT_TRUE(writeSettingsWithKeychain(ini, ftpSettings(), keychain));
    const QByteArray bytes = readBytes(ini);
    EXPECT_TRUE(bytes.contains("FTP-Passwort=\r\n")) << bytes.constData();
    EXPECT_EQ(keychain.read(QStringLiteral("lehrer@ftp.schule.example")), Password);

    // A new start, with a keychain object of its own.
    PasswordKeychain later;
    QuizSettings read = readSettingsFile(ini, dir.withSlash());
    EXPECT_TRUE(read.FTPPassword.isEmpty());
    readPasswordFromKeychain(read, later, true);
    EXPECT_EQ(read.FTPPassword, Password);

    // An emptied password field removes the entry.
    QuizSettings cleared = ftpSettings();
    cleared.FTPPassword.clear();
    EXPECT_TRUE(writeSettingsWithKeychain(ini, cleared, keychain));
    EXPECT_FALSE(keychain.read(QStringLiteral("lehrer@ftp.schule.example")));
}

TEST_F(WithKeychain, AScrambledPasswordMovesIntoTheKeychain)
{
    QuizSettings old = ftpSettings();
    old.FTPUser = QStringLiteral("umzug");
    writeSettingsFile(ini, old); // as written before there was a keychain
    ASSERT_TRUE(readBytes(ini).contains(scrambledLine(Password)));

    QuizSettings read = readSettingsFile(ini, dir.withSlash());
    readPasswordFromKeychain(read, keychain, true);
    EXPECT_EQ(read.FTPPassword, Password);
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
    EXPECT_FALSE(writeSettingsWithKeychain(ini, ftpSettings(), keychain));

    // Byte for byte what the program wrote before there was a keychain.
    testsupport::TempDir plain;
    writeSettingsFile(plain.file(SettingsFileName), ftpSettings());
    EXPECT_EQ(readBytes(ini), readBytes(plain.file(SettingsFileName)));
    EXPECT_TRUE(readBytes(ini).contains(scrambledLine(Password)));

    QuizSettings read = readSettingsFile(ini, dir.withSlash());
    readPasswordFromKeychain(read, keychain, true);
    EXPECT_EQ(read.FTPPassword, Password);
}

} // namespace
