#pragma once
// The contrast of the generated pages' colours, by the WCAG formula: the
// relative luminances L1 >= L2 of two colours give (L1 + 0.05) / (L2 + 0.05),
// from 1 (no contrast) to 21 (black on white). Text needs 4.5:1 at least.
#include "settings/QuizSettings.h"

#include <QString>
#include <vector>

namespace velbo {

inline constexpr double MinimumTextContrast = 4.5;

// The relative luminance of a colour's red, green and blue (alpha is left
// out, as the style sheet leaves it out).
double relativeLuminance(Color color);
double contrastRatio(Color a, Color b);

// A text colour of the pages whose contrast to the background is too low.
struct ContrastShortfall {
    QString pair; // "Fragen/Hintergrund"
    double ratio;
    QString textName = {}; // "die Fragen", as the advice names it
    Color text = 0;
};
std::vector<ContrastShortfall> lowContrastPairs(const QuizSettings &settings);

// The warning beside the colour pickers; empty when every pair reaches 4.5:1.
// Its first line names the pairs, its second what to change:
// "Zu wenig Kontrast (unter 4,5:1): Fragen/Hintergrund 2,1:1"
// "Abhilfe: für die Fragen eine dunklere Farbe wählen."
QString contrastWarning(const QuizSettings &settings);

// The second line of the warning: which colour to make darker or lighter.
// Empty when every pair reaches 4.5:1.
QString contrastAdvice(const QuizSettings &settings);

// A ratio as the warning writes it: one decimal, cut rather than rounded up
// so that 4.49 never shows as 4,5 ("4,4:1").
QString ratioText(double ratio);

} // namespace velbo
