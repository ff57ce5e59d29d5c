#pragma once
// The results as last fetched, kept beside "Velbo.ini" as "ergebnisse.txt":
// the server's reply as it came, replaced atomically, read back for the
// statistics, the CSV export and the tab.
#include "results/ResultsFormat.h"

#include <QString>

namespace velbo {

inline const QString ResultsFileName = QStringLiteral("ergebnisse.txt");

// programDirectory ends in "/".
QString resultsFilePath(const QString &programDirectory);

// Replaces the file with the reply; the old file stays whole when that
// fails (velbo::Failure).
void storeResults(const QString &programDirectory, QByteArrayView reply);

struct StoredResults {
    bool missing = false;            // no results fetched yet
    std::optional<Results> results;  // read
    QString error;                   // neither: why not
};
StoredResults loadStoredResults(const QString &programDirectory);

inline const QString NoResultsYet =
    QStringLiteral("Noch keine Ergebnisse abgeholt (ergebnisse.txt fehlt): erst „Ergebnisse abholen“.");

} // namespace velbo
