#pragma once
// The PHP of "result.inc" that lists each question with its right answer
// (RightAnswerList.cpp).
#include "generator/OutputFile.h"
#include "questions/QuestionRec.h"

#include <QByteArrayView>
#include <cstddef>

namespace velbo {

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

// "$order": the questions in the order the form of a quiz with shuffled
// questions sent along ("order"), taken only when it names each of the
// count questions exactly once, else 1 to count.
void appendShownOrder(LineSink &out, std::size_t count);

// The same list in the order the
// form of a quiz with shuffled questions sent along ("order"), numbered as
// shown; a missing or malformed order lists them in their own order.
void appendRightAnswersInShownOrder(LineSink &out, const QuestionRecords &questionRecords, const RightAnswerMarkup &markup);

} // namespace velbo
