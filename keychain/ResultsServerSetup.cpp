/*
 * Gathers what the server side of a collecting quiz needs into one ResultsServer. The secret is
 * turned into its hash and a file name here and is not itself put into the result.
 */
#include "keychain/ResultsServerSetup.h"

#include "keychain/ResultsSecret.h"
#include "settings/SettingsFile.h"
#include "tools/Error.h"

#include <QDir>

namespace velbo {

std::optional<ResultsServer> resultsServerFor(const QuizSettings &settings, PasswordKeychain &keychain,
                                              const QString &programDirectory)
{
    if (!settings.options.collectResults)
        return std::nullopt;
    const std::optional<QString> secret = resultsSecret(keychain, programDirectory, true);
    // By now resultsSecret has tried both the keychain and the file. available() answers from
    // memory and merely chooses which message fits; %1 becomes the settings file's path.
    if (!secret)
        throw Failure((keychain.available() ? NoResultsSecretText : NoKeychainNoResultsSecretText)
                          .arg(QDir::toNativeSeparators(QDir(programDirectory).filePath(SettingsFileName))));
    const ResultsSettings &r = settings.results;
    ResultsServer server;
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
