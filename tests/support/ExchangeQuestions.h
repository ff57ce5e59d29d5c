#pragma once
// Short ways to write the texts and questions the exchange tests expect.
#include "exchange/QuestionExchange.h"

#include <QString>

#include <initializer_list>

namespace testsupport {

inline QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A question with its answers, right being the index of the right one.
inline velbo::ExchangeQuestion q(const char *text, std::initializer_list<const char *> answers, int right)
{
    velbo::ExchangeQuestion out;
    out.text = u(text);
    for (const char *a : answers)
        out.answers << u(a);
    out.right = right;
    return out;
}

// A question with several right answers (indices).
inline velbo::ExchangeQuestion several(const char *text, std::initializer_list<const char *> answers,
                                       const std::vector<int> &right,
                                       velbo::Scoring scoring = velbo::Scoring::QuizSetting)
{
    velbo::ExchangeQuestion out = q(text, answers, -1);
    velbo::setRightIndices(out, right);
    out.details.scoring = scoring;
    return out;
}

} // namespace testsupport
