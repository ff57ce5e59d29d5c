#pragma once
// The results kept beside "Velbo.ini" as "ergebnisse.txt", in the format of
// the server's reply (see ResultsArchive.h for how fetches add to it), read
// back for the statistics, the CSV export and the tab.
#include "results/ResultsFormat.h"

#include <QString>

namespace velbo {

inline const QString ResultsFileName = QStringLiteral("ergebnisse.txt");

// programDirectory ends in "/".
QString resultsFilePath(const QString &programDirectory);

struct StoredResults {
    bool missing = false;            // no results fetched yet
    std::optional<Results> results;  // read
    QString error;                   // neither: why not
};
StoredResults loadStoredResults(const QString &programDirectory);
// The same of a results file at another path (another class's archive).
StoredResults loadResultsFile(const QString &path);

inline const QString NoResultsYet =
    QStringLiteral("Noch keine Ergebnisse abgeholt (ergebnisse.txt fehlt): erst „Ergebnisse abholen“.");

} // namespace velbo
