/*
 * Builds and recognises true/false questions through the same two answer constants, so recognition
 * depends on their exact text and order.
 */
#include "exchange/TrueFalse.h"

#include "exchange/HtmlFragment.h"

namespace velbo {

std::vector<FoundAnswer> trueFalseAnswers(bool isTrue, const QString &feedbackTrue, const QString &feedbackFalse)
{
    // With isTrue false, "Wahr" gets 0 and "Falsch" 100.
    return {FoundAnswer{TrueAnswerText, isTrue ? 100.0 : 0.0, feedbackTrue},
            FoundAnswer{FalseAnswerText, isTrue ? 0.0 : 100.0, feedbackFalse}};
}

bool isTrueFalse(const ExchangeQuestion &question)
{
    // The size test comes first because the indexing after it needs two answers.
    return question.answers.size() == 2 && question.answers[0] == TrueAnswerText &&
           question.answers[1] == FalseAnswerText && rightIndices(question).size() == 1 &&
           question.details.answerPictures.empty();
}

QString trueFalseAnswerText(const QString &text)
{
    // Only the comparison uses the trimmed text; case is ignored too, so " TRUE " becomes "Wahr".
    const QString plain = fragmentText(text).trimmed();
    if (plain.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return TrueAnswerText;
    if (plain.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return FalseAnswerText;
    // The fragment as given, not the trimmed plain text.
    return text;
}

} // namespace velbo
