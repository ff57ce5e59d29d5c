#pragma once
// "ergebnisse.txt" as the teacher's archive: every fetch adds the
// submissions it has not seen yet (by their id) and keeps all that are
// there, also those deleted on the server since. The file has the format of
// the server's reply and is always replaced atomically; only an explicit,
// confirmed "Lokale Ergebnisse löschen" removes it.
#include "results/ResultsFormat.h"

#include <QByteArray>
#include <QString>

namespace velbo {

// archive with the submissions of fetched whose id it lacks appended, in
// the order they came; the archive's own stay first, as they were. The
// larger of the two question counts holds for both.
Results mergedResults(const Results &archive, const Results &fetched);

// results in the format of the server's reply, as readResults() reads it.
QByteArray resultsFileText(const Results &results);

struct ArchiveUpdate {
    qint64 added = 0; // submissions new to the archive
    qint64 total = 0; // in the archive now
};

// Adds fetched to "ergebnisse.txt" in programDirectory (ending in "/").
// Throws velbo::Failure, the file unchanged, when the archive cannot be
// read, would outgrow what the reader takes, or cannot be written.
ArchiveUpdate addToArchive(const QString &programDirectory, const Results &fetched);

// "3 Einsendungen abgeholt, davon 1 neu; ergebnisse.txt enthält jetzt 7 Einsendungen."
QString fetchedMessage(qint64 fetched, const ArchiveUpdate &kept);

// Removes "ergebnisse.txt"; false when there was none. Throws
// velbo::Failure when it stays.
bool removeArchive(const QString &programDirectory);

} // namespace velbo
