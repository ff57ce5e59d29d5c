/*
 * Collects the pages of a result list into one list, checks it and merges it into the archive, or
 * asks the server to delete its list. resultsAccess comes first and yields either endpoint and
 * secret or an error, which both operations hand on without sending a request. fetchResults keeps
 * all pages in memory and touches the archive only after the last one, so a failure or a cancel on
 * the way leaves nothing half done. Failures of the request, the format and the archive end as a
 * message in the outcome.
 */
#include "results/ResultsFetch.h"

#include "keychain/ResultsSecret.h"
#include "results/ResultsAddress.h"
#include "results/ResultsArchive.h"
#include "results/ResultsStore.h"
#include "results/ResultsWords.h"
#include "settings/SettingsFile.h"
#include "tools/Error.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace velbo {

ResultsAccess resultsAccess(const QString &programDirectory, PasswordKeychain &keychain)
{
    const QuizSettings settings = readSettingsFile(programDirectory + SettingsFileName, programDirectory);
    return resultsAccess(settings.results, programDirectory, keychain);
}

// The address is checked before the keychain is asked, so an unusable address costs no keychain
// access. Endpoint and secret are filled in together at the end; with an error both stay empty.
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

namespace {

// One submission line as kept: ordered by its time, then its id.
struct KeptLine {
    QByteArray key; // "<time>\t<id>"
    QByteArray line;
};

} // namespace

ResultsOutcome fetchResults(ResultsQuery &query, const ResultsAccess &access, const QString &programDirectory,
                            const ResultsQuery::Progress &progress)
{
    ResultsOutcome outcome;
    if (!access.ok()) {
        outcome.message = access.error;
        return outcome;
    }
    // Page after page, each bounded, all of them within the time of one
    // fetch. A server that does not page answers with the whole list at once.
    const QDeadlineTimer deadline(query.timeout);
    int questions = 0;
    qsizetype skipped = 0;
    QString skippedReason;
    qsizetype bytes = 0;
    std::vector<KeptLine> kept;
    QSet<QByteArray> ids;
    QByteArray after;
    QSet<QByteArray> pagesAfter;
    qint64 received = 0;
    for (;;) {
        // Adds the bytes of the finished pages, so the figure does not fall back to zero with each
        // page. The total stays -1 because the number of pages is not known beforehand.
        const ResultsQuery::Progress pageProgress = [&](qint64 got, qint64) {
            if (progress)
                progress(received + got, -1);
        };
        // The first request carries only "max"; later ones also name in "nach" the id which the
        // page before gave in its "WEITER" line.
        ResultsFormFields page{{QStringLiteral("max"), QString::number(ResultsPageSize)}};
        if (!after.isEmpty())
            page.append({QStringLiteral("nach"), QString::fromLatin1(after)});
        const ResultsReply reply =
            query.run(access.endpoint, access.secret, ResultsAction::Fetch, pageProgress, page, deadline);
        if (!reply.ok) {
            outcome.cancelled = reply.cancelled;
            outcome.message = reply.error;
            return outcome;
        }
        received += reply.body.size();
        // Lines are kept along with the parsed submissions; the loop below relies on both lists
        // having the same length and order.
        ResultsReading reading = readResults(reply.body, true);
        if (!reading.results) {
            outcome.message = reading.error;
            return outcome;
        }
        // Zero means that no page has been read yet; readResults accepts no list with fewer than
        // one question.
        if (questions != 0 && reading.results->questionCount != questions) {
            outcome.message = QStringLiteral("Die Ergebnisliste des Servers änderte sich beim Abholen (andere Zahl der "
                                             "Fragen); nichts wurde übernommen. Bitte noch einmal abholen.");
            return outcome;
        }
        questions = reading.results->questionCount;
        // Tested before the page's count is added, so the reason stays that of the first line
        // skipped in the whole fetch.
        if (reading.skipped > 0 && skipped == 0)
            skippedReason = reading.skippedReason;
        skipped += reading.skipped;
        for (std::size_t i = 0; i < reading.lines.size(); ++i) {
            const Submission &s = reading.results->submissions[i];
            const QByteArray id = s.id.toLatin1();
            // readResults drops repeats within a page; this catches an id that comes again on a
            // later page. The first copy is kept.
            if (ids.contains(id)) {
                if (skipped++ == 0)
                    skippedReason = QStringLiteral("eine Einsendung steht doppelt in der Liste");
                continue;
            }
            ids.insert(id);
            // The size must be taken before the line is moved away in the next statement.
            bytes += reading.lines[i].size();
            kept.push_back({s.time.toLatin1() + '\t' + id, std::move(reading.lines[i])});
        }
        // The reply limit holds for each page alone, so the sum needs its own check, or many pages
        // could fill the memory.
        if (bytes > MaxResultsReplyBytes) {
            outcome.message = QStringLiteral("Die Ergebnisse auf dem Server sind zusammen größer als %1 MiB; nichts "
                                             "wurde übernommen.")
                                  .arg(MaxResultsReplyBytes >> 20);
            return outcome;
        }
        if (reading.next.isEmpty())
            break;
        // Each page starts after another id: a server that names one twice goes round in circles.
        if (reading.results->submissions.empty() && reading.skipped == 0) {
            outcome.message = QStringLiteral("Der Server kündigt weitere Ergebnisse an, schickt aber keine; nichts "
                                             "wurde übernommen.");
            return outcome;
        }
        // As a repeated id ends the fetch, a server cannot keep the loop going by sending the same
        // pages in turn.
        if (pagesAfter.contains(reading.next)) {
            outcome.message = QStringLiteral("Der Server schickt dieselben Ergebnisse noch einmal; nichts wurde "
                                             "übernommen.");
            return outcome;
        }
        pagesAfter.insert(reading.next);
        after = reading.next;
    }
    // The order of the pages no longer matters after this: lines are ordered by minute, and those
    // of the same minute by id.
    std::stable_sort(kept.begin(), kept.end(), [](const KeptLine &a, const KeptLine &b) { return a.key < b.key; });
    // The pages become one list in the server's own format, without "WEITER". "ENDE" counts the
    // lines kept, not those sent: of 40 lines with 2 skipped, it says 38, as the check below
    // demands.
    QByteArray whole = "VELBO-ERGEBNISSE 1\nFRAGEN " + QByteArray::number(questions) + '\n';
    whole.reserve(bytes + whole.size() + 32);
    for (const KeptLine &k : kept)
        whole += k.line;
    whole += "ENDE " + QByteArray::number(qsizetype(kept.size())) + '\n';
    // The list as kept reads back whole.
    const ResultsReading check = readResults(whole);
    // This can fail although each page passed: the limit on answered questions is counted per call
    // of readResults and meets the sum of all pages only here.
    if (!check.results) {
        outcome.message = check.error;
        return outcome;
    }
    ArchiveUpdate archived;
    try {
        archived = addToArchive(programDirectory, *check.results);
    } catch (const Failure &f) {
        outcome.message = f.message();
        return outcome;
    }
    outcome.ok = true;
    // Counts what the server sent and was kept, whether or not the archive had it already.
    outcome.count = qint64(kept.size());
    outcome.skipped = skipped;
    outcome.message = fetchedMessage(outcome.count, archived);
    if (skipped > 0)
        outcome.message += QLatin1Char(' ')
                           + QStringLiteral("%1 %2 übersprungen (nicht im Format der Liste; zuerst %3).")
                                 .arg(skipped)
                                 .arg(skipped == 1 ? QStringLiteral("Zeile") : QStringLiteral("Zeilen"))
                                 .arg(skippedReason);
    return outcome;
}

// A single request without a shared deadline, so query.timeout alone limits it. A reply that
// arrives but cannot be read is reported as a failure, even though the server may have deleted the
// list by then.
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
