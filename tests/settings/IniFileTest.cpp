/*
 * Tests parsing, rewriting and saving of INI text through IniFile. The reading and writing tests
 * build it from raw bytes or empty, change it with writeString and compare toBytes byte for byte,
 * so that line ends, comments and encoding count as much as values. Where the reader's view of
 * written text matters, a second IniFile is built from those bytes. Only the save test touches the
 * disk, in a temporary directory.
 */
#include "settings/IniFile.h"
#include "tools/Error.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using velbo::IniFile;

namespace {

// Turns the QString into std::string, so that results compare with plain literals and print
// legibly on failure. An absent key stays nullopt and an empty value becomes "", a difference many
// checks rest on.
std::optional<std::string> get(const IniFile &ini, const char *section, const char *key)
{
    const auto v = ini.value(QString::fromUtf8(section), QString::fromUtf8(key));
    if (!v)
        return std::nullopt;
    return v->toStdString();
}

TEST(IniFileRead, NamesValuesBlanksQuotesAndComments)
{
    // Sets each irregular form beside a regular one: blanks round names, CRLF and bare LF endings,
    // a repeated key, a repeated section, and a last line without any line end.
    const IniFile ini(QByteArray("top=1\r\n"
                                 "; a comment\r\n"
                                 "  [ Sec One ]  \r\n"
                                 ";Key=commented out\r\n"
                                 "  Key  =  some value  \r\n"
                                 "key=second of the same name\r\n"
                                 "empty=\r\n"
                                 "dq=\"  quoted  \"\r\n"
                                 "sq='single'\r\n"
                                 "mixed=\"half'\r\n"
                                 "lonequote=\"\r\n"
                                 "inner=a \"b\" c\r\n"
                                 "noequals\r\n"
                                 "[sec one]\r\n"
                                 "later=in the second section of the same name\r\n"
                                 "[Other]\n"
                                 "x = 1\n"
                                 "lf=only\n"
                                 "a=b=c"));
    // Two lines match "key" once case is ignored; the first one wins. Blanks round the value are
    // dropped too.
    EXPECT_EQ(get(ini, "Sec One", "key"), "some value");
    EXPECT_EQ(get(ini, "SEC ONE", "KEY"), "some value");
    EXPECT_EQ(get(ini, " sec one ", " Key "), "some value");
    EXPECT_EQ(get(ini, "Sec One", "empty"), "");
    EXPECT_EQ(get(ini, "Sec One", "dq"), "  quoted  ");
    EXPECT_EQ(get(ini, "Sec One", "sq"), "single");
    // Quotes are stripped only as a matching pair round the whole value. Here the ends differ,
    // below a single quote character cannot be both opening and closing, and in "inner" the quotes
    // stand in the middle, so all three stay as written.
    EXPECT_EQ(get(ini, "Sec One", "mixed"), "\"half'");
    EXPECT_EQ(get(ini, "Sec One", "lonequote"), "\"");
    EXPECT_EQ(get(ini, "Sec One", "inner"), "a \"b\" c");
    EXPECT_EQ(get(ini, "Sec One", "noequals"), std::nullopt);
    EXPECT_EQ(get(ini, "Sec One", ";Key"), std::nullopt);
    EXPECT_EQ(get(ini, "Sec One", "later"), std::nullopt); // only the first section counts
    EXPECT_EQ(get(ini, "Sec One", "top"), std::nullopt);    // above every section
    EXPECT_EQ(get(ini, "Sec One", "x"), std::nullopt);
    EXPECT_EQ(get(ini, "Other", "x"), "1");
    EXPECT_EQ(get(ini, "Other", "lf"), "only");
    EXPECT_EQ(get(ini, "Other", "a"), "b=c");
    EXPECT_EQ(get(ini, "Missing", "x"), std::nullopt);
    EXPECT_EQ(ini.readString(QStringLiteral("Other"), QStringLiteral("nope"), QStringLiteral("def")),
              QStringLiteral("def"));
    // The default replaces a missing key only. "empty=" is present, so its empty value is returned
    // instead of "def".
    EXPECT_EQ(ini.readString(QStringLiteral("Sec One"), QStringLiteral("empty"), QStringLiteral("def")),
              QString());
}

TEST(IniFileRead, ValuesAreCutAt2047Characters)
{
    const QByteArray longValue(3000, 'v');
    // The quoted value shows the order of steps: quotes go first, then the cut. Cutting first
    // would lose the closing quote and leave the opening one in the result, in place of 2047 plain
    // letters.
    const IniFile ini("[S]\r\nk=" + longValue + "\r\nq=\"" + longValue + "\"\r\n");
    EXPECT_EQ(ini.value(QStringLiteral("S"), QStringLiteral("k"))->size(), 2047);
    EXPECT_EQ(ini.value(QStringLiteral("S"), QStringLiteral("q")), QString(2047, QLatin1Char('v')));
}

TEST(IniFileRead, EncodingByByteOrderMark)
{
    // Without a byte order mark the bytes are read as Windows-1252. 0x80 tells it from Latin-1,
    // which has no euro sign there.
    const IniFile ansi(QByteArray("[S]\r\nk=Gr\xFC\xDF\x80\r\n"));
    EXPECT_EQ(ansi.value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("Grüß€"));
    EXPECT_EQ(ansi.sourceEncoding(), IniFile::Encoding::Ansi);
    // The mark must be removed before parsing, or the first line would not start with "[" and
    // section S would not be found.
    const IniFile utf8(QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC5\x81\xC3\xBC\r\n"));
    EXPECT_EQ(utf8.value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("Łü"));
    EXPECT_EQ(utf8.sourceEncoding(), IniFile::Encoding::Utf8);
}

TEST(IniFileWrite, ReplacesInPlaceAppendsToSectionAndFile)
{
    IniFile ini(QByteArray("; Kopf\r\n"
                           "[A]\r\n"
                           "  One = 1 \r\n"
                           "; note\r\n"
                           "two=2\r\n"
                           "\r\n"
                           "\r\n"
                           "[B]\n"
                           "keep = \"same\"\n"
                           "stray \xE4 line\n"));
    // The line found keeps the spelling of its key, "One", not that of the call, but loses the
    // blanks round it: "  One = 1 " becomes "One=eins".
    ini.writeString(QStringLiteral("a"), QStringLiteral("ONE"), QStringLiteral("eins"));
    // A new key goes after the last line of its section that is not blank, so the two blank lines
    // still separate [A] from [B].
    ini.writeString(QStringLiteral("A"), QStringLiteral("three"), QStringLiteral("3"));
    // The value already reads as "same", so the line keeps its blanks and quotes instead of
    // becoming "keep=same".
    ini.writeString(QStringLiteral("B"), QStringLiteral("keep"), QStringLiteral("same"));
    // The first call creates [C] at the end of the file; the second must find that section again
    // and not add another.
    ini.writeString(QStringLiteral("C"), QStringLiteral("new"), QStringLiteral("neu"));
    ini.writeString(QStringLiteral("C"), QStringLiteral("next"), QStringLiteral("weiter"));
    // Lines that ended in LF come out with CRLF, while the byte \xE4 in a line without "=" passes
    // through as it was.
    EXPECT_EQ(ini.toBytes(), QByteArray("; Kopf\r\n"
                                        "[A]\r\n"
                                        "One=eins\r\n"
                                        "; note\r\n"
                                        "two=2\r\n"
                                        "three=3\r\n"
                                        "\r\n"
                                        "\r\n"
                                        "[B]\r\n"
                                        "keep = \"same\"\r\n"
                                        "stray \xE4 line\r\n"
                                        "[C]\r\n"
                                        "new=neu\r\n"
                                        "next=weiter\r\n"));
}

TEST(IniFileWrite, EveryValueReadsBackUnchanged)
{
    // Values that the reader would alter or misread if they were written bare: it trims outer
    // blanks, strips a pair of quotes, and gives "=", ";" and "[" a meaning of their own.
    const QString values[] = {
        QString(), QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("\"quoted\""),
        QStringLiteral("'single'"), QStringLiteral("\""), QStringLiteral("\"open"), QStringLiteral("a=b"),
        QStringLiteral("; not a comment"), QStringLiteral("[no section]"), QStringLiteral("\tTab"),
    };
    IniFile ini;
    for (const QString &v : values) {
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), v);
        // Parsing the bytes afresh makes the value pass through the reader's rules; asking ini
        // itself would not show what a later load sees. Each round also replaces the previous
        // value of the same key.
        EXPECT_EQ(IniFile(ini.toBytes()).value(QStringLiteral("S"), QStringLiteral("k")), v) << v.toStdString();
    }
}

TEST(IniFileWrite, LineBreakInValueCannotAddKeys)
{
    IniFile ini;
    ini.writeString(QStringLiteral("S"), QStringLiteral("user"), QStringLiteral("x\r\n[S]\r\nother=injected"));
    const IniFile back(ini.toBytes());
    EXPECT_EQ(back.value(QStringLiteral("S"), QStringLiteral("other")), std::nullopt);
    // Two line ends in all: one after "[S]" and one after the "user" line, so the whole value was
    // kept on one line.
    EXPECT_EQ(ini.toBytes().count('\n'), 2);
}

TEST(IniFileWrite, FallsBackToUtf8WithBomForTextOutsideTheCodePage)
{
    IniFile ini(QByteArray("[S]\r\nold=Gr\xFC\xDF\r\n"));
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("äöü€"));
    // All four characters exist in Windows-1252, so no mark is added and the old line keeps its
    // bytes.
    EXPECT_EQ(ini.toBytes(), QByteArray("[S]\r\nold=Gr\xFC\xDF\r\nk=\xE4\xF6\xFC\x80\r\n"));

    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("Łódź"));
    const QByteArray bytes = ini.toBytes();
    // "Ł" has no place in Windows-1252, so the whole file changes over: \xFC in the old line
    // becomes \xC3\xBC as well. The "d" is spelled \x64 because a plain d after \xB3 would count
    // as another hex digit.
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF[S]\r\nold=Gr\xC3\xBC\xC3\x9F\r\nk=\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"));
    const IniFile back(bytes);
    EXPECT_EQ(back.value(QStringLiteral("S"), QStringLiteral("old")), QStringLiteral("Grüß"));
    EXPECT_EQ(back.value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("Łódź"));

    // A file in UTF-8 stays UTF-8, its untouched lines byte for byte.
    IniFile utf8(QByteArray("\xEF\xBB\xBF[S]\r\nbad=\xFF\xFE\r\nk=x\r\n"));
    utf8.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("y"));
    // \xFF\xFE is not valid UTF-8. Decoding and encoding that line again would put replacement
    // characters in its place, so it has to be kept as raw bytes.
    EXPECT_EQ(utf8.toBytes(), QByteArray("\xEF\xBB\xBF[S]\r\nbad=\xFF\xFE\r\nk=y\r\n"));
}

TEST(IniFileSave, LoadsMissingFileEmptyAndSavesAtomically)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("x.ini"));
    IniFile ini;
    // A missing file counts as loaded and empty, which lets a first start go on to save. Only
    // something present but unreadable gives false, as the directory below does.
    EXPECT_TRUE(ini.load(path));
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    ini.save(path);
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("[S]\r\nk=v\r\n"));

    // A directory in the file's place cannot be read, nor replaced.
    const QString dirPath = dir.file(QStringLiteral("d.ini"));
    ASSERT_TRUE(QDir().mkdir(dirPath));
    EXPECT_FALSE(ini.load(dirPath));
    try {
        ini.save(dirPath);
        ADD_FAILURE() << "saved over a directory";
    } catch (const velbo::Failure &e) {
        EXPECT_EQ(e.message(), QStringLiteral("In %1 kann nicht geschrieben werden").arg(dirPath));
    }
    EXPECT_TRUE(QFileInfo(dirPath).isDir());
}

} // namespace

// Found by fuzzing: a lone CR inside a value line made the next line part of
// the value, and the value came back changed after a rewrite.
TEST(IniFileRead, LoneCarriageReturnEndsALine)
{
    // Uses all three line ends, CRLF, a lone CR and a lone LF, and none after the last line.
    const IniFile ini(QByteArray("[P]\r\npfad=/quiz/\rort=x\nletzte=1"));
    EXPECT_EQ(get(ini, "P", "pfad"), "/quiz/");
    EXPECT_EQ(get(ini, "P", "ort"), "x");
    EXPECT_EQ(get(ini, "P", "letzte"), "1");
}
