/*
 * Computes the percentage each answer earns and formats such percentages for output.
 */
#include "exchange/AnswerWeights.h"

#include <algorithm>

namespace velbo {

std::vector<double> answerCredits(const ExchangeQuestion &question)
{
    const std::vector<int> right = rightIndices(question);
    std::vector<double> credits(size_t(question.answers.size()), 0.0);
    // Without a right answer the loop does nothing and every credit stays 0.
    if (right.size() <= 1) {
        for (const int i : right)
            credits[size_t(i)] = 100;
        return credits;
    }
    const double share = 100.0 / double(right.size());
    // With two right answers of four, each right one gets 50 and each wrong one -50, or -100 under
    // AllOrNothing.
    const double wrong = question.details.scoring == Scoring::AllOrNothing ? -100.0 : -share;
    for (size_t i = 0; i < credits.size(); ++i)
        credits[i] = std::find(right.begin(), right.end(), int(i)) != right.end() ? share : wrong;
    return credits;
}

QString creditText(double credit)
{
    QString text = QString::number(credit, 'f', 5);
    // "100.00000" shrinks to "100."; the point stops the loop, so the zeros before it survive.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace velbo
