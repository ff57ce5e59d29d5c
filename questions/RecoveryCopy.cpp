/*
 * Stores unsaved question lines beside the question file and reads them back through the question
 * file's own save and load code.
 */
#include "questions/RecoveryCopy.h"

#include "questions/QuestionFile.h"

#include <QFile>
#include <QFileInfo>

namespace velbo {

QString recoveryCopyPath(const QString &questionFile)
{
    return questionFile + QStringLiteral(".wiederherstellen");
}

void writeRecoveryCopy(const QString &questionFile, const QStringList &lines)
{
    // saveQuestionLines needs a list it may change, so it gets a local one.
    QuestionLines copy{lines, TextEncoding::Utf8};
    saveQuestionLines(copy, recoveryCopyPath(questionFile));
}

std::optional<RecoveredEdits> readRecoveryCopy(const QString &questionFile)
{
    const QString path = recoveryCopyPath(questionFile);
    QuestionLines lines;
    QString version;
    RecoveredEdits edits;
    // recordsOfLines may only follow Loaded; an absent copy and a defective one both give nullopt.
    if (loadQuestionLines(path, lines, version, edits.title) != Loaded)
        return std::nullopt;
    edits.records = recordsOfLines(lines.lines);
    edits.written = QFileInfo(path).lastModified();
    return edits;
}

void removeRecoveryCopy(const QString &questionFile)
{
    QFile::remove(recoveryCopyPath(questionFile));
}

} // namespace velbo
