/*
 * Checks the two conversions that typed text goes through: htmlText makes ASCII HTML out of
 * Unicode text, and phpDoubleQuoted escapes bytes for a PHP string in double quotes. Tables of
 * input and expected output fix the rules, and a sweep over Windows-1252 checks that nothing
 * beyond ASCII remains. The last test moves special characters through plain text to catch errors
 * that depend on position.
 */
#include "generator/SafeText.h"

#include "tools/Ansi1252.h"

#include <gtest/gtest.h>

using namespace velbo;

namespace {

std::string str(const QByteArray &b)
{
    return b.toStdString();
}

// Where char is signed, a byte such as 0xE9 is negative and would never exceed 0x7F without the
// cast.
bool isAscii(const QByteArray &b)
{
    for (const char c : b)
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    return true;
}

} // namespace

TEST(HtmlText, TypedTextBecomesAsciiWithEntitiesAndReferences)
{
    struct Case {
        const char *in;
        const char *out;
    };
    // German umlauts and ß get named entities, other characters beyond ASCII get decimal
    // references. Typed tags, quotes and "&" stay as they are; "<" changes only directly before
    // "?", so "<<?xml" keeps its first one.
    const Case cases[] = {
        {"Größe Übung", "Gr&ouml;&szlig;e &Uuml;bung"},
        {"äöüÄÖÜß", "&auml;&ouml;&uuml;&Auml;&Ouml;&Uuml;&szlig;"},
        {"café € 5", "caf&#233; &#8364; 5"},
        {"<b>fett</b> & \"Zitat\"", "<b>fett</b> & \"Zitat\""},
        {"<?php echo 1; ?>", "&lt;?php echo 1; ?>"},
        {"<?= $x ?>", "&lt;?= $x ?>"},
        {"<<?xml", "<&lt;?xml"},
        {"a < b ?", "a < b ?"},
        {"ende <", "ende <"},
        {"Œuvre ™ „x“", "&#338;uvre &#8482; &#8222;x&#8220;"},
        {"Was ist π? √2", "Was ist &#960;? &#8730;2"},
        {"", ""},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.in);
        EXPECT_EQ(str(htmlText(text)), c.out) << c.in;
    }
}

TEST(HtmlText, EveryCharacterOfWindows1252GivesAscii)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray html = htmlText(QStringLiteral("x") + QChar(ansiToUnicode(static_cast<unsigned char>(b))) + u'?');
        EXPECT_TRUE(isAscii(html)) << "byte " << b;
    }
    EXPECT_EQ(str(htmlText(fromAnsi("\x80\xE9\xE4\x9F"))), "&#8364;&#233;&auml;&#376;");
}

TEST(HtmlText, CharactersBeyondTheBasicPlaneAreOneReference)
{
    // The character is stored as the pair D83D DE00, which has to be joined to U+1F600, decimal
    // 128512, and not written as two references.
    EXPECT_EQ(str(htmlText(QString::fromUtf8("Lachen 😀"))), "Lachen &#128512;");
    EXPECT_EQ(str(htmlText(QString(QChar(0xD800)))), "&#65533;"); // half of a pair
}

TEST(PhpDoubleQuoted, EscapesBackslashQuoteAndDollar)
{
    struct Case {
        const char *in;
        const char *out;
    };
    // Raw strings show the exact characters. A typed \$ becomes \\\$, two for the backslash and
    // one for the dollar, and a typed \n stays a backslash and an n instead of a line break.
    const Case cases[] = {
        {R"(C:\Pfad\)", R"(C:\\Pfad\\)"},
        {R"(Sag "Hallo")", R"(Sag \"Hallo\")"},
        {R"($preis {$x} ${y})", R"(\$preis {\$x} \${y})"},
        {R"(\$a \" \n)", R"(\\\$a \\\" \\n)"},
        {"<b>'einfach'</b> &amp;", "<b>'einfach'</b> &amp;"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(phpDoubleQuoted(c.in)), c.out) << c.in;
}

TEST(SafeTextScan, SpecialCharacterIsFoundAtEveryPosition)
{
    // Long plain stretches are skipped in blocks; a special character must be
    // seen wherever it stands in such a block.
    struct Case {
        const char *special;
        const char *escaped;
        bool php; // phpDoubleQuoted instead of htmlText
    };
    const Case cases[] = {
        {"\xE9", "&#233;", false}, {"\xDF", "&szlig;", false}, {"<?", "&lt;?", false},
        {"\\", "\\\\", true},      {"\"", "\\\"", true},       {"$", "\\$", true},
    };
    for (const Case &c : cases) {
        // The plain characters always add up to 24, so the special one also stands at the very
        // start and the very end.
        for (int pos = 0; pos <= 24; ++pos) {
            const QByteArray in = QByteArray(pos, 'x') + c.special + QByteArray(24 - pos, 'y');
            const QByteArray expected = QByteArray(pos, 'x') + c.escaped + QByteArray(24 - pos, 'y');
            EXPECT_EQ(str(c.php ? phpDoubleQuoted(in) : htmlText(fromAnsi(in))), str(expected))
                << c.escaped << " at " << pos;
        }
    }
    // A lone "<" or "?" at a block's edge is not a PHP tag.
    EXPECT_EQ(str(htmlText(QStringLiteral("1234567<?234567<"))), "1234567&lt;?234567<");
    // Here the text ends right after "<", so there is no next character to look at.
    EXPECT_EQ(str(htmlText(QStringLiteral("1234567<"))), "1234567<");
    EXPECT_EQ(str(htmlText(QStringLiteral("<?"))), "&lt;?");
}
