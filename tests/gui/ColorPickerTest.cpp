// The colour picker: its entries, the value rule and the drop-down.
#include "GuiTestSupport.h"

#include "app/ColorPicker.h"
#include "settings/Colors.h"

#include <QAbstractSpinBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>

using namespace velbo;
using namespace guitest;

// Tests the picker at three depths: the entry logic on its own, the widget clicked in a window,
// and the real colour dialog behind its last button. Colours and entry numbers are two views of
// one value: setting a colour selects an entry, and choosing an entry sets a colour. The widget
// tests share a fixture that starts at white and records the announced colours, so they check the
// final value as well as the signals. The dialog is replaced by a function in one test and driven
// by keys and clicks in another.
TEST(ColorPickerEntries, SettingAValueSelectsTheFirstEqualEntry)
{
    struct Case {
        // Written as 0xAARRGGBB, so the top byte is the opacity: 0x80FF0000 is half-transparent
        // red.
        Color value;
        int selected;
    };
    // Opacity takes part in the comparison: 0x00000000 has the red, green and blue of black but is
    // fully transparent, so it selects Custom and not Automatic.
    const Case cases[] = {
        {0xFF000000, ColorPickerEntries::Automatic}, // black is "Automatisch", not the first preset
        {0xFF003399, 2},
        {0xFF0000FF, 14},
        {0xFFFFFFFF, 40},
        {0x80FF0000, ColorPickerEntries::Custom}, // no preset: the hidden entry
        {0x00000000, ColorPickerEntries::Custom},
        {0xFF123456, ColorPickerEntries::Custom},
    };
    for (const Case &c : cases) {
        ColorPickerEntries e;
        e.setColor(c.value);
        EXPECT_EQ(e.selected(), c.selected) << std::hex << c.value;
        // The value must come back unchanged even where no preset holds it, as with 0xFF123456.
        EXPECT_EQ(e.color(), c.value) << std::hex << c.value;
    }
    ColorPickerEntries e;
    // Entry numbers of presets start at FirstPreset, the array at 0: entry 14 is
    // presetColors()[13].
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(e.entryColor(ColorPickerEntries::FirstPreset + i), presetColors()[size_t(i)]);
    EXPECT_FALSE(ColorPickerEntries::selectable(ColorPickerEntries::MoreColors));
    // MoreColors opens a dialog and holds no colour, so it cannot stay selected; selecting it ends
    // at Custom.
    e.select(ColorPickerEntries::MoreColors);
    EXPECT_EQ(e.selected(), ColorPickerEntries::Custom);
}

class ColorPickerWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        picker = new ColorPicker(&window);
        picker->setGeometry(10, 10, 65, 22);
        // Set before the signal is connected, so the starting white cannot appear in changes.
        picker->setColor(0xFFFFFFFF);
        QObject::connect(picker, &ColorPicker::colorChanged, [this](Color c) { changes.push_back(c); });
        window.show();
        // A fatal failure in SetUp keeps gtest from running the test body, which clicks on this
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The replacement dialog is static and outlives the picker. Without the reset, a later test
    // could call a lambda whose captured locals are gone.
    void TearDown() override { ColorPicker::setMoreColorsDialog({}); }

    // Opens the drop-down with a click and returns its entries in order:
    // "Automatisch", the 40 colours, "Weitere Farben…".
    QList<QAbstractButton *> openDropDown()
    {
        QTest::mouseClick(picker, Qt::LeftButton);
        EXPECT_TRUE(guitest::waitUntil([this] { return picker->dropDown() && picker->dropDown()->isVisible(); }));
        // ASSERT macros need a void function, so a missing drop-down gives an empty list, which
        // the callers' check for 42 entries then stops.
        if (!picker->dropDown())
            return {};
        EXPECT_EQ(picker->dropDown()->size(), QSize(200, 175));
        // The tests use the position in this list as the entry number, so they depend on the order
        // in which the drop-down holds its buttons.
        return picker->dropDown()->findChildren<QAbstractButton *>();
    }

    QWidget window;
    // Owned by window, its parent.
    ColorPicker *picker = nullptr;
    std::vector<Color> changes;
};

TEST_F(ColorPickerWidget, DropDownChoosesAPresetOrAutomatic)
{
    QList<QAbstractButton *> entries = openDropDown();
    ASSERT_EQ(entries.size(), 42);
    EXPECT_EQ(qobject_cast<QPushButton *>(entries.front())->text(), QStringLiteral("Automatisch"));
    EXPECT_EQ(qobject_cast<QPushButton *>(entries.back())->text(), QStringLiteral("Weitere Farben…"));
    // Eight colours to a row.
    EXPECT_EQ(entries[1]->y(), entries[8]->y());
    EXPECT_LT(entries[8]->y(), entries[9]->y());

    QTest::mouseClick(entries[14], Qt::LeftButton); // the 14th colour, blue
    EXPECT_EQ(picker->color(), 0xFF0000FFu);
    EXPECT_EQ(picker->entries().selected(), 14);
    EXPECT_TRUE(guitest::waitUntil([this] { return !picker->dropDown(); })); // closed on the choice

    // The first drop-down is gone after the choice and its buttons with it, so the list has to be
    // fetched again.
    entries = openDropDown();
    ASSERT_EQ(entries.size(), 42);
    QTest::mouseClick(entries.front(), Qt::LeftButton);
    // Black is also the first preset; the entry number shows that Automatic was chosen.
    EXPECT_EQ(picker->entries().selected(), ColorPickerEntries::Automatic);
    EXPECT_EQ(picker->color(), 0xFF000000u);
    EXPECT_EQ(changes, (std::vector<Color>{0xFF0000FF, 0xFF000000}));
}

TEST_F(ColorPickerWidget, ColoursAreAnnouncedByGermanNames)
{
    QList<QAbstractButton *> entries = openDropDown();
    ASSERT_EQ(entries.size(), 42);
    // Every swatch has a German name of its own, no number a screen reader
    // would spell out.
    QSet<QString> names;
    for (int e = ColorPickerEntries::FirstPreset; e < ColorPickerEntries::FirstPreset + 40; ++e) {
        const QString name = entries[e]->accessibleName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains(QLatin1Char('#')));
        EXPECT_EQ(entries[e]->toolTip(), name);
        names.insert(name);
    }
    // A set drops duplicates, so 40 names left means no two swatches share one.
    EXPECT_EQ(names.size(), 40);
    EXPECT_EQ(entries[1]->accessibleName(), QStringLiteral("Schwarz"));
    EXPECT_EQ(entries[14]->accessibleName(), QStringLiteral("Blau"));
    EXPECT_EQ(entries[40]->accessibleName(), QStringLiteral("Weiß"));
    picker->dropDown()->close();

    // The button says its value the same way; a colour outside the list by its parts.
    struct Case {
        Color color;
        const char *said;
    };
    // The parts are the bytes in decimal: 0x12, 0x34, 0x56 read 18, 52, 86. Opacity is named only
    // when the colour is not opaque: 0x80 is 128 of 255, rounded to 50 %.
    const Case cases[] = {
        {0xFFFFFFFF, "Weiß"},
        {0xFF0000FF, "Blau"},
        {0xFFCC99FF, "Lavendel"},
        {0xFF123456, "Rot 18, Grün 52, Blau 86"},
        {0x80FF0000, "Rot 255, Grün 0, Blau 0, Deckkraft 50 %"},
        {0xFFF0F8FF, "Rot 240, Grün 248, Blau 255"}, // a CSS name, but not a colour of the list
    };
    for (const Case &c : cases) {
        picker->setColor(c.color);
        EXPECT_EQ(picker->accessibleDescription(), QString::fromUtf8(c.said)) << std::hex << c.color;
        EXPECT_EQ(picker->toolTip(), QString::fromUtf8(c.said)) << std::hex << c.color;
    }
}

TEST_F(ColorPickerWidget, MoreColorsStoresTheChosenColourInTheHiddenEntry)
{
    std::vector<Color> offered;
    // The lambda reads this at each call, so assigning it scripts the next dialog; an empty
    // optional stands for cancelling.
    std::optional<Color> answer = 0x80123456;
    ColorPicker::setMoreColorsDialog([&](Color current, QWidget *) {
        offered.push_back(current);
        return answer;
    });
    QList<QAbstractButton *> entries = openDropDown();
    ASSERT_EQ(entries.size(), 42);
    QTest::mouseClick(entries.back(), Qt::LeftButton);
    EXPECT_EQ(picker->color(), 0x80123456u);
    EXPECT_EQ(picker->entries().selected(), ColorPickerEntries::Custom);

    // A colour of the list chosen there selects its entry; cancelling keeps the value.
    picker->chooseEntry(ColorPickerEntries::MoreColors);
    answer = 0xFF00FF00;
    picker->chooseEntry(ColorPickerEntries::MoreColors);
    EXPECT_EQ(picker->entries().selected(), 28);
    answer.reset();
    picker->chooseEntry(ColorPickerEntries::MoreColors);
    EXPECT_EQ(picker->color(), 0xFF00FF00u);
    // Each dialog is offered the colour held before it opened, the cancelled one included.
    EXPECT_EQ(offered, (std::vector<Color>{0xFFFFFFFF, 0x80123456, 0x80123456, 0xFF00FF00}));
    // Four dialogs but three signals: cancelling announces nothing, while confirming the colour
    // already set announces it again.
    EXPECT_EQ(changes, (std::vector<Color>{0x80123456, 0x80123456, 0xFF00FF00}));
}

namespace {

// The colour dialog's field for the colour as "#rrggbb": its one line edit
// that is not part of a spin box.
QLineEdit *htmlField(QWidget *dialog)
{
    // A spin box keeps its own line edit as a child, so the parent tells the two kinds apart.
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            return edit;
    return nullptr;
}

// The spin box of the alpha channel, found by its label.
QSpinBox *alphaField(QWidget *dialog)
{
    // The mnemonic sign can stand inside the word, as in "Al&pha", and would hide it from the
    // search. The label's buddy is the field it names.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text().remove(QLatin1Char('&')).contains(QStringLiteral("alpha"), Qt::CaseInsensitive))
            if (auto *spin = qobject_cast<QSpinBox *>(label->buddy()))
                return spin;
    return nullptr;
}

// Selects the old content first, so the typed text replaces it instead of being added to it.
void typeInto(QWidget *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

} // namespace

// The real "Weitere Farben…" dialog, driven once with "Abbrechen" and once
// with a typed colour and alpha value and Enter.
TEST_F(ColorPickerWidget, RealMoreColorsDialogTakesTheTypedColourOnlyOnOk)
{
    {
        // Installed before the click that opens the dialog, because the checks after that click
        // expect the dialog to be answered already.
        guitest::OnModalDialog drive([&](QWidget *modal) {
            ASSERT_TRUE(qobject_cast<QColorDialog *>(modal)) << modal->metaObject()->className();
            // German throughout, its own labels too.
            QStringList texts;
            for (QLabel *l : modal->findChildren<QLabel *>())
                texts << l->text();
            for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
                texts << b->text();
            // The texts are joined with a bar, so no match can arise across two neighbouring
            // texts.
            for (const char *english : {"Basic colors", "Custom colors", "Pick Screen Color", "Add to Custom Colors",
                                        "Cancel", "Red:", "Blue:"})
                EXPECT_FALSE(texts.join(QLatin1Char('|')).contains(QLatin1String(english))) << english;
            QLineEdit *html = htmlField(modal);
            ASSERT_TRUE(html);
            // Typed before cancelling, so there is a changed colour for "Abbrechen" to discard.
            typeInto(html, QStringLiteral("#123456"));
            auto *buttons = modal->findChild<QDialogButtonBox *>();
            ASSERT_TRUE(buttons);
            QAbstractButton *cancel = buttons->button(QDialogButtonBox::Cancel);
            ASSERT_TRUE(cancel);
            EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        QList<QAbstractButton *> entries = openDropDown();
        ASSERT_EQ(entries.size(), 42);
        QTest::mouseClick(entries.back(), Qt::LeftButton);
    }
    EXPECT_EQ(picker->color(), 0xFFFFFFFFu);
    EXPECT_TRUE(changes.empty());

    // Copied out of the dialog while it is open and compared after it has closed.
    QString title;
    QString okText;
    {
        guitest::OnModalDialog drive([&](QWidget *modal) {
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            title = dialog->windowTitle();
            EXPECT_EQ(dialog->currentColor().rgba(), 0xFFFFFFFFu); // offered: the picker's colour
            // If the button is not found, okText stays empty and the comparison below fails.
            if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
                if (QAbstractButton *ok = buttons->button(QDialogButtonBox::Ok))
                    okText = ok->text();
            QSpinBox *alpha = alphaField(dialog);
            QLineEdit *html = htmlField(dialog);
            ASSERT_TRUE(alpha && html);
            // 128 is 0x80, the top byte of the expected 0x80123456. "#rrggbb" has no place for
            // opacity, so it needs its own field.
            typeInto(alpha, QStringLiteral("128"));
            typeInto(html, QStringLiteral("#123456"));
            QTest::keyClick(html, Qt::Key_Return);
        });
        QList<QAbstractButton *> entries = openDropDown();
        ASSERT_EQ(entries.size(), 42);
        QTest::mouseClick(entries.back(), Qt::LeftButton);
    }
    EXPECT_EQ(title, QStringLiteral("Farbe auswählen"));
    EXPECT_EQ(okText, QStringLiteral("OK"));
    EXPECT_EQ(picker->color(), 0x80123456u);
    EXPECT_EQ(picker->entries().selected(), ColorPickerEntries::Custom);
    // Two fields were typed into, yet one signal is expected: values in between are not announced.
    EXPECT_EQ(changes, std::vector<Color>{0x80123456});
}
