#pragma once
// The recovery copy of edits not yet saved: the question lines as they stand
// in the window, kept beside the question file ("fragen.txt.wiederherstellen")
// so that a program that ends without saving loses at most the last seconds.
// Saving the question file, or closing cleanly, removes it.
#include "questions/QuestionRec.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace velbo {

// The copy's path for a question file.
QString recoveryCopyPath(const QString &questionFile);

// Writes the lines of a question file (version, title, records, as
// questionFileLines gives them) as the recovery copy, UTF-8 with its mark,
// atomically: after a crash the old copy or the new one is there. Throws
// velbo::Failure when it cannot be written.
void writeRecoveryCopy(const QString &questionFile, const QStringList &lines);

struct RecoveredEdits {
    QString title;
    QuestionRecords records;
    QDateTime written; // when the copy was last written
};

// The copy, when there is one that reads as a question file.
std::optional<RecoveredEdits> readRecoveryCopy(const QString &questionFile);

// Removes the copy; nothing happens when there is none.
void removeRecoveryCopy(const QString &questionFile);

} // namespace velbo
