/*
 * Checks how colours turn into text and back. A colour is a 32-bit number with alpha in the top
 * byte, then red, green and blue. The name table serves both directions: colorText writes a name
 * or all eight hex digits, and colorFromText reads either back to the same number. cssColor writes
 * the style sheet form without alpha, so its hex text does not lead back: "#003399" would be read
 * with alpha 0. The tests compare colours through hex, so that a failure shows readable digits.
 */
#include "settings/Colors.h"
#include "tools/Error.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

std::string hex(Color c)
{
    return QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper().toStdString();
}

TEST(NamedColors, TableHasTheCssKeywordsInOrderThenNull)
{
    const auto &table = namedColors();
    // Stops the test here if the size is wrong, since the loop and the checks after it index up to
    // 147.
    ASSERT_EQ(table.size(), 148u);
    for (size_t i = 0; i < 147; ++i) {
        const QString name = QString::fromLatin1(table[i].name);
        EXPECT_TRUE(name.front().isUpper() && name.mid(1) == name.mid(1).toLower()) << table[i].name;
        EXPECT_EQ(table[i].value >> 24, 0xFFu) << table[i].name;
        if (i > 0) {
            // Strictly ascending order also rules out a name listed twice. Values may repeat, as
            // with Aqua and Cyan.
            EXPECT_LT(QString::fromLatin1(table[i - 1].name), name) << "order at " << table[i].name;
        }
    }
    EXPECT_STREQ(table[147].name, "Null");
    EXPECT_EQ(table[147].value, 0u);

    // A sample of the standard values, the doubled ones among them.
    struct Known {
        // A value of 0 marks a name that must be missing from the table, so the entry Null could
        // not be listed here.
        const char *name;
        Color value;
    };
    const Known known[] = {
        {"Aliceblue", 0xFFF0F8FF}, {"Aqua", 0xFF00FFFF}, {"Cyan", 0xFF00FFFF},
        {"Fuchsia", 0xFFFF00FF}, {"Magenta", 0xFFFF00FF}, {"Gray", 0xFF808080},
        {"Grey", 0xFF808080}, {"Green", 0xFF008000}, {"Lightgoldenrodyellow", 0xFFFAFAD2},
        {"Darkslategrey", 0xFF2F4F4F}, {"Navy", 0xFF000080}, {"Rebeccapurple", 0},
        {"Yellowgreen", 0xFF9ACD32}, {"Silver", 0xFFC0C0C0}, {"Teal", 0xFF008080},
    };
    for (const Known &k : known) {
        const auto it = std::find_if(table.begin(), table.end(),
                                     [&](const NamedColor &e) { return qstrcmp(e.name, k.name) == 0; });
        if (k.value == 0) {
            EXPECT_EQ(it, table.end()) << k.name << " is no CSS 3 keyword";
            continue;
        }
        ASSERT_NE(it, table.end()) << k.name;
        EXPECT_EQ(hex(it->value), hex(k.value)) << k.name;
    }
}

// The whole number including alpha must match an entry, so 0x00FFFFFF is not White. Where two
// names share a value the earlier one in the table wins: Aqua before Cyan, Gray before Grey.
TEST(colorText, NamesFirstEntryElseHexWithAlpha)
{
    struct Case {
        Color color;
        const char *text;
    };
    const Case cases[] = {
        {0xFFFFFFFF, "White"},     {0xFF000000, "Black"},     {0xFF0000FF, "Blue"},
        {0xFF00FFFF, "Aqua"},      {0xFFFF00FF, "Fuchsia"},   {0xFF808080, "Gray"},
        {0xFFA9A9A9, "Darkgray"},  {0xFFD3D3D3, "Lightgray"}, {0x00000000, "Null"},
        {0xFF003399, "#FF003399"}, {0x80FF0000, "#80FF0000"}, {0x00FFFFFF, "#00FFFFFF"},
        {0x0000000A, "#0000000A"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(colorText(c.color).toStdString(), c.text) << hex(c.color);
}

// Values are compared, not names, because Cyan is written as Aqua and still reads back as the same
// colour.
TEST(colorText, EveryNameAndPresetReadsBack)
{
    for (const NamedColor &entry : namedColors())
        EXPECT_EQ(hex(colorFromText(colorText(entry.value))), hex(entry.value)) << entry.name;
    for (Color c : presetColors())
        EXPECT_EQ(hex(colorFromText(colorText(c))), hex(c));
    // Numbers at the edges: the lowest bit alone, and values on both sides of 0x80000000, where a
    // signed 32-bit reading would go wrong.
    for (Color c : {0x80FF0000u, 0x00000001u, 0x7FFFFFFFu, 0x80000000u, 0xFEFFFFFFu})
        EXPECT_EQ(hex(colorFromText(colorText(c))), hex(c));
}

TEST(cssColor, PresetsGiveTheirStyleSheetTexts)
{
    const char *expected[40] = {
        "Black",   "#003399", "#003333", "#003300", "#663300", "Navy",    "#353333", "#333333",
        "Maroon",  "#FF6600", "Olive",   "Green",   "Teal",    "Blue",    "#666699", "Gray",
        "Red",     "#FF9900", "#99CC00", "#339966", "#33CCCC", "#3366FF", "Purple",  "#999999",
        "Fuchsia", "#FFCC00", "Yellow",  "Lime",    "Aqua",    "#00CCFF", "#993366", "Silver",
        "#FF99CC", "#FFCC99", "#FFFF99", "#CCFFCC", "#CCFFFF", "#99CCFF", "#CC99FF", "White",
    };
    const auto &presets = presetColors();
    // Compared by position, so moving a preset fails as well as changing one.
    for (size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ(cssColor(presets[i]).toStdString(), expected[i]) << "preset " << i + 1;
}

TEST(cssColor, HexFormDropsAlpha)
{
    EXPECT_EQ(cssColor(0xFF003399), QStringLiteral("#003399"));
    // Not "Red": the name is looked up with alpha, and the alpha is dropped from the hex text
    // afterwards.
    EXPECT_EQ(cssColor(0x80FF0000), QStringLiteral("#FF0000"));
    EXPECT_EQ(cssColor(0x00000000), QStringLiteral("Null"));
    EXPECT_EQ(cssColor(0xFF00FFFF), QStringLiteral("Aqua"));
}

// Names are read in any case and with "cl" or "cla" before them. Six hex digits leave alpha at 0,
// and nothing is added. Numbers above 32 bits keep their low 32 bits: 4294967297 is 2^32 + 1 and
// gives 1. A blank before a number is skipped.
TEST(colorFromText, ReadsNamesWithPrefixesAndNumbers)
{
    struct Case {
        const char *text;
        Color color;
    };
    const Case cases[] = {
        {"white", 0xFFFFFFFF},     {"White", 0xFFFFFFFF},      {"WHITE", 0xFFFFFFFF},
        {"claWhite", 0xFFFFFFFF},  {"clWhite", 0xFFFFFFFF},    {"#FFFFFFFF", 0xFFFFFFFF},
        {"CLAWHITE", 0xFFFFFFFF},  {"Cyan", 0xFF00FFFF},       {"grey", 0xFF808080},
        {"null", 0x00000000},      {"claNull", 0x00000000},    {"", 0x00000000},
        {"#0000FF", 0x000000FF},   {"#FF0000", 0x00FF0000},    {"#ff003399", 0xFF003399},
        {"$FF", 0x000000FF},       {"xFF", 0x000000FF},        {"0x10", 0x00000010},
        {"255", 0x000000FF},       {"-1", 0xFFFFFFFF},         {" 16", 0x00000010},
        {"4294967297", 0x00000001}, {"$1FF00FF00", 0xFF00FF00}, {"Lightgoldenrodyellow", 0xFFFAFAD2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hex(colorFromText(QString::fromUtf8(c.text))), hex(c.color)) << '"' << c.text << '"';
}

// A prefix with nothing behind it fails although empty text reads as 0, and so does a blank at the
// end. The long row of nines does not fit into 64 bits, unlike 4294967297 above. The Kelvin sign
// becomes k under Unicode case folding, so names must be compared with ASCII folding or this would
// read as Khaki.
TEST(colorFromText, OtherTextFailsWithTheIntegerMessage)
{
    const char *bad[] = {
        "abc", "grün", "white ", "#GG0000", "##FF", "cl", "cla", "0x", "#", "$-5",
        "99999999999999999999", "\xE2\x84\xAA" "haki", // Kelvin sign: no ASCII letter
    };
    for (const char *text : bad) {
        const QString t = QString::fromUtf8(text);
        try {
            const Color c = colorFromText(t);
            ADD_FAILURE() << '"' << text << "\" read as " << hex(c);
        } catch (const Failure &e) {
            // The message repeats the text exactly as given, with its prefix and blanks.
            EXPECT_EQ(e.message(), QStringLiteral("'%1' ist kein gültiger Integerwert").arg(t)) << text;
        }
    }
}

} // namespace
