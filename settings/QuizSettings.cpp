#include "settings/QuizSettings.h"

#include <cmath>

namespace velbo {

long long roundHalfEven(double v)
{
    return std::llrint(v); // the default rounding mode rounds a tie to even
}

void QuizSettings::clampSizes()
{
    look.pageWidth = PageWidthRange.clamp(look.pageWidth);
    look.titleSize = TitleSizeRange.clamp(look.titleSize);
    look.headerSize = HeaderSizeRange.clamp(look.headerSize);
    look.questionSize = QuestionSizeRange.clamp(look.questionSize);
    look.questionPadding = QuestionsPaddingRange.clamp(look.questionPadding);
}

} // namespace velbo
