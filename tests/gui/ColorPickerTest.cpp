// The colour picker: its entries, the value rule and the drop-down.
#include "GuiTestSupport.h"

#include "app/ColorPicker.h"
#include "settings/Colors.h"

#include <QFrame>
#include <QPushButton>

using namespace velbo;

TEST(ColorPickerEntries, SettingAValueSelectsTheFirstEqualEntry)
{
    struct Case {
        Color value;
        int selected;
    };
    const Case cases[] = {
        {0xFF000000, ColorPickerEntries::Automatic}, // black is "Automatic", not the first preset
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
        EXPECT_EQ(e.color(), c.value) << std::hex << c.value;
    }
    ColorPickerEntries e;
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(e.entryColor(ColorPickerEntries::FirstPreset + i), presetColors()[size_t(i)]);
    EXPECT_FALSE(ColorPickerEntries::selectable(ColorPickerEntries::MoreColors));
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
        picker->setColor(0xFFFFFFFF);
        QObject::connect(picker, &ColorPicker::colorChanged, [this](Color c) { changes.push_back(c); });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { ColorPicker::setMoreColorsDialog({}); }

    // Opens the drop-down with a click and returns its entries in order:
    // "Automatic", the 40 colours, "More Colors...".
    QList<QAbstractButton *> openDropDown()
    {
        QTest::mouseClick(picker, Qt::LeftButton);
        EXPECT_TRUE(guitest::waitUntil([this] { return picker->dropDown() && picker->dropDown()->isVisible(); }));
        if (!picker->dropDown())
            return {};
        EXPECT_EQ(picker->dropDown()->size(), QSize(200, 175));
        return picker->dropDown()->findChildren<QAbstractButton *>();
    }

    QWidget window;
    ColorPicker *picker = nullptr;
    std::vector<Color> changes;
};

TEST_F(ColorPickerWidget, DropDownChoosesAPresetOrAutomatic)
{
    QList<QAbstractButton *> entries = openDropDown();
    ASSERT_EQ(entries.size(), 42);
    EXPECT_EQ(qobject_cast<QPushButton *>(entries.front())->text(), QStringLiteral("Automatic"));
    EXPECT_EQ(qobject_cast<QPushButton *>(entries.back())->text(), QStringLiteral("More Colors..."));
    // Eight colours to a row.
    EXPECT_EQ(entries[1]->y(), entries[8]->y());
    EXPECT_LT(entries[8]->y(), entries[9]->y());

    QTest::mouseClick(entries[14], Qt::LeftButton); // the 14th colour, blue
    EXPECT_EQ(picker->color(), 0xFF0000FFu);
    EXPECT_EQ(picker->entries().selected(), 14);
    EXPECT_TRUE(guitest::waitUntil([this] { return !picker->dropDown(); })); // closed on the choice

    entries = openDropDown();
    ASSERT_EQ(entries.size(), 42);
    QTest::mouseClick(entries.front(), Qt::LeftButton);
    EXPECT_EQ(picker->entries().selected(), ColorPickerEntries::Automatic);
    EXPECT_EQ(picker->color(), 0xFF000000u);
    EXPECT_EQ(changes, (std::vector<Color>{0xFF0000FF, 0xFF000000}));
}

TEST_F(ColorPickerWidget, MoreColorsStoresTheChosenColourInTheHiddenEntry)
{
    std::vector<Color> offered;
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
    EXPECT_EQ(offered, (std::vector<Color>{0xFFFFFFFF, 0x80123456, 0x80123456, 0xFF00FF00}));
    EXPECT_EQ(changes, (std::vector<Color>{0x80123456, 0x80123456, 0xFF00FF00}));
}
