// The question box with buttons of its own texts (the import box's
// "Anhängen", "Ersetzen", "Abbrechen"): which button each answer presses.
#include "GuiTestSupport.h"

using namespace velbo;
using guitest::BoxScript;

// Asks the same three-button question once per scripted answer and compares the returned index,
// which counts from 0 in the order of the button texts. Escape and the close button stand for no
// text of their own, so both give the index passed as the last argument, here 2.
TEST(Choice, EachAnswerPressesItsButtonAndEscapeOrCloseTheEscapeButton)
{
    const QStringList buttons{QStringLiteral("Anhängen"), QStringLiteral("Ersetzen"), QStringLiteral("Abbrechen")};
    const std::pair<BoxAnswer, int> cases[] = {
        {BoxAnswer::Button1, 0}, {BoxAnswer::Button2, 1}, {BoxAnswer::Button3, 2},
        {BoxAnswer::Escape, 2},  {BoxAnswer::CloseButton, 2},
    };
    for (const auto &[answer, pressed] : cases) {
        // A new script for each case, so shown() holds this case's box alone.
        BoxScript boxes;
        boxes.preset({answer});
        EXPECT_EQ(choice(nullptr, QStringLiteral("Fragen importieren"), QStringLiteral("Text"), QMessageBox::Question,
                         buttons, 2),
                  pressed)
            << int(answer);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].buttons, buttons);
        EXPECT_EQ(boxes.shown()[0].icon, QMessageBox::Question);
        EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Question);
    }
}
