#pragma once
// The question file "fragen.txt": reading, the record lines, saving.
#include "questions/QuestionRec.h"

#include <QStringList>

namespace velbo {

inline const QString QuestionFileName = QStringLiteral("fragen.txt");

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// `Questions_Text`: the lines of the question file, and the encoding in which
// it was last read, which decides the form of the next save.
struct QuestionLines {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Ansi;
};

enum LoadResult : std::uint8_t { Loaded = 0, NoFile = 1, Defective = 2 };

// Loads the question file at path into Questions_Text and sets FileVer and
// Title (`initQuestions_Text`). 0: loaded, the record lines are in
// Questions_Text; 1: no such file, nothing changed; 2: defective.
std::uint8_t initQuestions_Text(const QString &path, QuestionLines &Questions_Text, QString &FileVer,
                                QString &Title);

// The same for the bytes of a question file.
std::uint8_t loadQuestionBytes(QByteArrayView bytes, QuestionLines &Questions_Text, QString &FileVer,
                               QString &Title);

// Rebuilds the records from the record lines (`SetQuestions_Rec`); only after
// initQuestions_Text gave 0.
QuestionArr SetQuestions_Rec(const QStringList &recordLines);

// Saves the lines as a question file: every line followed by CR LF, in the
// encoding last read with its byte-order mark. A text that Windows-1252
// cannot hold makes an ANSI list save as UTF-8 with its mark, and the list
// remembers UTF-8 from then on. Replaces the file atomically; throws
// velbo::Failure when it cannot be written.
void saveQuestions_Text(QuestionLines &Questions_Text, const QString &path);

// Decoding and line splitting of the question file (also used by the settings
// file): byte-order mark detection, CR LF, lone CR and lone LF. False when the
// bytes are not valid in the encoding found.
bool decodeText(QByteArrayView bytes, QStringList &lines, TextEncoding &encoding);

// The bytes of the lines in the given encoding, each line ended by CR LF,
// with the encoding's byte-order mark.
QByteArray encodeText(const QStringList &lines, TextEncoding encoding);

} // namespace velbo
