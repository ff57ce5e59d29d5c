#pragma once
// Pieces the writers of the generated files share.
#include "generator/OutputFile.h"
#include "questions/QuestionRec.h"

#include <QByteArray>
#include <cstdint>

namespace velbo {

// "Erstellt mit dem Velbo-Generator" and the program version.
QByteArray creditText();

// The answer letter of a code (97 for "a") as it stands in the HTML of
// "quiz.inc": printable ASCII as it is, anything else as a character reference.
void appendHtmlLetter(LineBuilder &out, std::uint64_t code);

// The same letter inside a PHP double-quoted string of "result.inc": as
// the browser posts it, non-ASCII as "\xHH" escapes of its UTF-8 bytes.
void appendPhpLetter(LineBuilder &out, std::uint64_t code);

// The PHP that reads the posted answers and counts the right ones, opening
// "result.inc". classicBreaks: with the lone CRs of the classic file.
void appendScoring(LineSink &out, std::size_t count, const QuestionRecords &questionRecords, bool classicBreaks);

// The classic "result.inc", its right answers in the order shown when
// inShownOrder.
void writeClassicResultInc(LineSink &outStrings, std::size_t count, const QuestionRecords &questionRecords, bool inShownOrder);

} // namespace velbo
