/*
 * Reads a kept results file into StoredResults, with one path for the program's own file and for a
 * file elsewhere. Each way out sets either results or error, so a caller can test results alone.
 */
#include "results/ResultsStore.h"

#include "tools/ReadFile.h"
#include "tools/SaveFile.h"

namespace velbo {

QString resultsFilePath(const QString &programDirectory)
{
    return programDirectory + ResultsFileName;
}

StoredResults loadStoredResults(const QString &programDirectory)
{
    return loadResultsFile(resultsFilePath(programDirectory));
}

StoredResults loadResultsFile(const QString &path)
{
    StoredResults stored;
    // Asked before reading, so that a file not there yet gets its own flag and hint instead of a
    // read error.
    if (dataFileStatus(path) == DataFileReader::Status::Missing) {
        stored.missing = true;
        stored.error = NoResultsYet;
        return stored;
    }
    QByteArray bytes;
    if (!readWholeFile(path, bytes)) {
        stored.error = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(path);
        return stored;
    }
    ResultsReading reading = readResults(bytes);
    if (!reading.results) {
        // Both values go in with one call, so a "%2" inside the path is not taken for the second
        // place.
        stored.error = QStringLiteral("„%1“: %2").arg(path, reading.error);
        return stored;
    }
    stored.results = std::move(reading.results);
    return stored;
}

} // namespace velbo
