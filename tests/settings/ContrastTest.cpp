// The contrast check of the page colours against the WCAG formula.
#include "settings/Contrast.h"

#include <gtest/gtest.h>

using namespace velbo;

TEST(Contrast, RatiosOfKnownPairs)
{
    struct Case {
        Color a, b;
        double ratio; // from the WCAG definition, rounded to 2 places
    };
    const Case cases[] = {
        {0xFF000000, 0xFFFFFFFF, 21.0},  {0xFFFFFFFF, 0xFF000000, 21.0}, {0xFF777777, 0xFF777777, 1.0},
        {0xFF0000FF, 0xFFFFFFFF, 8.59},  {0xFFFF0000, 0xFFFFFFFF, 4.0},  {0xFF767676, 0xFFFFFFFF, 4.54},
        {0xFF777777, 0xFFFFFFFF, 4.48},  {0xFF808080, 0xFFFFFFFF, 3.95}, {0x00000000, 0xFFFFFFFF, 21.0}, // alpha left out
        {0xFFFFFF00, 0xFFFFFFE0, 1.055},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.005) << std::hex << c.a << " on " << c.b;
}

TEST(Contrast, WarningNamesEveryLowPairWithItsRatio)
{
    QuizSettings s; // black title and headers, blue questions on white
    EXPECT_EQ(contrastWarning(s), QString());

    s.PHPQuestionColor = 0xFF777777; // 4.48: just below the line
    EXPECT_EQ(contrastWarning(s), QStringLiteral("Zu wenig Kontrast (unter 4,5:1): Fragen/Hintergrund 4,4:1"));
    s.PHPQuestionColor = 0xFF767676; // 4.54: just above
    EXPECT_EQ(contrastWarning(s), QString());

    s.PHPPageBGColor = 0xFF000000;
    s.PHPTitleColor = 0xFF000080; // navy on black
    EXPECT_EQ(contrastWarning(s), QString::fromUtf8("Zu wenig Kontrast (unter 4,5:1): Titel/Hintergrund 1,3:1; "
                                                    "Überschriften/Hintergrund 1,0:1"));
}
