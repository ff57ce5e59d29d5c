// The text form read and written a block at a time: wherever the blocks
// split the bytes, the lines come out the same; a save that meets a text
// Windows-1252 cannot hold late in a large list still writes one clean file.
#include "questions/TextLines.h"
#include "support/TestFiles.h"
#include "tools/Ansi1252.h"
#include "tools/Error.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::TempDir;

namespace {

class Collect final : public TextLineSink {
public:
    void ansiLine(QByteArrayView bytes) override { lines.append(fromAnsi(bytes)); }
    void textLine(QString &&text) override { lines.append(std::move(text)); }
    QStringList lines;
};

struct Read {
    bool ok;
    TextEncoding encoding;
    QStringList lines;
};

// The bytes handed over in pieces that end at the given offsets.
Read readInPieces(const QByteArray &bytes, const std::vector<qsizetype> &cuts)
{
    Collect sink;
    TextLineReader reader(sink);
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        reader.feed(QByteArrayView(bytes).sliced(from, cut - from));
        from = cut;
    }
    reader.feed(QByteArrayView(bytes).sliced(from));
    const bool ok = reader.finish();
    return {ok, reader.encoding(), sink.lines};
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

} // namespace

TEST(TextLineReader, AnySplitOfTheBytesGivesTheSameLines)
{
    const QString mixed = QStringLiteral("V1.00\r\nGr\u00f6\u00dfe \u20ac\r\rzwei\n\n\u0141\u00f3d\u017a \U0001F600\r\n*");
    struct Case {
        const char *name;
        QByteArray bytes;
        TextEncoding encoding;
        QStringList lines;
    };
    const Case cases[] = {
        {"Windows-1252 with every kind of line end", QByteArray("a\r\nb\rc\nd\r\n\r\ne\r"), TextEncoding::Ansi,
         {"a", "b", "c", "d", "", "e"}},
        {"last line without a break", QByteArray("erste\r\nletzte"), TextEncoding::Ansi, {"erste", "letzte"}},
        {"UTF-8, characters of two to four bytes", "\xEF\xBB\xBF" + mixed.toUtf8(), TextEncoding::Utf8,
         mixed.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))},
        {"UTF-16 little-endian", utf16(mixed, false), TextEncoding::Utf16LE,
         mixed.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))},
        {"UTF-16 big-endian", utf16(mixed, true), TextEncoding::Utf16BE,
         mixed.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))},
        // A mark right after the file's own one is dropped; U+FEFF at the
        // start of a later line is a character of that line.
        {"marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "a\r\n\xEF\xBB\xBF" "b\r\n", TextEncoding::Utf8,
         {"a", QStringLiteral("\uFEFFb")}},
        {"a line longer than any piece", QByteArray(300, 'x') + "\r\n" + QByteArray(5, 'y'), TextEncoding::Ansi,
         {QString(300, QLatin1Char('x')), QStringLiteral("yyyyy")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Read whole = readInPieces(c.bytes, {});
        ASSERT_TRUE(whole.ok);
        EXPECT_EQ(whole.encoding, c.encoding);
        EXPECT_EQ(whole.lines, c.lines);
        // Two pieces split at every offset, and one byte at a time.
        for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
            const Read split = readInPieces(c.bytes, {cut});
            ASSERT_TRUE(split.ok && split.encoding == c.encoding && split.lines == c.lines) << "cut at " << cut;
        }
        std::vector<qsizetype> everyByte;
        for (qsizetype i = 1; i < c.bytes.size(); ++i)
            everyByte.push_back(i);
        EXPECT_EQ(readInPieces(c.bytes, everyByte).lines, c.lines);
    }
}

TEST(TextLineReader, BytesNotValidInTheMarkedEncodingFailWherever)
{
    const QByteArray cases[] = {
        "\xEF\xBB\xBF" "a\r\nb\xC3(\r\nc\r\n", // a broken sequence in a later line
        "\xEF\xBB\xBF" "a\xC3\r\n\xA4\r\n",     // a sequence cut by the line end
        "\xEF\xBB\xBF" "abc\xE2\x82",          // cut by the end of the file
        QByteArray("\xFF\xFE" "a\0b\0c", 7),      // UTF-16 of an odd length
    };
    for (const QByteArray &bytes : cases) {
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
            ASSERT_FALSE(readInPieces(bytes, {cut}).ok) << bytes.toHex().constData() << " cut at " << cut;
    }
}

TEST(TextFile, LargeFilesCrossTheReadBlocksWithoutLosingALineEnd)
{
    // Lines of many lengths, so that breaks, CR LF pairs and multi-byte
    // characters fall on the edges of the blocks the file is read in.
    QStringList lines;
    qsizetype size = 0;
    for (int i = 0; size < 3 * (1 << 20); ++i) {
        QString line = QString(i % 613, QLatin1Char('a' + char(i % 26)));
        if (i % 3 == 0)
            line += QStringLiteral("\u00e4\u20ac\u0141");
        size += line.size() + 2;
        lines.append(line);
    }
    TempDir dir;
    const QString path = dir.file(QStringLiteral("gross.txt"));
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        writeTextFile(path, lines, encoding);
        EXPECT_EQ(testsupport::readBytes(path), encodeText(lines, encoding));
        QStringList back;
        TextEncoding found;
        ASSERT_TRUE(decodeTextFile(path, back, found));
        EXPECT_EQ(found, encoding);
        EXPECT_EQ(back, lines);
    }
}

TEST(TextFile, AnsiSaveMeetingAForeignCharacterLateWritesOneCleanUtf8File)
{
    // More than the writer's chunk goes out before the text that Windows-1252
    // cannot hold; the file must still be UTF-8 from its first byte.
    QStringList lines(60000, QStringLiteral("Gr\u00f6\u00dfe ") + QString(90, QLatin1Char('x')));
    lines.append(QStringLiteral("\u0141\u00f3d\u017a"));
    TempDir dir;
    const QString path = dir.file(QStringLiteral("fragen.txt"));
    TextEncoding encoding = TextEncoding::Ansi;
    saveTextFile(path, lines, encoding);
    EXPECT_EQ(encoding, TextEncoding::Utf8);
    EXPECT_EQ(testsupport::readBytes(path), encodeText(lines, TextEncoding::Utf8));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fragen.txt")});

    // Without such a text the list stays in Windows-1252.
    lines.removeLast();
    encoding = TextEncoding::Ansi;
    saveTextFile(path, lines, encoding);
    EXPECT_EQ(encoding, TextEncoding::Ansi);
    EXPECT_EQ(testsupport::readBytes(path), encodeText(lines, TextEncoding::Ansi));
}

TEST(TextFile, FailedSaveStillRemembersUtf8WhenTheTextsNeedIt)
{
    TempDir dir;
    const QString bad = testsupport::unwritableDirIn(dir) + QStringLiteral("fragen.txt");
    struct Case {
        QStringList lines;
        TextEncoding after;
    };
    const Case cases[] = {
        {{QStringLiteral("V1.00"), QStringLiteral("\u0141\u00f3d\u017a")}, TextEncoding::Utf8},
        {{QStringLiteral("V1.00"), QStringLiteral("Gr\u00f6\u00dfe")}, TextEncoding::Ansi},
    };
    for (const Case &c : cases) {
        TextEncoding encoding = TextEncoding::Ansi;
        EXPECT_THROW(saveTextFile(bad, c.lines, encoding), Failure);
        EXPECT_EQ(encoding, c.after);
    }
}
