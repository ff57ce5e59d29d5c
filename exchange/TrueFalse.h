#pragma once
// True/false questions: a choice question with the two answers "Wahr" and
// "Falsch", as GIFT ({T}, {F}) and Moodle XML (truefalse) carry them.
#include "exchange/ExchangeQuestion.h"

namespace velbo {

inline const QString TrueAnswerText = QStringLiteral("Wahr");
inline const QString FalseAnswerText = QStringLiteral("Falsch");

// The answers of a true/false question: "Wahr" then "Falsch", the right one
// as isTrue says; feedback for the answer "Wahr" and for "Falsch" (fragments
// of ours, may be empty).
std::vector<FoundAnswer> trueFalseAnswers(bool isTrue, const QString &feedbackTrue, const QString &feedbackFalse);

// Whether the question is a true/false question: exactly the answers "Wahr"
// and "Falsch" in this order, one of them right, no picture on an answer.
bool isTrueFalse(const ExchangeQuestion &question);

// An answer text of a Moodle XML truefalse question ("true", "false") in
// German; other texts stay as they are.
QString trueFalseAnswerText(const QString &text);

} // namespace velbo
