/*
 * Turns settings and keychain into the values for the results storage. An existing secret is
 * looked up first; a new one is requested only when none is found and, if the quiz collected
 * before, the caller agrees. Refusal and failure both throw before the result is built.
 */
#include "session/ResultsServerSetup.h"

#include "keychain/ResultsSecret.h"
#include "settings/SettingsFile.h"
#include "tools/Error.h"

#include <QDir>
#include <QFileInfo>

namespace velbo {
namespace {

// The storage of an earlier collecting run, or fetched results
// ("ergebnisse.txt" beside "Velbo.ini").
bool collectedBefore(const QuizSettings &settings, const QString &programDirectory)
{
    // Both directories are joined by plain concatenation, so each must already end in "/".
    return QFileInfo::exists(settings.outputDirectory + ResultsStorageName)
           || QFileInfo::exists(programDirectory + QStringLiteral("ergebnisse.txt"));
}

} // namespace

std::optional<ResultsServer> resultsServerFor(const QuizSettings &settings, PasswordKeychain &keychain,
                                              const QString &programDirectory,
                                              const NewResultsSecretConsent &consent)
{
    if (!settings.options.collectResults)
        return std::nullopt;
    std::optional<QString> secret = resultsSecret(keychain, programDirectory, false);
    if (!secret) {
        // The question is asked only when earlier results are at stake. An empty consent function
        // counts as a refusal, so a caller without a dialog gets the Failure.
        if (collectedBefore(settings, programDirectory) && !(consent && consent(NewResultsSecretWarning)))
            throw Failure(NoNewResultsSecretText);
        secret = resultsSecret(keychain, programDirectory, true);
    }
    if (!secret)
        throw Failure((keychain.available() ? NoResultsSecretText : NoKeychainNoResultsSecretText)
                          .arg(QDir::toNativeSeparators(QDir(programDirectory).filePath(SettingsFileName))));
    const ResultsSettings &r = settings.results;
    ResultsServer server;
    // Hash and file name come from the same secret, so a different secret changes both together.
    server.secretHash = resultsSecretHash(*secret);
    server.databaseFile = resultsDatabaseFileName(*secret);
    server.deleteAfterDays = r.deleteAfterDays;
    server.databaseServer = r.databaseServer;
    server.databaseName = r.databaseName;
    server.databaseUser = r.databaseUser;
    server.databasePassword = r.databasePassword;
    server.databasePort = r.databasePort;
    return server;
}

} // namespace velbo
