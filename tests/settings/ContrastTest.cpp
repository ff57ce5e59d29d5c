// The contrast check of the page colours against the WCAG formula.
#include "settings/Contrast.h"

#include <gtest/gtest.h>

using namespace velbo;

// The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so the order of the two
// colours does not matter. White and black give 1.05 / 0.05 = 21.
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
    // The tolerance is half a unit of the second place, matching the rounding of the expected
    // values.
    for (const Case &c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.005) << std::hex << c.a << " on " << c.b;
}

// The same settings are changed step by step, so each check builds on the colours set before it.
TEST(Contrast, WarningNamesEveryLowPairWithItsRatio)
{
    QuizSettings s; // black title and headers, blue questions on white
    EXPECT_EQ(contrastWarning(s), QString());

    s.look.questionColor = 0xFF777777; // 4.48: just below the line
    // The ratio is cut, not rounded: 4.48 is shown as 4,4, because 4,5 would look as if the pair
    // had reached the limit.
    EXPECT_EQ(contrastWarning(s), QStringLiteral("Zu wenig Kontrast (unter 4,5:1): Fragen/Hintergrund 4,4:1\n"
                                                 "Abhilfe: für die Fragen eine dunklere Farbe wählen."));
    s.look.questionColor = 0xFF767676; // 4.54: just above
    EXPECT_EQ(contrastWarning(s), QString());

    s.look.pageBackground = 0xFF000000;
    s.look.titleColor = 0xFF000080; // navy on black
    // The questions are still 0xFF767676, which has about 4.6 on black and so is not named. The
    // headers are still black, hence 1,0.
    EXPECT_EQ(contrastWarning(s), QString::fromUtf8("Zu wenig Kontrast (unter 4,5:1): Titel/Hintergrund 1,3:1; "
                                                    "Überschriften/Hintergrund 1,0:1\n"
                                                    "Abhilfe: für den Titel und die Überschriften eine hellere Farbe "
                                                    "wählen."));
}

// A colour is sent the way it already lies from the background, unless that way cannot reach 4.5.
// On 0xFF767676 both ways are open: white gives 4.54 and black about 4.6. On 0xFF808080 white
// reaches just 3.95, so even the lighter 0xFF909090 is told to go darker. Colours that go the same
// way share one phrase, and a colour with enough contrast is left out.
TEST(Contrast, AdviceSaysWhichWayEachColourMustGo)
{
    struct Case {
        const char *name;
        Color background, title, header, question;
        const char *advice;
    };
    const Case cases[] = {
        {"yellow questions on white", 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFF00,
         "Abhilfe: für die Fragen eine dunklere Farbe wählen."},
        {"grey on dark grey: lighter", 0xFF222222, 0xFFFFFFFF, 0xFF555555, 0xFFFFFFFF,
         "Abhilfe: für die Überschriften eine hellere Farbe wählen."},
        {"black text on black goes lighter", 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF,
         "Abhilfe: für den Titel eine hellere Farbe wählen."},
        {"both ways open: each the way it lies", 0xFF767676, 0xFF000000, 0xFF707070, 0xFF7A7A7A,
         "Abhilfe: für die Überschriften eine dunklere Farbe wählen, für die Fragen eine hellere Farbe wählen."},
        {"lighter cannot reach it on middle grey: darker", 0xFF808080, 0xFF000000, 0xFF707070, 0xFF909090,
         "Abhilfe: für die Überschriften und die Fragen eine dunklere Farbe wählen."},
        {"all well", 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF0000FF, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QuizSettings s;
        s.look.pageBackground = c.background;
        s.look.titleColor = c.title;
        s.look.headerColor = c.header;
        s.look.questionColor = c.question;
        EXPECT_EQ(contrastAdvice(s), QString::fromUtf8(c.advice));
    }
}
