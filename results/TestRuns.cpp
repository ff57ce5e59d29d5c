/*
 * Keeps the marked submission ids in a small text file and filters marked submissions out of a
 * result list. Loading is all or nothing: one bad line yields an error and no ids, so a damaged
 * file never leaves out just some of the marked submissions. Saving writes the same header and
 * line form that loading checks, and an empty set is stored as no file at all.
 */
#include "results/TestRuns.h"

#include "tools/Error.h"
#include "tools/ReadFile.h"
#include "tools/SaveFile.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

namespace velbo {
namespace {

const QByteArray Header = QByteArrayLiteral("VELBO-TESTLAEUFE 1");

// Accepts 1 to 64 ASCII letters or digits, so an id passes between QString and Latin-1 bytes
// without loss.
bool isId(QByteArrayView id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

QString path(const QString &programDirectory)
{
    return programDirectory + TestRunsFileName;
}

QString unreadable(const QString &file, const QString &why)
{
    return QStringLiteral("Die Markierungen der Testläufe („%1“) können nicht gelesen werden: %2. Alle "
                          "Einsendungen werden mitgezählt; bitte die Datei prüfen oder löschen.")
        .arg(file, why);
}

} // namespace

StoredTestRuns loadTestRuns(const QString &programDirectory)
{
    StoredTestRuns stored;
    const QString file = path(programDirectory);
    const DataFileReader::Status status = dataFileStatus(file);
    if (status == DataFileReader::Status::Missing)
        return stored;
    // The size is asked first so that a huge file is not loaded into memory. It is checked again
    // after reading, as the file may have grown in between.
    QFile sized(file);
    if (status != DataFileReader::Status::Open || sized.size() > MaxTestRunsFileBytes) {
        stored.error = unreadable(file, QStringLiteral("keine lesbare Datei bis 4 MiB"));
        return stored;
    }
    QByteArray bytes;
    if (!readWholeFile(file, bytes) || bytes.size() > MaxTestRunsFileBytes) {
        stored.error = unreadable(file, QStringLiteral("keine lesbare Datei bis 4 MiB"));
        return stored;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    // Trimming also takes off a "\r", so a file saved with Windows line ends is accepted. An empty
    // file fails here.
    if (lines.value(0).trimmed() != Header) {
        stored.error = unreadable(file, QStringLiteral("die erste Zeile ist nicht „%1“").arg(QString::fromLatin1(Header)));
        return stored;
    }
    // Filled apart from stored, so that a return at a bad line leaves stored.ids empty. An id
    // listed twice counts once.
    QSet<QString> ids;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (!isId(line)) {
            // i counts from 0, so index 3 is reported as "Zeile 4"; blank lines are skipped but
            // still counted.
            stored.error = unreadable(file, QStringLiteral("Zeile %1 ist keine Kennung einer Einsendung").arg(i + 1));
            return stored;
        }
        ids.insert(QString::fromLatin1(line));
    }
    stored.ids = std::move(ids);
    return stored;
}

// The ids are not checked here, but they must pass isId, or the next loading refuses the whole
// file.
void saveTestRuns(const QString &programDirectory, const QSet<QString> &ids)
{
    const QString file = path(programDirectory);
    if (ids.isEmpty()) {
        QFile existing(file);
        if (existing.exists() && !existing.remove())
            throw Failure(QStringLiteral("„%1“ kann nicht gelöscht werden: %2").arg(file, existing.errorString()));
        return;
    }
    // A QSet has no fixed order; sorting gives the same file for the same marks.
    QStringList sorted(ids.begin(), ids.end());
    sorted.sort();
    QByteArray text = Header + '\n';
    for (const QString &id : sorted)
        text += id.toLatin1() + '\n';
    writeFileAtomically(file, text);
}

// Copies the unmarked submissions in their order. questionCount stays, so a question shown only in
// test runs is still listed, and an id that matches no submission has no effect.
Results withoutTestRuns(const Results &results, const QSet<QString> &ids)
{
    Results kept;
    kept.questionCount = results.questionCount;
    kept.submissions.reserve(results.submissions.size());
    for (const Submission &s : results.submissions)
        if (!ids.contains(s.id))
            kept.submissions.push_back(s);
    return kept;
}

} // namespace velbo
