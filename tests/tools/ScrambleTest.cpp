#include "tools/Scramble.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

using velbo::scramble;
using velbo::unscramble;

namespace {

// A random text of valid Unicode characters: ASCII, Latin-1, the rest of the
// basic plane (no surrogates) and astral characters.
QString randomText(std::mt19937 &rng)
{
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<std::uint32_t> ascii(0x01, 0x7F);
    std::uniform_int_distribution<std::uint32_t> latin(0xA0, 0xFF);
    std::uniform_int_distribution<std::uint32_t> bmp(0x100, 0xFFFD);
    std::uniform_int_distribution<std::uint32_t> astral(0x10000, 0x10FFFF);
    QString text;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
        std::uint32_t cp = 0;
        switch (kind(rng)) {
        case 0: cp = ascii(rng); break;
        case 1: cp = latin(rng); break;
        case 2:
            do
                cp = bmp(rng);
            while (cp >= 0xD800 && cp <= 0xDFFF);
            break;
        default: cp = astral(rng); break;
        }
        const char32_t c = cp;
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

bool isUpperHex(const QString &s)
{
    for (QChar c : s) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return true;
}

TEST(Scramble, RoundTripsRandomTextsAndKeys)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<unsigned> keys(0, 0xFFFF);
    for (int i = 0; i < 2000; ++i) {
        const QString text = randomText(rng);
        const auto key = std::uint16_t(keys(rng));
        const QString scrambled = scramble(text, key);
        ASSERT_EQ(scrambled.size(), 2 * text.toUtf8().size()) << "case " << i;
        ASSERT_TRUE(isUpperHex(scrambled)) << scrambled.toStdString();
        ASSERT_EQ(unscramble(scrambled, key), text) << "case " << i << " key " << key;
        // Lower-case digits and one extra character at the end change nothing.
        ASSERT_EQ(unscramble(scrambled.toLower(), key), text) << "case " << i;
        ASSERT_EQ(unscramble(scrambled + QLatin1Char('Z'), key), text) << "case " << i;
    }
}

// Values worked out by hand from the rule: c = b XOR (K >> 8), then
// K = (c + K) * 52845 + 22719 (mod 65536). For "geheim" under 47813 (0xBAC5):
// 'g' 0x67 XOR 0xBA = 0xDD; K = (221 + 47813) * 52845 + 22719 = 0x98B9 (mod
// 65536); 'e' 0x65 XOR 0x98 = 0xFD; and so on. Passwords already stored in
// "Velbo.ini" files stay readable only while these come out unchanged.
TEST(Scramble, KnownValues)
{
    struct Case {
        const char *text; // UTF-8
        std::uint16_t key;
        const char *scrambled;
    };
    const Case cases[] = {
        {"geheim", 47813, "DDFD57E75D7B"},
        {"Passwort 1!", 47813, "EA751F1B559641DB52B5AD"},
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x82\xAC", 47813, "7952C870FBD62697B2"}, // äöü€
        {"geheim", 0, "670337D0375D"},
        {"geheim", 0xFFFF, "987EE9B59D98"},
        {"A", 0, "41"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString scrambled = QString::fromLatin1(c.scrambled);
        EXPECT_EQ(scramble(text, c.key), scrambled) << c.text << " key " << c.key;
        EXPECT_EQ(unscramble(scrambled, c.key), text) << c.scrambled << " key " << c.key;
    }
}

TEST(Scramble, RoundTripsTheExtremeKeysAndThePasswordKey)
{
    const QString text = QStringLiteral("Geheim: äöüß € \U0001F600 Ł");
    for (std::uint16_t key : {std::uint16_t(0), std::uint16_t(0xFFFF), velbo::SettingsScrambleKey})
        EXPECT_EQ(unscramble(scramble(text, key), key), text) << key;
}

TEST(Scramble, LengthFollowsTheUtf8Bytes)
{
    EXPECT_EQ(scramble(QString(), 1234), QString());
    EXPECT_EQ(scramble(QStringLiteral("a"), 1234).size(), 2);
    EXPECT_EQ(scramble(QStringLiteral("ä"), 1234).size(), 4);
    EXPECT_EQ(scramble(QStringLiteral("€"), 1234).size(), 6);
    EXPECT_EQ(scramble(QStringLiteral("\U0001F600"), 1234).size(), 8);
}

TEST(Scramble, FirstByteDependsOnTheKeysHighByteAlone)
{
    // "A" is 0x41; XOR with the high byte 0x12 gives 0x53.
    EXPECT_EQ(scramble(QStringLiteral("A"), 0x1200), QStringLiteral("53"));
    EXPECT_EQ(scramble(QStringLiteral("A"), 0x12FF), QStringLiteral("53"));
    const QString a = scramble(QStringLiteral("passwort"), 47813);
    const QString b = scramble(QStringLiteral("pfad"), 47813);
    EXPECT_EQ(a.left(2), b.left(2));
    EXPECT_NE(a.mid(2, 2), b.mid(2, 2)); // 'a' and 'f' under the same moved key
}

TEST(Scramble, KeyMovesOnAfterEveryByte)
{
    const QString s = scramble(QStringLiteral("aaaaaaaa"), 47813);
    QStringList pairs;
    for (int i = 0; i < s.size(); i += 2)
        pairs << s.mid(i, 2);
    pairs.removeDuplicates();
    EXPECT_GT(pairs.size(), 1) << s.toStdString();
    // The same text under another key is scrambled otherwise.
    EXPECT_NE(scramble(QStringLiteral("aaaaaaaa"), 0x0100), s);
}

TEST(Scramble, WrongKeyGivesOtherTextWithoutError)
{
    const QString s = scramble(QStringLiteral("geheim"), 1000);
    EXPECT_NE(unscramble(s, 0x7000), QStringLiteral("geheim"));
}

TEST(Scramble, MalformedInputGivesEmptyText)
{
    const QString good = scramble(QStringLiteral("geheim"), 47813); // 12 digits
    struct Case {
        const char *what;
        QString input;
    };
    const Case cases[] = {
        {"empty", QString()},
        {"one lone character", QStringLiteral("A")},
        {"blank in the first pair", QLatin1Char(' ') + good.mid(1)},
        {"blank in the last pair", good.left(11) + QLatin1Char(' ')},
        {"letter beyond F", good.left(4) + QStringLiteral("G0") + good.mid(6)},
        {"sign", QStringLiteral("-1") + good.mid(2)},
        {"full-width digit", good.left(2) + QString(QChar(0xFF10)) + good.mid(3)},
        {"prefix", QStringLiteral("0x") + good},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unscramble(c.input, 47813), QString()) << c.what;
    // A bad character in the never-read odd last place is no error.
    EXPECT_EQ(unscramble(good + QLatin1Char(' '), 47813), QStringLiteral("geheim"));
}

} // namespace
