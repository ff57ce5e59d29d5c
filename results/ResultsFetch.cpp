#include "results/ResultsFetch.h"

#include "keychain/ResultsSecret.h"
#include "results/ResultsAddress.h"
#include "results/ResultsStore.h"
#include "settings/SettingsFile.h"
#include "tools/Error.h"

namespace velbo {

ResultsAccess resultsAccess(const QString &programDirectory, PasswordKeychain &keychain)
{
    const QuizSettings settings = readSettingsFile(programDirectory + SettingsFileName, programDirectory);
    return resultsAccess(settings.results, programDirectory, keychain);
}

ResultsAccess resultsAccess(const ResultsSettings &settings, const QString &programDirectory,
                            PasswordKeychain &keychain)
{
    ResultsAccess access;
    const ResultsEndpoint endpoint = resultsEndpoint(settings.quizAddress);
    if (!endpoint.error.isEmpty()) {
        access.error = endpoint.error;
        return access;
    }
    const std::optional<QString> secret = resultsSecret(keychain, programDirectory, false);
    if (!secret) {
        access.error = NoResultsSecretMessage;
        return access;
    }
    access.endpoint = endpoint.url;
    access.secret = *secret;
    return access;
}

ResultsOutcome fetchResults(ResultsQuery &query, const ResultsAccess &access, const QString &programDirectory,
                            const ResultsQuery::Progress &progress)
{
    ResultsOutcome outcome;
    if (!access.ok()) {
        outcome.message = access.error;
        return outcome;
    }
    const ResultsReply reply = query.run(access.endpoint, access.secret, ResultsAction::Fetch, progress);
    if (!reply.ok) {
        outcome.cancelled = reply.cancelled;
        outcome.message = reply.error;
        return outcome;
    }
    const ResultsReading reading = readResults(reply.body);
    if (!reading.results) {
        outcome.message = reading.error;
        return outcome;
    }
    try {
        storeResults(programDirectory, reply.body);
    } catch (const Failure &f) {
        outcome.message = f.message();
        return outcome;
    }
    outcome.ok = true;
    outcome.count = qint64(reading.results->submissions.size());
    outcome.message = QStringLiteral("%1 Einsendungen abgeholt und in %2 gespeichert.")
                          .arg(outcome.count)
                          .arg(ResultsFileName);
    return outcome;
}

ResultsOutcome deleteResults(ResultsQuery &query, const ResultsAccess &access)
{
    ResultsOutcome outcome;
    if (!access.ok()) {
        outcome.message = access.error;
        return outcome;
    }
    const ResultsReply reply = query.run(access.endpoint, access.secret, ResultsAction::Delete);
    if (!reply.ok) {
        outcome.cancelled = reply.cancelled;
        outcome.message = reply.error;
        return outcome;
    }
    const DeletionReading reading = readDeletion(reply.body);
    if (!reading.deleted) {
        outcome.message = reading.error;
        return outcome;
    }
    outcome.ok = true;
    outcome.count = *reading.deleted;
    outcome.message = QStringLiteral("Auf dem Server gelöscht: %1 Einsendungen.").arg(outcome.count);
    return outcome;
}

} // namespace velbo
