#pragma once
// The question file "fragen.txt": reading, the record lines, saving.
#include "questions/QuestionRec.h"
#include "questions/TextLines.h"

#include <QStringList>

namespace velbo {

inline const QString QuestionFileName = QStringLiteral("fragen.txt");

// `questionLines`: the lines of the question file, and the encoding in which
// it was last read, which decides the form of the next save.
struct QuestionLines {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Ansi;
};

// The question data the program keeps between runs: the file's version text
// and title, its lines and the records read from them.
struct QuestionData {
    QString fileVersion;
    QString title;
    QuestionLines questionLines;
    QuestionRecords questionRecords;
};

enum LoadResult : std::uint8_t { Loaded = 0, NoFile = 1, Defective = 2 };

// Loads the question file at path into questionLines and sets fileVersion and
// quizTitle. 0: loaded, the record lines are in
// questionLines; 1: no such file, nothing changed; 2: defective.
std::uint8_t loadQuestionLines(const QString &path, QuestionLines &questionLines, QString &fileVersion,
                                QString &quizTitle);

// The same for the bytes of a question file.
std::uint8_t loadQuestionBytes(QByteArrayView bytes, QuestionLines &questionLines, QString &fileVersion,
                               QString &quizTitle);

// Rebuilds the records from the record lines; only after
// loadQuestionLines gave 0.
QuestionRecords recordsOfLines(const QStringList &recordLines);

// loadQuestionLines and recordsOfLines in one pass over the file at path,
// for the generation run's read-back: the same result, and fileVersion, quizTitle and
// the encoding of questionLines set as loadQuestionLines sets them; on 0
// questionRecords is rebuilt from the file, on any other result it keeps its
// contents. The lines are not kept: questionLines.lines is left as it is.
std::uint8_t loadQuestionRecords(const QString &path, QuestionLines &questionLines, QString &fileVersion,
                                 QString &quizTitle, QuestionRecords &questionRecords);

// Saves the lines as a question file: every line followed by CR LF, in the
// encoding last read with its byte-order mark. A text that Windows-1252
// cannot hold makes an ANSI list save as UTF-8 with its mark, and the list
// remembers UTF-8 from then on. Replaces the file atomically; throws
// velbo::Failure when it cannot be written.
void saveQuestionLines(QuestionLines &questionLines, const QString &path);

} // namespace velbo
