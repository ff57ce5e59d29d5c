// Reading and writing the question file, and the records built from it.
#include "questions/QuestionFile.h"
#include "questions/QuestionTable.h"
#include "support/TestFiles.h"
#include "tools/Error.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <sys/resource.h>

using namespace velbo;
using testsupport::TempDir;

namespace {

// Holds what one load delivered. The two "unchanged" texts let a test tell a string the loader
// wrote from one it left alone; result has no default and must be set before it is read.
struct LoadOutcome {
    std::uint8_t result;
    QuestionLines text;
    QString fileVer = QStringLiteral("unchanged");
    QString title = QStringLiteral("unchanged");
    QuestionRecords records;
};

// Runs the real loader on a file written for this call, so a test can state its input as plain
// bytes. A literal passed here becomes a QByteArray up to its first NUL; input with NUL bytes
// needs an explicit length.
LoadOutcome load(const QByteArray &bytes)
{
    TempDir dir;
    testsupport::writeBytes(dir.file(QuestionFileName), bytes);
    LoadOutcome l;
    l.result = loadQuestionLines(dir.file(QuestionFileName), l.text, l.fileVer, l.title);
    // Records are built after a successful load, because a defective file can leave lines that do
    // not form whole records, such as a question without a number.
    if (l.result == Loaded)
        l.records = recordsOfLines(l.text.lines);
    return l;
}

QByteArray fileOf(const QStringList &lines)
{
    // The join puts no line end after the last element, so it is added here. Latin-1 agrees with
    // Windows-1252 from A0 to FF, so umlauts reach the loader as the bytes it expects in a file
    // without a mark.
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

QString rec(const RecordText &s)
{
    return s.text();
}

} // namespace

TEST(QuestionFileRead, MissingFileOrDirectoryIsNoFileAndChangesNothing)
{
    TempDir dir;
    QuestionLines text;
    // The three outputs start with recognisable values, since a loader that cleared them before
    // looking for the file would go unnoticed with empty ones.
    text.lines = {QStringLiteral("keep")};
    QString ver = QStringLiteral("v"), title = QStringLiteral("t");
    EXPECT_EQ(loadQuestionLines(dir.file(QStringLiteral("nichts.txt")), text, ver, title), NoFile);
    // A directory now carries the name of the question file: the path exists, yet the answer has
    // to be the same as for a missing file.
    QDir(dir.path()).mkdir(QuestionFileName);
    EXPECT_EQ(loadQuestionLines(dir.file(QuestionFileName), text, ver, title), NoFile);
    EXPECT_EQ(text.lines, QStringList{QStringLiteral("keep")});
    EXPECT_EQ(ver, QStringLiteral("v"));
    EXPECT_EQ(title, QStringLiteral("t"));
}

TEST(QuestionFileRead, TitleOnlyFileHasNoRecords)
{
    const LoadOutcome l = load("V1.00\r\nMein Quiz\r\n");
    ASSERT_EQ(l.result, Loaded);
    EXPECT_EQ(l.title, QStringLiteral("Mein Quiz"));
    EXPECT_EQ(l.fileVer, QStringLiteral("V1.00"));
    EXPECT_TRUE(l.records.empty());
}

// The table varies one thing at a time, first the version line, then the number of lines, then the
// number line of a single record whose other lines are good.
TEST(QuestionFileRead, VersionAndStructureTests)
{
    struct Case {
        const char *bytes;
        std::uint8_t expected;
    };
    // The version results fit a look at the second character: V1.99 and X1 have a 1 there and
    // load, while V2.00 has a 2, "1.00" a point and "V" nothing. In number lines, leading blanks,
    // a sign and hexadecimal pass, but trailing text as in "2x" does not. 2147483648 is one more
    // than a signed 32-bit number holds.
    const Case cases[] = {
        {"V1.00\r\nT\r\n", Loaded},
        {"V1.99\r\nT\r\n", Loaded},
        {"X1\r\nT\r\n", Loaded},
        {"V2.00\r\nT\r\n", Defective},
        {"1.00\r\nT\r\n", Defective},
        {"\r\nT\r\n", Defective},
        {"V\r\nT\r\n", Defective},
        {"V1.00\r\n", Defective},                    // fewer than two lines
        {"", Defective},                             // empty file
        {"V1.00\r\nT\r\nFrage\r\n", Defective},      // question without a right-answer line
        {"V1.00\r\nT\r\nFrage\r\nzwei\r\n*\r\n", Defective},
        {"V1.00\r\nT\r\nFrage\r\n2x\r\n*\r\n", Defective},
        {"V1.00\r\nT\r\nFrage\r\n 2\r\n*\r\n", Loaded},   // leading blanks
        {"V1.00\r\nT\r\nFrage\r\n$1F\r\n*\r\n", Loaded},  // hexadecimal
        {"V1.00\r\nT\r\nFrage\r\n0x1F\r\n*\r\n", Loaded},
        {"V1.00\r\nT\r\nFrage\r\n-3\r\n*\r\n", Loaded},
        {"V1.00\r\nT\r\nFrage\r\n2147483648\r\n*\r\n", Defective}, // beyond 32 bits
        {"V1.00\r\nT\r\nFrage\r\n\r\n*\r\n", Defective},           // empty number line
    };
    for (const Case &c : cases)
        EXPECT_EQ(load(c.bytes).result, c.expected) << c.bytes;
}

TEST(QuestionFileRead, DefectiveVersionKeepsRecordLinesAndTitle)
{
    // The record is well formed, so the version alone makes this file defective. The loader still
    // goes on to deliver the title and the lines.
    const LoadOutcome l = load("V2.00\r\nAlt\r\nFrage\r\n1\r\n*\r\n");
    EXPECT_EQ(l.result, Defective);
    EXPECT_EQ(l.title, QStringLiteral("Alt"));
    // Three lines are the question, its number and the terminator; version and title are handed
    // over separately and do not count here.
    EXPECT_EQ(l.text.lines.size(), 3);
}

TEST(QuestionFileRead, RecordsFollowTheTerminatorRules)
{
    // The example quiz, an answer with "*" inside, a question with "*",
    // and a last record without terminator.
    const LoadOutcome l = load(fileOf({
        QStringLiteral("V1.00"), QStringLiteral("Hauptst\u00e4dte"),
        QStringLiteral("Hauptstadt von Frankreich?"), QStringLiteral("2"), QStringLiteral("Berlin"),
        QStringLiteral("Paris"), QStringLiteral("Rom"), QStringLiteral("*"),
        QStringLiteral("Hauptstadt von Italien?"), QStringLiteral("0"), QStringLiteral("*"),
        QStringLiteral("Was ist 2*3?"), QStringLiteral("257"), QStringLiteral("6"), QStringLiteral("2*3"),
        QStringLiteral("Danach"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral("letzte"),
    }));
    ASSERT_EQ(l.result, Loaded);
    EXPECT_EQ(l.title, QStringLiteral("Hauptst\u00e4dte"));
    // The fourth record exists because "2*3" in an answer position closed the third. Were it taken
    // as an answer, "Danach" and the lines after it would become answers too and three records
    // would remain.
    ASSERT_EQ(l.records.size(), 4u);
    EXPECT_EQ(rec(l.records[0].question), QStringLiteral("Hauptstadt von Frankreich?"));
    EXPECT_EQ(l.records[0].rightAnswer, 2);
    ASSERT_EQ(l.records[0].answers.size(), 3u);
    EXPECT_EQ(rec(l.records[0].answers[2]), QStringLiteral("Rom"));
    EXPECT_EQ(l.records[1].rightAnswer, 0);
    // A terminator straight after the number line gives a record with no answers, which is valid.
    EXPECT_TRUE(l.records[1].answers.empty());
    // The question line may hold "*"; an answer line with "*" ends the record.
    EXPECT_EQ(rec(l.records[2].question), QStringLiteral("Was ist 2*3?"));
    EXPECT_EQ(l.records[2].rightAnswer, 1); // 257, low eight bits
    // The line "2*3" is used up as the terminator and its text is dropped, so "6" is the one
    // answer left.
    ASSERT_EQ(l.records[2].answers.size(), 1u);
    EXPECT_EQ(rec(l.records[2].answers[0]), QStringLiteral("6"));
    EXPECT_EQ(rec(l.records[3].question), QStringLiteral("Danach"));
    ASSERT_EQ(l.records[3].answers.size(), 2u);
    // An empty line counts as an answer. Dropping it would move "letzte" from second to first
    // place and shift the meaning of the right-answer number.
    EXPECT_EQ(rec(l.records[3].answers[0]), QString());
    EXPECT_EQ(rec(l.records[3].answers[1]), QStringLiteral("letzte"));
}

TEST(QuestionFileRead, LastRecordMayEndAfterItsNumber)
{
    // The input stops right behind the digit, with neither a line end nor a terminator. The number
    // line completes the smallest valid record, so the end of the file may close it.
    const LoadOutcome l = load("V1.00\r\nT\r\nFrage\r\n1");
    ASSERT_EQ(l.result, Loaded);
    ASSERT_EQ(l.records.size(), 1u);
    EXPECT_TRUE(l.records[0].answers.empty());
    EXPECT_EQ(l.records[0].rightAnswer, 1);
}

TEST(QuestionFileRead, EncodingsAndLineEnds)
{
    // The title mixes letters that Windows-1252 has with some it lacks, such as U+0141, so the
    // marked encodings are tested with text that a one-byte reading would garble.
    const QString title = QStringLiteral("Gr\u00f6\u00dfe \u20ac \u0141\u00f3d\u017a");
    struct Case {
        QByteArray bytes;
        TextEncoding encoding;
        QString title;
    };
    // The body uses a lone CR, a lone LF and CR LF in one file and ends without a line end.
    // Reading CR LF as two ends would insert an empty line after the question and make the file
    // defective.
    const QString body = QStringLiteral("V1.00\r%1\nF\r\n1\n*").arg(title);
    QByteArray le = "\xFF\xFE", be = "\xFE\xFF";
    // Both UTF-16 forms are built by hand from the same code units: U+00F6 becomes F6 00 in le and
    // 00 F6 in be.
    for (const QChar c : body) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    // The literals are split before "e" and, further down, before "d", because these are
    // hexadecimal digits and would otherwise be taken into the escape in front of them.
    const Case cases[] = {
        {"\xEF\xBB\xBF" + body.toUtf8(), TextEncoding::Utf8, title},
        {le, TextEncoding::Utf16LE, title},
        {be, TextEncoding::Utf16BE, title},
        // Without a mark the bytes are Windows-1252: E4 is "ä", 80 is "€".
        {QByteArray("V1.00\nGr\xE4\xDF" "e \x80\rF\r\n1\r\n*\r\n"), TextEncoding::Ansi,
         QStringLiteral("Gr\u00e4\u00dfe \u20ac")},
    };
    for (const Case &c : cases) {
        const LoadOutcome l = load(c.bytes);
        ASSERT_EQ(l.result, Loaded);
        EXPECT_EQ(l.text.encoding, c.encoding);
        EXPECT_EQ(l.title, c.title);
        ASSERT_EQ(l.records.size(), 1u);
        EXPECT_EQ(rec(l.records[0].question), QStringLiteral("F"));
    }
}

TEST(QuestionFileRead, InvalidBytesInTheMarkedEncodingAreDefective)
{
    // C3 opens a two-byte UTF-8 sequence, but "(" is no continuation byte. The UTF-8 mark rules
    // out a fallback to Windows-1252, where the same bytes would be readable.
    EXPECT_EQ(load("\xEF\xBB\xBFV1.00\r\n\xC3(\r\n").result, Defective);
    // The literal ends at its first NUL when it becomes a QByteArray, so the file holds FF FE 56:
    // the mark and half a UTF-16 unit.
    EXPECT_EQ(load("\xFF\xFEV\x00" "1\x00.").result, Defective); // odd length
}

// These paths have to be refused before any reading: opening a FIFO to read waits for a writer
// that does not exist here, and /dev/zero has no end. A loader without the check would hang rather
// than fail.
TEST(QuestionFileRead, NoRegularFileOrOneBeyond256MiBIsDefectiveAtOnce)
{
    TempDir dir;
    const QString fifo = dir.file(QStringLiteral("fifo.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString zero = dir.file(QStringLiteral("zero.txt"));
    // The link itself sits in the temporary directory, so the loader has to judge what the path
    // leads to and not the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = dir.file(QStringLiteral("huge.txt"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("V1.00\r\nT\r\n");
        // The size is 268,435,456 + 1 bytes, the smallest one beyond the limit. The start of the
        // file is valid, so the size is the reason for the refusal.
        ASSERT_TRUE(f.resize((qint64(256) << 20) + 1)); // sparse
    }
    for (const QString &path : {fifo, zero, huge}) {
        SCOPED_TRACE(path.toStdString());
        QuestionLines text;
        QString ver, title;
        QuestionRecords records;
        EXPECT_EQ(loadQuestionLines(path, text, ver, title), Defective);
        // The one-pass loader has to refuse the same paths by itself, as it is called here with no
        // lines from the first one.
        EXPECT_EQ(loadQuestionRecords(path, text, ver, title, records), Defective);
    }
}

TEST(QuestionFileRead, RecordTextsAreKeptWhole)
{
    // No cut, no substitute: what the file holds is what the quiz shows.
    const QString longText = QString(300, QLatin1Char('x'));
    // The umlauts take 150 bytes in the file but would take 300 in UTF-8. Together with the 300
    // plain letters above, this shows a cut at 255, whether it counts characters or UTF-8 bytes.
    const QString longUmlauts = QString(150, QChar(0x00FC));
    const LoadOutcome l = load(fileOf({QStringLiteral("V1.00"), QString(200, QLatin1Char('T')), longText,
                                  QStringLiteral("1")})
                          + longUmlauts.toLatin1() + "\r\n");
    ASSERT_EQ(l.result, Loaded);
    EXPECT_EQ(l.title.size(), 200);
    EXPECT_EQ(rec(l.records[0].question), longText);
    EXPECT_EQ(rec(l.records[0].answers[0]), longUmlauts);

    // The question holds two-byte sequences and one of four bytes, F0 9F 98 80, which becomes two
    // UTF-16 units in a QString; a text kept per unit or per byte must not split it.
    const LoadOutcome u = load("\xEF\xBB\xBFV1.00\r\nT\r\n\xC5\x81\xC3\xB3" "d\xC5\xBA \xCF\x80 \xF0\x9F\x98\x80\r\n0\r\n*\r\n");
    ASSERT_EQ(u.result, Loaded);
    EXPECT_EQ(rec(u.records[0].question), QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA \xCF\x80 \xF0\x9F\x98\x80"));
}

TEST(QuestionFileRead, OnePassIntoTheRecordsAgreesWithLinesThenRecords)
{
    // The generation run reads its copy straight into the records; result,
    // version, title, encoding and records must be those of the two steps.
    const QByteArray files[] = {
        "V1.00\r\nT\r\n",
        "V2.00\r\nAlt\r\nFrage\r\n1\r\n*\r\n",
        "V1.00\r\n",
        "",
        "V1.00\r\nT\r\nFrage\r\n",
        "V1.00\r\nT\r\nFrage\r\nzwei\r\n*\r\n",
        "V1.00\r\nT\r\nA\r\n1\r\nx\r\n*\r\nB\r\nzwei\r\n*\r\n", // defective after a good record
        "V1.00\r\nT\r\nFrage\r\n1",
        "V1.00\r\nT\r\nWas ist 2*3?\r\n257\r\n6\r\n2&#42;3\r\n&#42;\r\n*\r\nDanach\r\n $1F\r\n\r\nletzte",
        fileOf({QStringLiteral("V1.00"), QString(200, QLatin1Char('T')), QString(150, QLatin1Char('x')),
                QStringLiteral("-3"), QString(150, QChar(0x00FC)), QStringLiteral("*")}),
        "V1.00\nGr\xE4\xDF" "e \x80\rF\r\n1\r\n*\r\n",
        "\xEF\xBB\xBFV1.00\r\nT\r\n\xC5\x81\xC3\xB3" "d\xC5\xBA &#42;\r\n0\r\n\xE2\x82\xAC &#42;\r\n*\r\n",
        "\xEF\xBB\xBFV1.00\r\n\xC3(\r\n",
        QByteArray("\xFF\xFEV\0" "1\0\r\0\n\0T\0\r\0\n\0F\0\r\0\n\0" "2\0", 24),
    };
    TempDir dir;
    const QString path = dir.file(QuestionFileName);
    // A record that occurs in none of the inputs. If it is still there afterwards, the load left
    // the caller's records alone; if it shows up next to new ones, the load appended instead of
    // replacing.
    const QuestionRecords earlier{QuestionRec{RecordText::fromText(QStringLiteral("fr\u00fcher")), 1, {}, {}}};
    // The same file goes through both ways of loading, and the first serves as the yardstick for
    // the second. The last input contains NUL bytes and therefore states its length: 2 for the
    // mark and 11 units of 2 bytes make 24.
    for (const QByteArray &bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        testsupport::writeBytes(path, bytes);
        QuestionLines text1, text2;
        // None of the inputs is big-endian, so a loader that forgets to set the encoding differs
        // from one that sets it.
        text1.encoding = text2.encoding = TextEncoding::Utf16BE;
        // The one-pass loader delivers no lines; this entry must survive both good and defective
        // files.
        text2.lines = QStringList{QStringLiteral("bleibt")};
        QString ver1 = QStringLiteral("v"), ver2 = ver1, title1 = QStringLiteral("t"), title2 = title1;
        QuestionRecords records1 = earlier, records2 = earlier;
        const std::uint8_t result1 = loadQuestionLines(path, text1, ver1, title1);
        if (result1 == Loaded)
            records1 = recordsOfLines(text1.lines);
        // The expected value is the two-step result and not a constant, so an input added to the
        // array needs no entry of its own here.
        EXPECT_EQ(loadQuestionRecords(path, text2, ver2, title2, records2), result1);
        EXPECT_EQ(ver2, ver1);
        EXPECT_EQ(title2, title1);
        EXPECT_EQ(text2.encoding, text1.encoding);
        EXPECT_EQ(records2, records1); // the earlier records stay when the load fails
        EXPECT_EQ(text2.lines, QStringList{QStringLiteral("bleibt")});
    }
    QuestionLines text;
    QString ver = QStringLiteral("v"), title = QStringLiteral("t");
    QuestionRecords records = earlier;
    EXPECT_EQ(loadQuestionRecords(dir.file(QStringLiteral("nichts.txt")), text, ver, title, records), NoFile);
    EXPECT_EQ(records, earlier);
    EXPECT_EQ(title, QStringLiteral("t"));
}

// The generation run reads its copy in one pass; a long file (more lines
// than a 16-bit counter holds) must come back whole, title and all.
TEST(QuestionFileRead, OnePassReadsAFileOfMoreThan65535Lines)
{
    // Two lines for version and title come on top of 4 * 17000 = 68,000, which is well past
    // 65,535.
    constexpr int count = 17000; // 4 lines each: 68,002 lines in all
    QByteArray bytes = "V1.00\r\nLanger Test\r\n";
    for (int q = 1; q <= count; ++q)
        bytes += "Frage " + QByteArray::number(q) + "\r\n" + QByteArray::number(q % 3) + "\r\nja\r\n*\r\n";
    TempDir dir;
    const QString path = dir.file(QuestionFileName);
    testsupport::writeBytes(path, bytes);

    QuestionLines text;
    QString ver, title;
    QuestionRecords records;
    ASSERT_EQ(loadQuestionRecords(path, text, ver, title, records), Loaded);
    EXPECT_EQ(ver, QStringLiteral("V1.00"));
    EXPECT_EQ(title, QStringLiteral("Langer Test"));
    ASSERT_EQ(records.size(), size_t(count));
    for (const int q : {16384, 16385, count}) {
        SCOPED_TRACE(q);
        EXPECT_EQ(rec(records[size_t(q - 1)].question), QStringLiteral("Frage %1").arg(q));
        // The number changes from one question to the next, so records that slipped by one would
        // be noticed here as well as in the question text.
        EXPECT_EQ(records[size_t(q - 1)].rightAnswer, q % 3);
        ASSERT_EQ(records[size_t(q - 1)].answers.size(), 1u);
        EXPECT_EQ(rec(records[size_t(q - 1)].answers[0]), QStringLiteral("ja"));
    }

    QuestionLines twoStep;
    ASSERT_EQ(loadQuestionLines(path, twoStep, ver, title), Loaded);
    // Version and title are not part of the lines, which leaves exactly four for each question.
    EXPECT_EQ(twoStep.lines.size(), 4 * count);
    EXPECT_EQ(recordsOfLines(twoStep.lines), records);
}

TEST(QuestionFileSave, FormEncodingAndMark)
{
    TempDir dir;
    const QString path = dir.file(QuestionFileName);
    struct Case {
        TextEncoding encoding;
        QByteArray expected;
    };
    const QStringList lines = {QStringLiteral("V1.00"), QStringLiteral("\u00c4rger")};
    // The Ansi form has no mark, the other two do, and the last line gets a line end as well. The
    // UTF-16 bytes contain NULs, so the length is given: 2 for the mark plus 14 units of 2 bytes
    // make 30. Its literals are split where a digit would otherwise extend the octal escape before
    // it.
    const Case cases[] = {
        {TextEncoding::Ansi, QByteArray("V1.00\r\n\xC4rger\r\n")},
        {TextEncoding::Utf8, QByteArray("\xEF\xBB\xBFV1.00\r\n\xC3\x84rger\r\n")},
        {TextEncoding::Utf16LE, QByteArray("\xFF\xFEV\0" "1\0.\0" "0\0" "0\0\r\0\n\0\xC4\0r\0g\0e\0r\0\r\0\n\0", 30)},
    };
    for (const Case &c : cases) {
        // The text cannot be const, because saving may change its encoding, as the next test
        // shows.
        QuestionLines text{lines, c.encoding};
        saveQuestionLines(text, path);
        EXPECT_EQ(testsupport::readBytes(path), c.expected);
    }
}

TEST(QuestionFileSave, TextThatWindows1252CannotHoldIsSavedAsUtf8)
{
    TempDir dir;
    const QString path = dir.file(QuestionFileName);
    // U+0141, U+017A, the Greek and the Cyrillic letter have no place in Windows-1252, although
    // the text asks for Ansi. Saving them that way would lose them.
    QuestionLines text{{QStringLiteral("V1.00"), QStringLiteral("\u0141\u00f3d\u017a"), QStringLiteral("\u0391\u0436"),
                        QStringLiteral("0"), QStringLiteral("*")},
                       TextEncoding::Ansi};
    saveQuestionLines(text, path);
    // The switch is reported in the caller's object, so its encoding agrees with what is on disk
    // after the save.
    EXPECT_EQ(text.encoding, TextEncoding::Utf8);
    QuestionLines back;
    QString ver, title;
    ASSERT_EQ(loadQuestionLines(path, back, ver, title), Loaded);
    EXPECT_EQ(title, QStringLiteral("\u0141\u00f3d\u017a"));
    EXPECT_EQ(back.lines.first(), QStringLiteral("\u0391\u0436"));
}

namespace {

// Files of this process cannot grow beyond the limit while it lives, as on a
// full disk; also as root.
class FileSizeLimit {
public:
    // Lowers the soft limit and leaves the hard one as it was, because a process without
    // privileges may raise its soft limit again up to the hard one; the destructor depends on
    // that.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a failing write, not a signal
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lower), 0);
    }
    // The limit goes back first and the handler second. The other way round, a write in between
    // could meet the low limit with the default action of SIGXFSZ, which ends the process.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the limit a second time, and possibly while another object still relies
    // on the lowered one.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST(QuestionFileSave, FailedSaveKeepsTheOldFileAndNamesThePath)
{
    TempDir dir;
    const QString target = dir.file(QuestionFileName);
    const QByteArray old = "V1.00\r\nalt\r\nFrage\r\n1\r\nja\r\n*\r\n";
    testsupport::writeBytes(target, old);
    // The question of 4000 characters makes the new file larger than the 1024 bytes allowed below,
    // so the save has to fail however it splits its writes.
    QuestionLines text{{QStringLiteral("V1.00"), QStringLiteral("neu"), QString(4000, QLatin1Char('x')),
                        QStringLiteral("1"), QStringLiteral("ja"), QStringLiteral("*")},
                       TextEncoding::Ansi};
    {
        // The disk fills up in the middle of the save.
        FileSizeLimit limit(1024);
        try {
            saveQuestionLines(text, target);
            ADD_FAILURE() << "no error";
        } catch (const Failure &f) {
            // The message must name the path the caller asked for, not that of some temporary file
            // used on the way.
            EXPECT_TRUE(f.message().contains(target)) << f.message().toStdString();
        }
    }
    // Checked after the block, when the limit has been lifted. The old bytes must be complete,
    // which rules out writing straight over the target.
    EXPECT_EQ(testsupport::readBytes(target), old);
    // Hidden files are listed too, since a temporary file may have a name that begins with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QuestionFileName})
        << "a half-written file was left behind";

    // No directory to write into.
    const QString bad = testsupport::unwritableDirIn(dir) + QuestionFileName;
    try {
        saveQuestionLines(text, bad);
        ADD_FAILURE() << "no error";
    } catch (const Failure &f) {
        EXPECT_TRUE(f.message().contains(bad)) << f.message().toStdString();
    }
    // A target that is a directory cannot be replaced; nothing is left behind.
    QDir(dir.path()).mkdir(QStringLiteral("ziel"));
    // The new text can be written here, and the failure comes when it is to take the place of the
    // directory.
    EXPECT_THROW(saveQuestionLines(text, dir.file(QStringLiteral("ziel"))), Failure);
    // The filter takes files alone, so the directory "ziel" is not among the two.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // the old file and the blocker
    EXPECT_EQ(testsupport::readBytes(target), old);
}

namespace {

// Builds a grid from plain texts: the first cell of a row is the question, the others are answers.
// Row 0 holds the headings, hence one row more than was passed and r + 1 as the target. No
// checkboxes are set; tests add the ones they need.
QuestionTable tableOf(const std::vector<std::vector<QString>> &rows)
{
    QuestionTable t;
    t.setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            t.setCellText(c, r + 1, rows[size_t(r)][size_t(c)]);
    return t;
}

} // namespace

TEST(Grid2QuestionsText, WritesRecordsAndSkipsEmptyRowsAndCells)
{
    // The rows stand for four cases: a full record, a row to be left out, a question without
    // answers, and cells of blanks. Blanks count as text here, so the last row is written with its
    // blanks unchanged, while its empty cells vanish.
    QuestionTable t = tableOf({
        {QStringLiteral("Hauptstadt von Frankreich?"), QStringLiteral("Berlin"), QStringLiteral("Paris"),
         QStringLiteral("Rom")},
        {},
        {QStringLiteral("Nur Frage")},
        {QStringLiteral("  "), QString(), QString(), QString(), QStringLiteral(" ")},
    });
    // Column 2 is the second answer, "Paris", which gives the 2 on the number line. The rows
    // without a mark get 0.
    t.addCheckBox(2, 1, true);
    const QStringList lines = questionFileLines(t, QStringLiteral("Titel"));
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("V1.00"), QStringLiteral("Titel"),
                         QStringLiteral("Hauptstadt von Frankreich?"), QStringLiteral("2"), QStringLiteral("Berlin"),
                         QStringLiteral("Paris"), QStringLiteral("Rom"), QStringLiteral("*"),
                         QStringLiteral("Nur Frage"), QStringLiteral("0"), QStringLiteral("*"),
                         QStringLiteral("  "), QStringLiteral("0"), QStringLiteral(" "), QStringLiteral("*"),
                     }));
}

TEST(Grid2QuestionsText, EmptyGridWritesVersionAndTitle)
{
    EXPECT_EQ(questionFileLines(QuestionTable(), QString()), (QStringList{QStringLiteral("V1.00"), QString()}));
}

TEST(Grid2QuestionsText, MarkStaysOnTheMarkedAnswerWhenACellBeforeItIsEmpty)
{
    // Columns 1 and 3 are empty, so "b" and "d" are written as answers 1 and 2. The mark in column
    // 4 must therefore come out as 2; writing 4 would point past the last answer.
    QuestionTable t = tableOf({{QStringLiteral("F"), QString(), QStringLiteral("b"), QString(), QStringLiteral("d")}});
    t.addCheckBox(4, 1, true);
    const QStringList lines = questionFileLines(t, QString());
    EXPECT_EQ(lines.mid(2), (QStringList{QStringLiteral("F"), QStringLiteral("2"), QStringLiteral("b"),
                                         QStringLiteral("d"), QStringLiteral("*")}));
    // Several marks are several right answers: the number is the first of
    // them, and the terminator lists them all, counted as written.
    t.addCheckBox(2, 1, true);
    const QStringList several = questionFileLines(t, QString());
    // Index 3 is the number line, after version, title and question. The mark added later is on
    // "b", so the order of the columns decides and not the order of marking.
    EXPECT_EQ(several[3], QStringLiteral("1"));
    EXPECT_EQ(several.last(), QStringLiteral("*\trichtig=1,2"));
}

TEST(Grid2QuestionsText, AnswersWithoutQuestionGetThePlaceholder)
{
    // Without a question line the answer would be read as the question, and the terminator as its
    // number.
    const QuestionTable t = tableOf({{QString(), QStringLiteral("a")}});
    EXPECT_EQ(questionFileLines(t, QString()).mid(2),
              (QStringList{QStringLiteral("Frage?"), QStringLiteral("0"), QStringLiteral("a"), QStringLiteral("*")}));
}

TEST(Grid2QuestionsText, LineBreaksCannotBreakTheFile)
{
    // A break left in a cell would add a line to the file, and "Zeilen" would land where the
    // number is expected. CR and LF are replaced one by one, so "a\r\nb" gets two blanks.
    const QuestionTable t = tableOf({{QStringLiteral("Zwei\nZeilen"), QStringLiteral("a\r\nb")}});
    const QStringList lines = questionFileLines(t, QStringLiteral("T\ritel"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("V1.00"), QStringLiteral("T itel"), QStringLiteral("Zwei Zeilen"),
                                  QStringLiteral("0"), QStringLiteral("a  b"), QStringLiteral("*")}));
}

TEST(Grid2QuestionsText, RoundTripThroughTheFileKeepsTextsMarksAndStars)
{
    // Bare stars in an answer line end a record on reading, so the answers "2*3 = 6" and "*" can
    // come back only if the writer stores them in another form. The second row leaves a gap before
    // its marked answer.
    QuestionTable t = tableOf({
        {QStringLiteral("Was ist 2*3?"), QStringLiteral("5"), QStringLiteral("2*3 = 6"), QStringLiteral("*"),
         QStringLiteral("vier")},
        {QStringLiteral("Zweite"), QStringLiteral("x"), QString(), QString(), QString(), QStringLiteral("f\u00fcnfte")},
    });
    t.addCheckBox(2, 1, true);
    t.addCheckBox(5, 2, true);
    TempDir dir;
    QuestionLines text{questionFileLines(t, QStringLiteral("Sterne")), TextEncoding::Ansi};
    saveQuestionLines(text, dir.file(QuestionFileName));
    QuestionLines back;
    QString ver, title;
    ASSERT_EQ(loadQuestionLines(dir.file(QuestionFileName), back, ver, title), Loaded);
    const QuestionRecords recs = recordsOfLines(back.lines);
    ASSERT_EQ(recs.size(), 2u);
    ASSERT_EQ(recs[0].answers.size(), 4u);
    EXPECT_EQ(recs[0].rightAnswer, 2);
    EXPECT_EQ(rec(recs[0].answers[1]), QStringLiteral("2*3 = 6"));
    EXPECT_EQ(rec(recs[0].answers[2]), QStringLiteral("*"));
    // The mark was set in column 5, but the three empty cells before it are not written, so the
    // answer comes back as number 2.
    EXPECT_EQ(recs[1].rightAnswer, 2);
    EXPECT_EQ(rec(recs[1].answers[1]), QStringLiteral("f\u00fcnfte"));
    // Filled back into a table the grid shows what was typed.
    const QuestionTable again = QuestionTable::fromRecords(recs);
    // The longest record has four answers, and with the question that makes five columns; the gap
    // in the second row has closed up.
    EXPECT_EQ(again.columnCount(), 5);
    EXPECT_EQ(again.cellText(2, 1), QStringLiteral("2*3 = 6"));
    EXPECT_TRUE(again.isChecked(2, 1));
    EXPECT_EQ(again.cellText(2, 2), QStringLiteral("f\u00fcnfte"));
}
