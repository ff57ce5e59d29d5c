// Windows-1252, integers as the files hold them, and the atomic file writer.
#include "support/TestFiles.h"
#include "tools/Ansi1252.h"
#include "tools/Error.h"
#include "tools/IntegerText.h"
#include "tools/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velbo;

TEST(Ansi1252, RoundTripOfEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // The bytes were appended in ascending order, so an index into text is the byte it came from.
    // 0x81 has no assigned character and comes out as U+0081; if it shared a substitute with the
    // other undefined bytes, the way back could not restore it.
    const QString text = fromAnsi(all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x81], QChar(0x0081));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(toAnsi(text), all);
    EXPECT_TRUE(isAnsiRepresentable(text));
}

TEST(Ansi1252, CharactersOutsideTheCodePageAreNotRepresentable)
{
    // Nothing is ever written with a substitute: a text that does not fit
    // goes out in a form that holds it.
    struct Case {
        const char16_t *text;
        bool representable; // every character has a byte of its own
    };
    const Case cases[] = {
        {u"\u0141\u00f3d\u017a", false}, // Łódź
        {u"\u03c0", false},
        {u"\u221a2", false},
        {u"\U0001F600", false},           // an emoji, one character
        {u"Stra\u00dfe \u20ac", true},
        {u"?", true},                      // a real question mark
    };
    for (const Case &c : cases) {
        // Without a length, fromUtf16 reads up to the terminating zero, so a case cannot contain
        // U+0000 itself.
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(isAnsiRepresentable(text), c.representable) << text.toStdString();
    }
    // The literal is split after \xDF because a hex escape takes in all hex digits that follow,
    // and the e of the text would become part of it.
    EXPECT_EQ(toAnsi(QString::fromUtf16(u"Stra\u00dfe \u20ac")), QByteArray("Stra\xDF" "e \x80"));
    EXPECT_EQ(toAnsi(QString::fromUtf16(u"a\U0001F600b")), QByteArray("a?b")); // one character, one mark
}

TEST(Ansi1252, OneSpecialCharacterAtEveryPlaceOfShortAndLongTexts)
{
    // Plain stretches go in blocks; a special character before, inside, at
    // the edge of or after a block must come out the same.
    struct Special {
        char16_t c;
        QByteArray bytes;
        bool ownByte; // one byte of its own in Windows-1252
    };
    // U+20AC and U+0081 have a byte but are refused by the block path, so they go through the
    // single lookup. 0xD800 is half a surrogate pair without its partner and still has to give
    // exactly one mark.
    const Special specials[] = {
        {u'\u00e4', "\xE4", true},  {u'\u20ac', "\x80", true}, {u'\u0081', "\x81", true},
        {u'\u0141', "?", false},     {u'\u03b1', "?", false},    {char16_t(0xD800), "?", false},
    };
    for (const Special &sp : specials) {
        // Up to 40 characters cover texts shorter than a block of eight, several whole blocks, and
        // tails that are converted again as the last eight characters. With length 20 and place
        // 17, two blocks pass, the tail block 12 to 19 is refused, and single steps reach the
        // special character.
        for (int len = 1; len <= 40; ++len) {
            for (int pos = 0; pos < len; ++pos) {
                QString text(len, QLatin1Char('a'));
                text[pos] = QChar(sp.c);
                const QByteArray expected = QByteArray(pos, 'a') + sp.bytes + QByteArray(len - pos - 1, 'a');
                ASSERT_EQ(toAnsi(text), expected) << int(sp.c) << " at " << pos << " of " << len;
                ASSERT_EQ(isAnsiRepresentable(text), sp.ownByte);
                // The filler occurs in no expected result, so a place that was never written shows
                // up in the comparisons below.
                QByteArray direct(len, '-');
                // toAnsiDirect stops at the first character without a byte and returns how many it
                // converted, which here is the place of the special character. What the buffer
                // holds from there on is left open, so only the part before it is compared.
                ASSERT_EQ(toAnsiDirect(text, direct.data()), sp.ownByte ? len : pos);
                ASSERT_EQ(direct.left(pos), QByteArray(pos, 'a'));
                if (sp.ownByte) {
                    ASSERT_EQ(direct, expected);
                }
            }
        }
    }
    // Both ends of 80..9F, an undefined byte, and E4, which lies outside that range and passes in
    // a block. The expected character comes from ansiToUnicode, so this loop checks the 16-byte
    // blocks and their tails, not the table.
    for (const int b : {0x80, 0x81, 0x9F, 0xE4}) {
        for (int len = 1; len <= 40; ++len) {
            for (int pos = 0; pos < len; ++pos) {
                QByteArray bytes(len, 'a');
                bytes[pos] = char(b);
                QString expected(len, QLatin1Char('a'));
                expected[pos] = QChar(ansiToUnicode(static_cast<unsigned char>(b)));
                ASSERT_EQ(fromAnsi(bytes), expected) << int(b) << " at " << pos << " of " << len;
            }
        }
    }
}

TEST(IntegerText, DecimalHexSignsAndRange)
{
    struct Case {
        const char *text;
        // No value means that the text must be refused, which keeps a refusal apart from a valid
        // 0.
        std::optional<qint32> value;
    };
    // Hex digits give the bit pattern, so $FFFFFFFF is -1, while decimal 2147483648 is out of
    // range and $100000000 needs a 33rd bit. Leading spaces are accepted; a trailing space or a
    // leading tab is not.
    const Case cases[] = {
        {"0", 0}, {"  42", 42}, {"-8", -8}, {"+7", 7}, {"$1F", 31}, {"0x1f", 31}, {"X10", 16},
        {"x5", 5}, {"-$10", -16}, {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<qint32>::min()},
        {"$FFFFFFFF", -1}, {"2147483648", std::nullopt}, {"$100000000", std::nullopt}, {"", std::nullopt},
        {" ", std::nullopt}, {"12 ", std::nullopt}, {"abc", std::nullopt}, {"0x", std::nullopt},
        {"\t1", std::nullopt}, {"1.5", std::nullopt}, {"--1", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseInt32(QString::fromLatin1(c.text)), c.value) << c.text;
    // The same rule at 64 bits: sixteen F digits are -1, and one more than the largest signed
    // value is refused in decimal.
    EXPECT_EQ(parseInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
    EXPECT_EQ(parseInt64(QStringLiteral("4294967295")), 4294967295LL);
    EXPECT_EQ(parseInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(parseInt64(QStringLiteral("9223372036854775808")), std::nullopt);
}

TEST(AtomicFileWriter, ReplacesWholeOrLeavesTheOldFile)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.txt"));
    testsupport::writeBytes(path, "alt");
    {
        // The inner scope destroys the writer without a commit, which has to discard what was
        // written.
        AtomicFileWriter w(path);
        w.write("neu");
        // Not committed: the old file stays and no temporary file is left.
    }
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("alt"));
    // Temporary names begin with a dot, so without QDir::Hidden a leftover would not be counted.
    // The one entry is a.txt.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Large content crosses the internal buffer.
    const QByteArray big(3 * 1024 * 1024 + 17, 'z');
    AtomicFileWriter w(path);
    w.write("x");
    // After the single x the block starts at offset 1, and the file ends at 1 + 3145728 + 17 =
    // 3145746 bytes, so neither falls on a round boundary.
    w.write(big);
    w.commit();
    // The writer is still in scope, so the content has to be complete after commit, not only after
    // the destructor.
    EXPECT_EQ(testsupport::readBytes(path), "x" + big);
}

TEST(AtomicFileWriter, FailureNamesThePathInGerman)
{
    testsupport::TempDir dir;
    const QString bad = testsupport::unwritableDirIn(dir) + QStringLiteral("quiz.inc");
    try {
        writeFileAtomically(bad, "x");
        // Reached only when nothing was thrown; without it, a write that succeeds would pass the
        // test.
        FAIL();
    } catch (const Failure &f) {
        // The second sentence is the reason for a path component that is not a directory, so the
        // helper has to cause just this failure and not, for instance, a missing permission.
        EXPECT_EQ(f.message(), QStringLiteral("Die Datei \"%1\" kann nicht erstellt werden. "
                                              "Ein Teil des Pfades ist kein Verzeichnis.")
                                   .arg(bad));
    }
}

TEST(AtomicFileWriter, WritesThroughASymbolicLinkToARegularFile)
{
    testsupport::TempDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("daten"));
    const QString real = dir.file(QStringLiteral("daten/fragen.txt"));
    const QString link = dir.file(QStringLiteral("fragen.txt"));
    testsupport::writeBytes(real, "alt");
    ASSERT_TRUE(QFile::link(real, link));
    writeFileAtomically(link, "neu");
    // Renaming the new file over the link would turn the link into a regular file and leave the
    // old content in the target. This check and the next one rule out both.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testsupport::readBytes(real), QByteArray("neu"));
    // A dangling link gets its file; a link to a device is replaced, never
    // the device.
    const QString dangling = dir.file(QStringLiteral("neu.txt"));
    // The target's directory exists but the target does not, so the write has to create it there
    // and keep the link.
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("daten/ziel.txt")), dangling));
    writeFileAtomically(dangling, "x");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(testsupport::readBytes(dir.file(QStringLiteral("daten/ziel.txt"))), QByteArray("x"));
    const QString toDevice = dir.file(QStringLiteral("null.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), toDevice));
    writeFileAtomically(toDevice, "y");
    EXPECT_FALSE(QFileInfo(toDevice).isSymLink());
    EXPECT_EQ(testsupport::readBytes(toDevice), QByteArray("y"));
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/null")).exists());
}

TEST(AtomicFileWriter, TheNextWriteRemovesTemporariesOfKilledWritesOnly)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("quiz.inc"));
    // Left by killed writes of this target, and files that only look alike.
    for (const char *name : {".quiz.inc.a1B2c3", ".quiz.inc.ZZZZZZ"})
        testsupport::writeBytes(dir.file(QString::fromLatin1(name)), "halb");
    // Each name misses the pattern in one way: four characters instead of six at the end, another
    // target's name, and no leading dot.
    for (const char *name : {".quiz.inc.kurz", ".result.inc.a1B2c3", "quiz.inc.a1B2c3"})
        testsupport::writeBytes(dir.file(QString::fromLatin1(name)), "fremd");
    // A write of the same target still under way keeps its file.
    AtomicFileWriter running(path);
    running.write("laeuft");
    writeFileAtomically(path, "fertig");
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    // The five are the three look-alikes, quiz.inc with "fertig", and the temporary file of the
    // running writer. The name of the last is not known here, so it is only counted.
    ASSERT_EQ(left.size(), 5) << left.join(QLatin1Char(' ')).toStdString();
    for (const char *name : {".quiz.inc.kurz", ".result.inc.a1B2c3", "quiz.inc", "quiz.inc.a1B2c3"})
        EXPECT_TRUE(left.contains(QString::fromLatin1(name))) << name;
    for (const char *name : {".quiz.inc.a1B2c3", ".quiz.inc.ZZZZZZ"})
        EXPECT_FALSE(left.contains(QString::fromLatin1(name))) << name;
    // The later commit wins over "fertig", and its temporary file becomes quiz.inc, so five files
    // turn into four.
    running.commit();
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("laeuft"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}
