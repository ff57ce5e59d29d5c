#pragma once
// Submissions the teacher marked as test runs (a colleague trying the quiz,
// the teacher's own check): they stay in "ergebnisse.txt" but are left out
// of every figure. The marks are kept by submission id in a file of their
// own beside it, "ergebnisse-testlaeufe.txt", which no fetch touches:
//
//     VELBO-TESTLAEUFE 1
//     <id>
//     ...
#include "results/ResultsFormat.h"

#include <QSet>
#include <QString>

namespace velbo {

inline const QString TestRunsFileName = QStringLiteral("ergebnisse-testlaeufe.txt");
// The file is read only up to this size (far more ids than a list holds).
inline constexpr qsizetype MaxTestRunsFileBytes = qsizetype(4) << 20;

struct StoredTestRuns {
    QSet<QString> ids;
    QString error; // the file could not be read: why, in German; ids then empty
};

// programDirectory ends in "/". No file: no marks.
StoredTestRuns loadTestRuns(const QString &programDirectory);

// Writes the marks atomically (sorted); no marks: the file goes. Throws
// velbo::Failure when it cannot.
void saveTestRuns(const QString &programDirectory, const QSet<QString> &ids);

// results without the submissions marked.
Results withoutTestRuns(const Results &results, const QSet<QString> &ids);

} // namespace velbo
