#include "results/ResultsFetch.h"

#include "keychain/ResultsSecret.h"
#include "results/ResultsAddress.h"
#include "results/ResultsArchive.h"
#include "results/ResultsStore.h"
#include "results/ResultsWords.h"
#include "settings/SettingsFile.h"
#include "tools/Error.h"

namespace velbo {

ResultsAccess resultsAccess(const QString &programDirectory, PasswordKeychain &keychain)
{
    ResultsAccess access;
    const QuizSettings settings = readSettingsFile(programDirectory + SettingsFileName, programDirectory);
    const ResultsEndpoint endpoint = resultsEndpoint(settings.results.quizAddress);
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
    ArchiveUpdate kept;
    try {
        kept = addToArchive(programDirectory, *reading.results);
    } catch (const Failure &f) {
        outcome.message = f.message();
        return outcome;
    }
    outcome.ok = true;
    outcome.count = qint64(reading.results->submissions.size());
    outcome.message = fetchedMessage(outcome.count, kept);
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
    outcome.message = QStringLiteral("Auf dem Server gelöscht: %1.").arg(submissionCount(outcome.count));
    return outcome;
}

} // namespace velbo
