#pragma once
// Fetching and deleting a quiz's results, as the tab "Ergebnisse" and
// "velbo-cli results" do it: the address from "Velbo.ini", the secret from
// the keychain, the reply checked before anything is kept.
#include "keychain/PasswordKeychain.h"
#include "results/ResultsClient.h"
#include "settings/ResultsSettings.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace velbo {

struct ResultsAccess {
    QUrl endpoint;
    QString secret;
    QString error; // when the two are not there: why, in German
    bool ok() const { return error.isEmpty(); }
};

inline const QString NoResultsSecretMessage =
    QStringLiteral("Für dieses Quiz gibt es noch keinen Ergebnis-Schlüssel: bitte mit „Ergebnisse sammeln“ "
                   "(Quiz-Optionen) das Quiz erzeugen und hochladen.");

// The endpoint of the quiz's address in settings and the secret kept for
// programDirectory; none is made here.
ResultsAccess resultsAccess(const ResultsSettings &settings, const QString &programDirectory,
                            PasswordKeychain &keychain);
// The same with the address of "Quiz-Adresse=" in programDirectory's "Velbo.ini".
ResultsAccess resultsAccess(const QString &programDirectory, PasswordKeychain &keychain);

struct ResultsOutcome {
    bool ok = false;
    bool cancelled = false;
    QString message; // for the user: what was done, or why not
    qint64 count = 0; // submissions fetched or deleted
    qint64 skipped = 0; // lines of the list passed over as broken
};

// Submissions asked for in one request.
inline constexpr int ResultsPageSize = 2000;

// Fetches the results, page after page, within query.timeout in all, and
// adds the new ones to "ergebnisse.txt" in programDirectory (see
// ResultsArchive.h); broken lines are passed over and counted in the
// message; a reply that is refused leaves the file as it was.
ResultsOutcome fetchResults(ResultsQuery &query, const ResultsAccess &access, const QString &programDirectory,
                            const ResultsQuery::Progress &progress = {});

// Deletes every submission on the server; "ergebnisse.txt" stays.
ResultsOutcome deleteResults(ResultsQuery &query, const ResultsAccess &access);

} // namespace velbo
