#pragma once
// The credit of each answer as GIFT and Moodle XML write it, in percent.
#include "exchange/ExchangeQuestion.h"

#include <vector>

namespace velbo {

// One right answer: 100 for it, 0 for the others. Several right answers
// share 100 % (100/n each); a wrong one costs what a right one gives
// (-100/n, as the quiz's partial credit counts), or -100 when the question
// is scored all or nothing (a wrong tick loses the whole point). A pupil
// who ticks everything thus gains what our quiz would give, and nothing when
// there are at least as many wrong answers as right ones.
std::vector<double> answerCredits(const ExchangeQuestion &question);

// A credit as the files write it: at most five decimals, none when whole
// ("50", "33.33333", "-16.66667"), the values Moodle offers.
QString creditText(double credit);

} // namespace velbo
