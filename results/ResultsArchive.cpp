/*
 * Keeps the fetched submissions in a local file that grows with each fetch. An update loads the
 * stored results, merges the new ones in by id, writes the whole as text in memory and checks it
 * against the reader's limits. The file is replaced only as the last step, so a failure before
 * that leaves it as it was. Removal and the message about a finished fetch stand apart from this
 * path.
 */
#include "results/ResultsArchive.h"

#include "results/ResultsStore.h"
#include "results/ResultsWords.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace velbo {
namespace {

bool isUnreserved(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
           c == '.';
}

// Works on the UTF-8 bytes: "ä" becomes "%C3%A4" and a tab "%09", so no pseudonym can contain a
// separator of the file.
void appendPseudonym(QByteArray &out, const QString &pseudonym)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char c : pseudonym.toUtf8()) {
        if (isUnreserved(c)) {
            out += c;
        } else {
            // char may be signed; without the cast, the shift of a byte from 0x80 up could give a
            // negative index into hex.
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
}

// One line per submission, its fields split by tabs and its questions by semicolons. Question 3
// with answers 1 and 4 chosen begins "3:1,4:" and ends with its points; without a choice it begins
// "3::". The id and the time are written unescaped, so they must be free of tabs and line breaks.
void appendSubmission(QByteArray &out, const Submission &s)
{
    out += s.id.toLatin1();
    out += '\t';
    out += s.time.toLatin1();
    out += '\t';
    appendPseudonym(out, s.pseudonym);
    out += '\t';
    out += resultsDecimal(s.points).toLatin1();
    out += '\t';
    out += resultsDecimal(s.maxPoints).toLatin1();
    out += '\t';
    bool firstItem = true;
    for (const AnsweredQuestion &a : s.answers) {
        if (!firstItem)
            out += ';';
        firstItem = false;
        out += QByteArray::number(a.question);
        out += ':';
        bool firstAnswer = true;
        for (const int answer : a.chosen) {
            if (!firstAnswer)
                out += ',';
            firstAnswer = false;
            out += QByteArray::number(answer);
        }
        out += ':';
        out += resultsDecimal(a.points).toLatin1();
    }
    out += '\n';
}

// The question limit is filled in, but the 64 MiB are fixed text and have to follow
// MaxResultsReplyBytes when that changes.
const QString TooLargeForTheArchive = QStringLiteral(
    "Mit den neuen Einsendungen würde %1 größer, als das Programm sie lesen kann (höchstens %2 beantwortete "
    "Fragen und 64 MiB); nichts wurde übernommen. Bitte die Ergebnisse als CSV exportieren und "
    "danach „Lokale Ergebnisse löschen“.");

} // namespace

Results mergedResults(const Results &archive, const Results &fetched)
{
    Results merged = archive;
    merged.questionCount = std::max(archive.questionCount, fetched.questionCount);
    QSet<QString> known;
    known.reserve(qsizetype(archive.submissions.size()));
    for (const Submission &s : archive.submissions)
        known.insert(s.id);
    for (const Submission &s : fetched.submissions)
        if (!known.contains(s.id)) {
            // Remembering the new id as well means a submission that occurs twice in the fetch is
            // added once: A, B merged with B, C, C gives A, B, C.
            known.insert(s.id);
            merged.submissions.push_back(s);
        }
    return merged;
}

QByteArray resultsFileText(const Results &results)
{
    QByteArray out = "VELBO-ERGEBNISSE 1\nFRAGEN " + QByteArray::number(results.questionCount) + '\n';
    for (const Submission &s : results.submissions)
        appendSubmission(out, s);
    // The closing line carries the number of submissions, so it has to match the lines written
    // above it.
    out += "ENDE " + QByteArray::number(qint64(results.submissions.size())) + '\n';
    return out;
}

ArchiveUpdate addToArchive(const QString &programDirectory, const Results &fetched)
{
    Results archive;
    StoredResults stored = loadStoredResults(programDirectory);
    // A missing file means an empty archive. One that exists but cannot be read must stop the
    // update, or the write below would replace it with the fetched submissions alone.
    if (stored.results)
        archive = std::move(*stored.results);
    else if (!stored.missing)
        throw Failure(stored.error + QStringLiteral("\nDie abgeholten Einsendungen wurden nicht übernommen, damit "
                                                    "die Datei erhalten bleibt. Bitte sie sichern oder mit „Lokale "
                                                    "Ergebnisse löschen“ entfernen."));
    const qint64 before = qint64(archive.submissions.size());
    const Results merged = mergedResults(archive, fetched);

    qsizetype answered = 0;
    for (const Submission &s : merged.submissions)
        answered += qsizetype(s.answers.size());
    // Over the question limit the text is not even built. An empty text can stand for that case
    // because resultsFileText writes at least its first and last lines.
    const QByteArray text = answered > MaxResultsAnsweredQuestions ? QByteArray() : resultsFileText(merged);
    if (text.isEmpty() || text.size() > MaxResultsReplyBytes)
        throw Failure(TooLargeForTheArchive.arg(ResultsFileName).arg(MaxResultsAnsweredQuestions));
    // Comes after every check, so that a refused update has not touched the file.
    writeFileAtomically(resultsFilePath(programDirectory), text);
    return {qint64(merged.submissions.size()) - before, qint64(merged.submissions.size())};
}

QString fetchedMessage(qint64 fetched, const ArchiveUpdate &kept)
{
    return QStringLiteral("%1 abgeholt, davon %2 neu; %3 enthält jetzt %4.")
        .arg(submissionCount(fetched))
        .arg(kept.added)
        .arg(ResultsFileName, submissionCount(kept.total));
}

bool removeArchive(const QString &programDirectory)
{
    const QString path = resultsFilePath(programDirectory);
    QFile file(path);
    // Nothing to delete is no error, and the caller learns of it through false.
    if (!file.exists())
        return false;
    if (!file.remove())
        throw Failure(QStringLiteral("„%1“ kann nicht gelöscht werden: %2").arg(path, file.errorString()));
    return true;
}

} // namespace velbo
