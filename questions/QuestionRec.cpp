/*
 * Reduces a question's two stores of right answers, list and single number, to one list.
 */
#include "questions/QuestionRec.h"

namespace velbo {

std::vector<int> rightAnswersOf(const QuestionRec &rec)
{
    const std::vector<int> &several = rec.details.get().rightAnswers;
    if (several.size() > 1) {
        std::vector<int> right;
        // With four answers, 2 and 5 give just 2.
        for (const int n : several)
            if (n >= 1 && size_t(n) <= rec.answers.size())
                right.push_back(n);
        return right;
    }
    if (hasRightAnswer(rec))
        return {int(rec.rightAnswer)};
    return {};
}

} // namespace velbo
