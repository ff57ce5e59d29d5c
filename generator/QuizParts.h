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

// How "result.inc" marks up one right answer: the question's heading, the
// answer, and the line end inside the PHP string.
struct RightAnswerMarkup {
    QByteArrayView headingOpen, headingClose, answerOpen, answerClose, lineEnd;
};

// The PHP that lists each question with its right answer, numbered in the
// order they were typed.
void appendRightAnswersInTypedOrder(LineSink &out, const QuestionRecords &questionRecords, const RightAnswerMarkup &markup);

// "$answers": each question's text and its right answer as HTML, in the
// typed order, for a list that follows the order shown.
void appendRightAnswerTable(LineSink &out, const QuestionRecords &questionRecords);

// The same list in the order the
// form of a quiz with shuffled questions sent along ("order"), numbered as
// shown; a missing or malformed order lists them in their own order.
void appendRightAnswersInShownOrder(LineSink &out, const QuestionRecords &questionRecords, const RightAnswerMarkup &markup);

// The classic "result.inc", its right answers in the order shown when
// inShownOrder.
void writeClassicResultInc(LineSink &outStrings, std::size_t count, const QuestionRecords &questionRecords, bool inShownOrder);

} // namespace velbo
