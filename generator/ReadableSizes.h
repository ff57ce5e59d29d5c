#pragma once
// Sizes that keep the pages readable whatever the sizes set: formulas are
// typeset at the size of the text around them (a fraction's digits are not
// shrunk as in a line of a book), and the line with the score on the result
// page is at least as large as the question text and the list of right
// answers below it.
#include "generator/OutputFile.h"
#include "settings/QuizSettings.h"

namespace velbo {

// The rules for the style sheet of the classic pages.
void appendReadableSizes(LineSink &outStrings, const QuizSettings &settings);
// The same for the pages for phones and screen readers, before their rules
// for narrow screens; and inside those, the score line's size there.
void appendAccessibleReadableSizes(LineSink &outStrings, const QuizSettings &settings);
void appendAccessiblePhoneScoreSize(LineSink &outStrings, const QuizSettings &settings);

} // namespace velbo
