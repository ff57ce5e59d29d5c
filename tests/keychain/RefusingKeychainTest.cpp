// The results secret where a keychain service answers but stores nothing
// (no default keyring, and no prompt can appear to make one): the secret
// goes to "Velbo.ini" as the FTP password does, and when that file cannot
// be written either, the message says which of the two refused.
// "RefusingKeychain" runs under gnome-keyring without a default keyring,
// "WithoutKeychain" with no session bus at all.
#include "keychain/PasswordKeychain.h"
#include "keychain/ResultsSecret.h"
#include "session/ResultsServerSetup.h"
#include "settings/SettingsFile.h"
#include "support/TestFiles.h"
#include "tools/Error.h"
#include "tools/Scramble.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::readBytes;

namespace {

QuizSettings collecting()
{
    QuizSettings s;
    s.options.collectResults = true;
    return s;
}

// The message of a generation that could keep no secret in programDirectory.
QString failureFor(PasswordKeychain &keychain, const QString &programDirectory)
{
    try {
        resultsServerFor(collecting(), keychain, programDirectory, {});
    } catch (const Failure &f) {
        return f.message();
    }
    ADD_FAILURE() << "a secret was kept in " << programDirectory.toStdString();
    return {};
}

TEST(RefusingKeychain, TheSecretGoesToTheSettingsFileAndStaysThere)
{
    PasswordKeychain keychain;
    ASSERT_TRUE(keychain.available()) << "no Secret Service on the session bus";
    ASSERT_FALSE(keychain.write(QStringLiteral("Probe"), QStringLiteral("x"))) << "the keyring stores after all";

    testsupport::TempDir dir;
    const std::optional<ResultsServer> server = resultsServerFor(collecting(), keychain, dir.withSlash(), {});
    ASSERT_TRUE(server);
    const std::optional<QString> secret = resultsSecret(keychain, dir.withSlash(), false);
    ASSERT_TRUE(secret);
    EXPECT_EQ(server->secretHash, resultsSecretHash(*secret));
    const QByteArray ini = readBytes(dir.file(SettingsFileName));
    EXPECT_TRUE(ini.contains(scramble(*secret, SettingsScrambleKey).toLatin1())) << ini.constData();
    EXPECT_FALSE(ini.contains(secret->toLatin1()));
    // A later start finds the same secret.
    PasswordKeychain later;
    EXPECT_EQ(resultsSecret(later, dir.withSlash(), true), secret);
}

// With Velbo.ini below a regular file (unwritable even for root): the
// message gives the reason and names the settings file.
void expectUnwritableSettingsMessage(PasswordKeychain &keychain, const QString &reason)
{
    testsupport::TempDir dir;
    const QString programDirectory = testsupport::unwritableDirIn(dir);
    const QString message = failureFor(keychain, programDirectory);
    EXPECT_TRUE(message.contains(reason)) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(programDirectory + SettingsFileName)))
        << message.toStdString();
}

TEST(RefusingKeychain, WithTheSettingsFileUnwritableTheMessageNamesBoth)
{
    PasswordKeychain keychain;
    ASSERT_TRUE(keychain.available());
    expectUnwritableSettingsMessage(keychain, QStringLiteral("Schlüsselbund hat ihn nicht angenommen"));
}

TEST(WithoutKeychain, WithTheSettingsFileUnwritableTheMessageSaysThereIsNoKeychain)
{
    PasswordKeychain keychain;
    ASSERT_FALSE(keychain.available());
    expectUnwritableSettingsMessage(keychain, QStringLiteral("keinen Schlüsselbund"));
}

} // namespace
