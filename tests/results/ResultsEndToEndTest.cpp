// Result collection from end to end with the real pieces: velbo-cli generate
// makes the collecting quiz, php -S serves it on loopback, forms are sent as
// a browser sends them, and velbo-cli results fetches, shows, exports and
// deletes them with the secret from gnome-keyring on the private bus.
// tests/support/results_e2e.py drives it and stops php -S.
#include "keychain/PasswordKeychain.h"
#include "keychain/ResultsSecret.h"
#include "session/QuizSession.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Runs results_e2e.py with its scenario in a new folder; the secret went to
// the keychain, not into "Velbo.ini".
void runEndToEnd(const QStringList &more)
{
    velbo::PasswordKeychain keychain;
    ASSERT_TRUE(keychain.available()) << "no Secret Service on the session bus";
    TempDir dir;
    const QString account = velbo::resultsSecretAccount(velbo::QuizSession(dir.path()).workDir());

    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(systemPython(), QStringList{QStringLiteral(VELBO_SOURCE_DIR "/tests/support/results_e2e.py"),
                                        QStringLiteral(VELBO_CLI_PATH), dir.path()}
                                + more);
    ASSERT_TRUE(p.waitForStarted(10000));
    if (!p.waitForFinished(240000)) {
        p.terminate();
        if (!p.waitForFinished(15000))
            p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "results_e2e.py did not finish";
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString();
    // The secret went to the keychain, not into "Velbo.ini".
    EXPECT_FALSE(readBytes(dir.file(QStringLiteral("Velbo.ini"))).contains("Ergebnisse-Schl"));
    EXPECT_TRUE(keychain.remove(account));
}

} // namespace

TEST(ResultsEndToEnd, GeneratedQuizStoresWhatThePageScoredAndTheCliReadsIt)
{
    runEndToEnd({});
}

TEST(ResultsEndToEnd, AHundredThousandRowsAndABrokenOneDoNotLockTheTeacherOut)
{
    runEndToEnd({QStringLiteral("large")});
}
