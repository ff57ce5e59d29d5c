#include "settings/QuizSettings.h"

#include <cmath>

namespace velbo {

long long roundHalfEven(double v)
{
    return std::llrint(v); // the default rounding mode rounds a tie to even
}

void QuizSettings::clampSizes()
{
    PHPPageWidth = PageWidthRange.clamp(PHPPageWidth);
    PHPTitleSize = TitleSizeRange.clamp(PHPTitleSize);
    PHPHeaderSize = HeaderSizeRange.clamp(PHPHeaderSize);
    PHPQuestionSize = QuestionSizeRange.clamp(PHPQuestionSize);
    PHPQuestionsPadding = QuestionsPaddingRange.clamp(PHPQuestionsPadding);
}

} // namespace velbo
