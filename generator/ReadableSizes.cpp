#include "generator/ReadableSizes.h"

#include <algorithm>

namespace velbo {
namespace {

// The text of the list of right answers on the result page.
constexpr long long AnswerListSize = 14;
// The smallest text on a phone.
constexpr long long PhoneSize = 16;

QByteArray px(long long size)
{
    return QByteArray::number(size) + "px";
}

long long scoreLineSize(const QuizSettings &settings)
{
    return std::max(AnswerListSize, roundHalfEven(settings.look.questionSize));
}

} // namespace

void appendReadableSizes(LineSink &outStrings, const QuizSettings &settings)
{
    outStrings.addLine("math {math-style: normal;}");
    outStrings.addLine("center {font-size: " + px(scoreLineSize(settings)) + ";}");
}

void appendAccessibleReadableSizes(LineSink &outStrings, const QuizSettings &settings)
{
    outStrings.addLine("math {math-style: normal;}");
    outStrings.addLine(".ergebnis {font-size: " + px(scoreLineSize(settings)) + ";}");
}

void appendAccessiblePhoneScoreSize(LineSink &outStrings, const QuizSettings &settings)
{
    outStrings.addLine("  .ergebnis {font-size: " + px(std::max(PhoneSize, scoreLineSize(settings))) + ";}");
}

} // namespace velbo
