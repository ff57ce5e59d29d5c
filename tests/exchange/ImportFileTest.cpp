// An import straight from the file, read a block at a time, finds what the
// import of the same bytes in memory finds: every encoding, every format,
// texts across the blocks; a file it cannot read to its end gives nothing.
#include "exchange/QuestionExchange.h"
#include "tools/ReadFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

// Writes each byte sequence to a temporary file and compares importFile on it with importQuestions
// on the same bytes, field by field, so the import from memory is the yardstick. The inputs are
// fixtures from the source tree plus generated GIFT and Moodle XML texts, the GIFT text also
// recoded to UTF-16 and Windows-1252. A second test wants an empty optional for paths that cannot
// be read as a whole.
QByteArray fixture(const char *name)
{
    // A fatal ASSERT needs a function returning void, so a missing fixture is recorded as a
    // failure here and the test goes on with empty bytes.
    QFile f(QStringLiteral(VELBO_SOURCE_DIR "/tests/exchange/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Many questions, so that texts and multi-byte characters cross the 64 KiB blocks.
QString manyGift()
{
    // arg() fills both %1 marks, so the last question is titled F2999 and asks about 2999. The
    // blank line ends each question.
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("::F%1::Wie groß ist „Köln“ – %1? {=Größer ~Kleiner ~Gleich}\n\n").arg(i);
    return text;
}

QByteArray manyMoodle()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
    for (int i = 0; i < 2000; ++i)
        xml += QStringLiteral("<question type=\"multichoice\"><questiontext format=\"html\"><text><![CDATA[<p>Größe %1 &lt; 5</p>]]></text></questiontext>"
                              "<answer fraction=\"100\"><text>ja</text></answer><answer fraction=\"0\"><text>nein</text></answer></question>\n")
                   .arg(i)
                   .toUtf8();
    return xml + "</quiz>\n";
}

QByteArray utf16le(const QString &text)
{
    // The encoder writes no byte-order mark by default, so it is put in front by hand.
    QStringEncoder encode(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(encode(text));
}

QByteArray windows1252(const QString &text)
{
    QByteArray out;
    // The dash and the two quotation marks have their own bytes in Windows-1252. The other
    // characters of manyGift, such as "ö", lie below U+0100 and have the byte of their code point;
    // a character beyond that would be cut.
    for (const QChar c : text)
        out += c == QChar(u'–') ? '\x96' : c == QChar(u'„') ? '\x84' : c == QChar(u'“') ? '\x93' : char(c.unicode());
    return out;
}

} // namespace

TEST(ImportFile, FindsWhatTheBytesInMemoryGive)
{
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"GIFT fixture", fixture("mixed.gift")},
        {"Aiken fixture", fixture("tricky_aiken.txt")},
        {"CSV fixture", fixture("german_excel.csv")},
        {"Moodle XML fixture", fixture("moodle_export.xml")},
        {"GIFT over many blocks, UTF-8", manyGift().toUtf8()},
        {"GIFT with byte-order mark", QByteArray("\xEF\xBB\xBF") + manyGift().toUtf8()},
        {"GIFT in UTF-16", utf16le(manyGift())},
        {"GIFT in Windows-1252", windows1252(manyGift())},
        {"Moodle XML over many blocks", manyMoodle()},
        {"only a byte-order mark", QByteArray("\xEF\xBB\xBF")},
        {"empty", QByteArray()},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        // One name without an extension serves every case, so it gives no hint of the format.
        const QString path = dir.filePath(QStringLiteral("in"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        // Closing flushes the buffered bytes; importFile could otherwise see a shorter file.
        f.close();
        const ImportResult memory = importQuestions(c.bytes);
        const std::optional<ImportResult> file = importFile(path);
        // Even an empty file gives a result.
        ASSERT_TRUE(file) << c.what;
        EXPECT_EQ(file->format, memory.format) << c.what;
        EXPECT_EQ(file->questions.size(), memory.questions.size()) << c.what;
        EXPECT_TRUE(file->questions == memory.questions) << c.what;
        EXPECT_EQ(file->skipped, memory.skipped) << c.what;
        EXPECT_EQ(file->removed, memory.removed) << c.what;
    }
    // Fixed counts, because two imports that lose the same questions would still agree.
    EXPECT_EQ(importQuestions(utf16le(manyGift())).questions.size(), 3000u);
    EXPECT_EQ(importQuestions(windows1252(manyGift())).questions[2999].text, QStringLiteral("Wie groß ist „Köln“ – 2999?"));
    EXPECT_EQ(importQuestions(manyMoodle()).questions.size(), 2000u);
}

TEST(ImportFile, AFileThatCannotBeReadToItsEndGivesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tooLarge = dir.filePath(QStringLiteral("gross.gift"));
    QFile f(tooLarge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(MaxDataFileSize + 1)); // sparse: takes no room on disk
    f.close();
    EXPECT_FALSE(importFile(tooLarge));
    EXPECT_FALSE(importFile(dir.filePath(QStringLiteral("fehlt.gift"))));
    EXPECT_FALSE(importFile(dir.path()));
}
