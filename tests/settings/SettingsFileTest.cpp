/*
 * Tests the way of QuizSettings to the settings file and back through readSettingsFile and
 * writeSettingsFile. Reading is lenient: a missing file, a bad number or an unknown colour gives a
 * default or the nearest allowed value. Writing is careful: it changes only lines whose value
 * differs, keeps foreign lines, and throws Failure while leaving in place what it cannot replace.
 * Most tests write, compare the bytes and read again, since a mistake shared by reader and writer
 * would not show in a round trip alone.
 */
#include "settings/SettingsFile.h"
#include "tools/Error.h"
#include "tools/Scramble.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <functional>

using namespace velbo;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Gives each test an empty temporary directory of its own. dir has to be declared before the two
// paths, which are initialised from it; ini is only a name until a test writes it.
class SettingsFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    QString progPath = dir.withSlash();
    QString ini = dir.file(SettingsFileName);

    // Replaces the whole settings file with content and reads it back. The file stays on disk, so
    // a test can write changed settings over it and see which lines survive.
    QuizSettings readText(const QByteArray &content)
    {
        writeBytes(ini, content);
        return readSettingsFile(ini, progPath);
    }
};

TEST_F(SettingsFileTest, MissingFileGivesTheDefaults)
{
    const QuizSettings s = readSettingsFile(ini, progPath);
    EXPECT_EQ(s.width, 807);
    EXPECT_EQ(s.height, 444);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.left, 0);
    // The second argument of readSettingsFile stands in when the file names no output directory.
    EXPECT_EQ(s.outputDirectory, progPath);
    EXPECT_TRUE(s.includeFilesOnly);
    EXPECT_FALSE(s.server.uploadEnabled);
    EXPECT_EQ(s.server.host, QString());
    EXPECT_EQ(s.server.directory, QString());
    EXPECT_EQ(s.server.user, QString());
    EXPECT_EQ(s.server.password, QString());
    // Colours are laid out as alpha, red, green, blue, so 0xFF in front means opaque: this is
    // white, and 0xFF0000FF is blue.
    EXPECT_EQ(s.look.pageBackground, 0xFFFFFFFFu);
    EXPECT_EQ(s.look.titleColor, 0xFF000000u);
    EXPECT_EQ(s.look.headerColor, 0xFF000000u);
    EXPECT_EQ(s.look.questionColor, 0xFF0000FFu);
    EXPECT_EQ(s.look.pageWidth, 400);
    EXPECT_EQ(s.look.titleSize, 24);
    EXPECT_EQ(s.look.headerSize, 15);
    EXPECT_EQ(s.look.questionSize, 10);
    EXPECT_EQ(s.look.questionPadding, 4);
    EXPECT_FALSE(testsupport::exists(ini)); // reading creates nothing
}

TEST_F(SettingsFileTest, NoRegularFileReadsAsMissingAndIsNotWrittenOver)
{
    // A FIFO (no writer: reading it would wait for ever), a link to an
    // endless device, and a file beyond 256 MiB (sparse, so it costs nothing).
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0644), 0);
    const QString zero = dir.file(QStringLiteral("zero.ini"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = dir.file(QStringLiteral("huge.ini"));
    {
        // The block closes the file before it is read, so its text and size are on disk by then.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A width other than the default 807, so that reading the file in spite of its size would
        // show in the comparison.
        f.write("[Form]\r\nwidth=900\r\n");
        // One byte beyond 256 * 2^20. The cast makes the shift work in 64 bits.
        ASSERT_TRUE(f.resize((qint64(256) << 20) + 1));
    }
    // Taken from a path where nothing exists, which makes "reads as missing" a direct comparison.
    const QuizSettings defaults = readSettingsFile(dir.file(QStringLiteral("none.ini")), progPath);
    for (const QString &path : {ini, zero, huge}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(readSettingsFile(path, progPath), defaults);
        EXPECT_THROW(writeSettingsFile(path, defaults), Failure);
    }
    // A save that replaces its target by renaming could succeed even over a FIFO or a link, so the
    // refusal has to come before that. These checks show that all three are still what they were.
    EXPECT_FALSE(QFileInfo(ini).isFile()); // still the FIFO
    EXPECT_TRUE(QFileInfo(zero).isSymLink());
    EXPECT_EQ(QFileInfo(huge).size(), (qint64(256) << 20) + 1);
}

TEST_F(SettingsFileTest, FirstWriteOfDefaultsGivesTheTwentyFourLines)
{
    QuizSettings s = readSettingsFile(ini, progPath);
    s.height = 485; // as the window's size limits leave it
    writeSettingsFile(ini, s);
    // Fixes the order of sections and keys and the spelling of every line. Four section lines and
    // 4 + 3 + 4 + 9 keys make the twenty-four; optional keys such as a port or the quiz options
    // must not appear.
    const QByteArray expected = "[Form]\r\n"
                                "width=807\r\n"
                                "height=485\r\n"
                                "top=0\r\n"
                                "left=0\r\n"
                                "[Programmeinstellungen]\r\n"
                                "PHP-Pfad=" + progPath.toUtf8() + "\r\n"
                                "OnlyINC=1\r\n"
                                "FTP verwenden=0\r\n"
                                "[FTP-Servereinstellungen]\r\n"
                                "FTP-Server=\r\n"
                                "FTP-Path=\r\n"
                                "FTP-Benutzer=\r\n"
                                "FTP-Passwort=\r\n"
                                "[PHP-Einstellungen]\r\n"
                                "Velbo-Hintergrundfarbe=White\r\n"
                                "Velbo-Titelfarbe=Black\r\n"
                                "Velbo-Ueberschriftenfarbe=Black\r\n"
                                "Velbo-Fragenfarbe=Blue\r\n"
                                "Velbo-Quizbreite=400\r\n"
                                "Velbo-Titelsize=24\r\n"
                                "Velbo-Ueberschriftensize=15\r\n"
                                "Velbo-Fragensize=10\r\n"
                                "Velbo-Fragenabstand=4\r\n";
    EXPECT_EQ(readBytes(ini), expected);
    // A different fallback directory is passed on purpose: the result equals s only if the path
    // came from the file.
    EXPECT_EQ(readSettingsFile(ini, QStringLiteral("/elsewhere/")), s);
}

TEST_F(SettingsFileTest, EveryValueSurvivesWriteAndRead)
{
    // Each value set below differs from its default, so a key that is not written or not read
    // cannot go unnoticed.
    QuizSettings s;
    s.width = 1024;
    s.height = 600;
    s.top = 12;
    s.left = -8;
    s.outputDirectory = QStringLiteral("/srv/quiz mit Ümlaut/");
    s.includeFilesOnly = false;
    s.server.uploadEnabled = true;
    s.server.host = QStringLiteral("ftp.example.org");
    s.server.directory = QStringLiteral("/htdocs/quiz");
    s.server.user = QStringLiteral("lehrer");
    // Outer blanks, "=", ";", an umlaut and the euro sign would all be delicate in an INI line.
    // None of them reaches the file as such, because the password is scrambled first.
    s.server.password = QStringLiteral(" Geheim=ä;€ ");
    s.look.pageBackground = 0xFF003399;  // a preset without a name
    // A name stands for one exact colour, alpha included: opaque red would be written as Red, this
    // one as #80FF0000.
    s.look.titleColor = 0x80FF0000;   // half-transparent red
    s.look.headerColor = 0xFF00FFFF;  // Aqua
    // All four parts zero has the name Null, which is not the same as opaque black.
    s.look.questionColor = 0x00000000; // Null
    s.look.pageWidth = 900;
    s.look.titleSize = 60;
    s.look.headerSize = 3;
    s.look.questionSize = 40;
    s.look.questionPadding = 0;
    writeSettingsFile(ini, s);
    EXPECT_EQ(readSettingsFile(ini, progPath), s);

    const QByteArray bytes = readBytes(ini);
    // No byte order mark means the file stayed in the code page, so "Ü" in the path below is the
    // single byte \xDC.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "every text fits Windows-1252";
    for (const char *line : {"left=-8\r\n", "PHP-Pfad=/srv/quiz mit \xDCmlaut/\r\n", "OnlyINC=0\r\n",
                             "FTP verwenden=1\r\n", "Velbo-Hintergrundfarbe=#FF003399\r\n",
                             "Velbo-Titelfarbe=#80FF0000\r\n", "Velbo-Ueberschriftenfarbe=Aqua\r\n",
                             "Velbo-Fragenfarbe=Null\r\n"})
        EXPECT_TRUE(bytes.contains(line)) << line;
    // The password is stored as scrambled digits only.
    const QByteArray scrambled = scramble(s.server.password, SettingsScrambleKey).toLatin1();
    // Works only because scramble gives the same digits for the same text and key. The next check
    // makes sure that the plain text is not in the file as well.
    EXPECT_TRUE(bytes.contains("FTP-Passwort=" + scrambled + "\r\n"));
    EXPECT_FALSE(bytes.contains("Geheim"));
}

TEST_F(SettingsFileTest, SizesAreRoundedHalfToEvenAndHeldInRange)
{
    QuizSettings s;
    s.outputDirectory = progPath;
    s.look.pageWidth = 1000;
    // Exactly between two whole numbers, so the even one is taken: 12.5 becomes 12, while 13.5
    // becomes 14. Rounding halves up would give 13 here.
    s.look.titleSize = 12.5;
    s.look.headerSize = 13.5;
    // Just under the half, so it goes down to 9.
    s.look.questionSize = 9.4999;
    // Held at 0, as the width 1000 is held at 900: limits apply on writing too, not only on
    // reading.
    s.look.questionPadding = -3;
    writeSettingsFile(ini, s);
    const QByteArray bytes = readBytes(ini);
    for (const char *line : {"Velbo-Quizbreite=900\r\n", "Velbo-Titelsize=12\r\n", "Velbo-Ueberschriftensize=14\r\n",
                             "Velbo-Fragensize=9\r\n", "Velbo-Fragenabstand=0\r\n"})
        EXPECT_TRUE(bytes.contains(line)) << line;
}

// One hand-written value, and what reading makes of it.
struct ReadCase {
    const char *name;
    QByteArray content;
    // Receives the fallback directory as well, because it differs from run to run and the cases
    // with an empty or missing path must compare with it.
    std::function<void(const QuizSettings &, const QString &progPath)> check;
};

TEST_F(SettingsFileTest, ReadsEachKindOfValue)
{
    // Each content holds only the keys its case needs. All other settings then come from defaults,
    // so a case also shows that an incomplete file is accepted.
    const ReadCase cases[] = {
        {"path without delimiter", "[Programmeinstellungen]\r\nPHP-Pfad=/home/quiz\r\n",
         [](const QuizSettings &s, const QString &) { EXPECT_EQ(s.outputDirectory, QStringLiteral("/home/quiz/")); }},
        {"path with delimiter", "[Programmeinstellungen]\r\nPHP-Pfad=/home/quiz/\r\n",
         [](const QuizSettings &s, const QString &) { EXPECT_EQ(s.outputDirectory, QStringLiteral("/home/quiz/")); }},
        {"empty path is the working directory", "[Programmeinstellungen]\r\nPHP-Pfad=\r\n",
         [](const QuizSettings &s, const QString &p) { EXPECT_EQ(s.outputDirectory, p); }},
        {"blank path is the working directory", "[Programmeinstellungen]\r\nPHP-Pfad=\"  \t \"\r\n",
         [](const QuizSettings &s, const QString &p) { EXPECT_EQ(s.outputDirectory, p); }},
        {"path key missing", "[Programmeinstellungen]\r\nOnlyINC=0\r\n",
         [](const QuizSettings &s, const QString &p) {
             // The missing path falls back while the key beside it is still read: defaults are
             // chosen key by key, not for a whole section.
             EXPECT_EQ(s.outputDirectory, p);
             EXPECT_FALSE(s.includeFilesOnly);
         }},
        {"width above range", "[PHP-Einstellungen]\r\nVelbo-Quizbreite=1000\r\n",
         [](const QuizSettings &s, const QString &) { EXPECT_EQ(s.look.pageWidth, 900); }},
        {"size below range", "[PHP-Einstellungen]\r\nVelbo-Fragensize=-7\r\nVelbo-Titelsize=2\r\n",
         [](const QuizSettings &s, const QString &) {
             // Font sizes are held at 3 or more, unlike the padding, which may be 0. A number out
             // of range gives the nearest limit, not the default.
             EXPECT_EQ(s.look.questionSize, 3);
             EXPECT_EQ(s.look.titleSize, 3);
         }},
        {"size not a number", "[PHP-Einstellungen]\r\nVelbo-Titelsize=abc\r\n",
         [](const QuizSettings &s, const QString &) { EXPECT_EQ(s.look.titleSize, 24); }},
        {"size empty or fractional", "[PHP-Einstellungen]\r\nVelbo-Titelsize=\r\nVelbo-Fragensize=12.5\r\n",
         [](const QuizSettings &s, const QString &) {
             // An empty or fractional text is not a whole number and gives the default. 12.5 is
             // therefore not rounded here, though the same number set in memory is rounded when
             // written.
             EXPECT_EQ(s.look.titleSize, 24);
             EXPECT_EQ(s.look.questionSize, 10);
         }},
        {"size in hexadecimal", "[PHP-Einstellungen]\r\nVelbo-Fragenabstand=0x5\r\nVelbo-Fragensize=$C\r\n",
         [](const QuizSettings &s, const QString &) {
             // Both "0x" and "$" introduce hexadecimal digits, so $C is 12.
             EXPECT_EQ(s.look.questionPadding, 5);
             EXPECT_EQ(s.look.questionSize, 12);
         }},
        {"window beyond 32 bits and negative", "[Form]\r\nwidth=4294967296\r\nleft=-8\r\ntop=x\r\n",
         [](const QuizSettings &s, const QString &) {
             // 4294967296 is 2^32 and would become 0 if cut to 32 bits. It counts as no number
             // instead, so the default 807 applies; -8 is an ordinary value for a position.
             EXPECT_EQ(s.width, 807);
             EXPECT_EQ(s.left, -8);
             EXPECT_EQ(s.top, 0);
         }},
        {"booleans 2 and yes", "[Programmeinstellungen]\r\nOnlyINC=2\r\nFTP verwenden=yes\r\n",
         [](const QuizSettings &s, const QString &) {
             // A number other than 0 means true. "yes" is no number, so it gives the default of
             // its key, which is false for the upload.
             EXPECT_TRUE(s.includeFilesOnly);
             EXPECT_FALSE(s.server.uploadEnabled);
         }},
        {"booleans yes and -1", "[Programmeinstellungen]\r\nOnlyINC=yes\r\nFTP verwenden=-1\r\n",
         [](const QuizSettings &s, const QString &) {
             // The same "yes" gives true here, because the default of OnlyINC is true. -1 is not 0
             // and counts as on.
             EXPECT_TRUE(s.includeFilesOnly);
             EXPECT_TRUE(s.server.uploadEnabled);
         }},
        {"six-digit colour is transparent", "[PHP-Einstellungen]\r\nVelbo-Fragenfarbe=#0000FF\r\n",
         [](const QuizSettings &s, const QString &) { EXPECT_EQ(s.look.questionColor, 0x000000FFu); }},
        {"colour names in any form", "[PHP-Einstellungen]\r\nVelbo-Hintergrundfarbe=claYellow\r\n"
                                     "Velbo-Titelfarbe=clred\r\nVelbo-Fragenfarbe=\r\n",
         [](const QuizSettings &s, const QString &) {
             // Names match whatever their case, with or without the prefixes "cla" and "cl".
             EXPECT_EQ(s.look.pageBackground, 0xFFFFFF00u);
             EXPECT_EQ(s.look.titleColor, 0xFFFF0000u);
             // An empty colour is fully transparent and does not fall back to the default blue,
             // unlike an unknown name.
             EXPECT_EQ(s.look.questionColor, 0x00000000u);
         }},
        {"bad colour takes its default, reading goes on",
         "[PHP-Einstellungen]\r\nVelbo-Hintergrundfarbe=hellgrün\r\nVelbo-Titelfarbe=Red\r\n"
         "Velbo-Ueberschriftenfarbe=#XYZ\r\nVelbo-Fragenfarbe=Lime\r\nVelbo-Quizbreite=500\r\n",
         [](const QuizSettings &s, const QString &) {
             // Two bad colours stand between good values. Each takes its own default, white and
             // black, and the lines after them are still read, down to the width.
             EXPECT_EQ(s.look.pageBackground, 0xFFFFFFFFu);
             EXPECT_EQ(s.look.titleColor, 0xFFFF0000u);
             EXPECT_EQ(s.look.headerColor, 0xFF000000u);
             EXPECT_EQ(s.look.questionColor, 0xFF00FF00u);
             EXPECT_EQ(s.look.pageWidth, 500);
         }},
        {"empty password", "[FTP-Servereinstellungen]\r\nFTP-Passwort=\r\n",
         [](const QuizSettings &s, const QString &) { EXPECT_EQ(s.server.password, QString()); }},
        {"malformed password", "[FTP-Servereinstellungen]\r\nFTP-Passwort=geheim\r\n",
         [](const QuizSettings &s, const QString &) { EXPECT_EQ(s.server.password, QString()); }},
        {"texts unchanged", "[FTP-Servereinstellungen]\r\nFTP-Server=ftp.example.org\r\nFTP-Path=/\r\n"
                            "FTP-Benutzer=J\xFCrgen\r\n",
         [](const QuizSettings &s, const QString &) {
             EXPECT_EQ(s.server.host, QStringLiteral("ftp.example.org"));
             EXPECT_EQ(s.server.directory, QStringLiteral("/"));
             // The byte \xFC, read as Windows-1252 because the file has no byte order mark.
             EXPECT_EQ(s.server.user, QStringLiteral("Jürgen"));
         }},
    };
    for (const ReadCase &c : cases) {
        // Names the case in any failure message, since the checks themselves sit in lambdas shared
        // by one loop.
        SCOPED_TRACE(c.name);
        c.check(readText(c.content), progPath);
    }
}

TEST_F(SettingsFileTest, WidthHeldAtNineHundredIsWrittenBackSo)
{
    const QuizSettings s = readText("[PHP-Einstellungen]\r\nVelbo-Quizbreite=1000\r\n");
    writeSettingsFile(ini, s);
    // The section was in the file already, so its line is replaced in place: 1000 was held at 900
    // on reading, and that value now differs from the text in the file.
    EXPECT_TRUE(readBytes(ini).contains("[PHP-Einstellungen]\r\nVelbo-Quizbreite=900\r\n"));
}

// A "Velbo.ini" written by an earlier run of a build with the usual key: its
// password must still read, and the same password must be written the same way.
TEST_F(SettingsFileTest, PasswordOfTheUsualKeyReadsAndWritesAsBefore)
{
    // The scramble key is set by the build, and the digits below are right for this one alone, so
    // another build skips the test rather than failing it.
    if (SettingsScrambleKey != 47813)
        GTEST_SKIP() << "built with another scramble key";
    // The digits are literals and not a call to scramble. If scrambling and unscrambling changed
    // together, a round trip would still pass, but existing files would lose their passwords.
    QuizSettings s = readText("[FTP-Servereinstellungen]\r\nFTP-Passwort=DDFD57E75D7B\r\n");
    EXPECT_EQ(s.server.password, QStringLiteral("geheim"));
    s.server.password = QStringLiteral("Passwort 1!");
    writeSettingsFile(ini, s);
    EXPECT_TRUE(readBytes(ini).contains("FTC-Gzaqjhss=AC513Q7Y722255HK02A2VK\r\n"));
}

TEST_F(SettingsFileTest, HandEditedFileKeepsItsOtherLines)
{
    // Mixes what a person may leave in the file: other case, blanks and quotes round values,
    // comments, an unknown section and key, and no FTP section at all.
    const QByteArray original = "; Einstellungen des Velbo-Generators\r\n"
                                "[form]\r\n"
                                "WIDTH = 900\r\n"
                                "Height=500\r\n"
                                "top=10\r\n"
                                "left=20\r\n"
                                "\r\n"
                                "[Eigenes]\r\n"
                                "Farbe=lila\r\n"
                                "\r\n"
                                "[Programmeinstellungen]\r\n"
                                "; zuletzt ge\xE4ndert von Hand\r\n"
                                "  php-pfad = \"/srv/www/quiz/\"  \r\n"
                                "onlyinc=0\r\n"
                                "Unbekannt=bleibt\r\n"
                                "\r\n"
                                "[PHP-EINSTELLUNGEN]\r\n"
                                "velbo-titelfarbe = 'Red'\r\n"
                                "Velbo-Fragensize=12\r\n";
    QuizSettings s = readText(original);
    EXPECT_EQ(s.width, 900);
    EXPECT_EQ(s.height, 500);
    EXPECT_EQ(s.outputDirectory, QStringLiteral("/srv/www/quiz/"));
    EXPECT_FALSE(s.includeFilesOnly);
    EXPECT_EQ(s.look.titleColor, 0xFFFF0000u);
    EXPECT_EQ(s.look.questionSize, 12);

    // Four values change. Every other line already in the file has to come back byte for byte.
    s.height = 520;
    s.server.uploadEnabled = true;
    s.server.host = QStringLiteral("ftp.schule.de");
    s.look.titleColor = 0xFF000080;
    writeSettingsFile(ini, s);

    // Changed lines keep the spelling of their key but lose blanks and quotes, as with
    // velbo-titelfarbe. The php-pfad line keeps both because its value is the same. Missing keys
    // go to the end of their section, before its blank line, and the missing FTP section goes to
    // the end of the file, although a new file has it before the PHP section.
    const QByteArray expected = "; Einstellungen des Velbo-Generators\r\n"
                                "[form]\r\n"
                                "WIDTH = 900\r\n"
                                "Height=520\r\n"
                                "top=10\r\n"
                                "left=20\r\n"
                                "\r\n"
                                "[Eigenes]\r\n"
                                "Farbe=lila\r\n"
                                "\r\n"
                                "[Programmeinstellungen]\r\n"
                                "; zuletzt ge\xE4ndert von Hand\r\n"
                                "  php-pfad = \"/srv/www/quiz/\"  \r\n"
                                "onlyinc=0\r\n"
                                "Unbekannt=bleibt\r\n"
                                "FTP verwenden=1\r\n"
                                "\r\n"
                                "[PHP-EINSTELLUNGEN]\r\n"
                                "velbo-titelfarbe=Navy\r\n"
                                "Velbo-Fragensize=12\r\n"
                                "Velbo-Hintergrundfarbe=White\r\n"
                                "Velbo-Ueberschriftenfarbe=Black\r\n"
                                "Velbo-Fragenfarbe=Blue\r\n"
                                "Velbo-Quizbreite=400\r\n"
                                "Velbo-Titelsize=24\r\n"
                                "Velbo-Ueberschriftensize=15\r\n"
                                "Velbo-Fragenabstand=4\r\n"
                                "[FTP-Servereinstellungen]\r\n"
                                "FTP-Server=ftp.schule.de\r\n"
                                "FTP-Path=\r\n"
                                "FTP-Benutzer=\r\n"
                                "FTP-Passwort=\r\n";
    EXPECT_EQ(readBytes(ini), expected);
    // Reading must also find the values in their new places, whatever the order of the sections.
    EXPECT_EQ(readSettingsFile(ini, progPath), s);
}

TEST_F(SettingsFileTest, TextOutsideTheCodePageSwitchesTheFileToUtf8)
{
    QuizSettings s = readSettingsFile(ini, progPath);
    // "Ł" is not in Windows-1252, while the "ü" of the user name is. One such character is enough
    // to change the encoding of the whole file.
    s.outputDirectory = QStringLiteral("/home/Łukasz/quiz/");
    s.server.user = QStringLiteral("Jürgen");
    writeSettingsFile(ini, s);
    const QByteArray bytes = readBytes(ini);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[Form]\r\n"));
    EXPECT_TRUE(bytes.contains("PHP-Pfad=/home/\xC5\x81ukasz/quiz/\r\n"));
    EXPECT_EQ(readSettingsFile(ini, progPath), s);

    // Later writes keep UTF-8, also when every text would fit again.
    s.outputDirectory = QStringLiteral("/home/quiz/");
    writeSettingsFile(ini, s);
    // The encoding is taken from the file as it stands, not chosen anew from the texts at each
    // write.
    EXPECT_TRUE(readBytes(ini).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(readSettingsFile(ini, progPath), s);
}

TEST_F(SettingsFileTest, WriteFailureReportsThePathAndKeepsTheOldFile)
{
    const QString message = QStringLiteral("In %1 kann nicht geschrieben werden");
    const QuizSettings s = readSettingsFile(ini, progPath);

    // No directory to write into: the path lies below a regular file.
    const QString below = testsupport::unwritableDirIn(dir) + SettingsFileName;
    try {
        writeSettingsFile(below, s);
        ADD_FAILURE() << "no error";
    } catch (const Failure &e) {
        EXPECT_EQ(e.message(), message.arg(below));
    }

    // An existing file whose name leaves no room for the temporary file
    // beside it: the write fails and the old file stays as it was.
    const QString longName = dir.file(QString(250, QLatin1Char('v')) + QStringLiteral(".ini"));
    const QByteArray old = "[Form]\r\nwidth=1000\r\n; alt\r\n";
    writeBytes(longName, old);
    // Makes sure the file system took the long name, so that the failure below comes from the save
    // and not from the preparation.
    ASSERT_EQ(readBytes(longName), old);
    try {
        writeSettingsFile(longName, s);
        ADD_FAILURE() << "no error";
    } catch (const Failure &e) {
        EXPECT_EQ(e.message(), message.arg(longName));
    }
    // The old text has to be complete: a write that emptied the file before failing would lose the
    // user's settings.
    EXPECT_EQ(readBytes(longName), old);

    // A directory in the file's place reads as a missing file and stays.
    ASSERT_TRUE(QDir().mkdir(ini));
    // s was read when nothing existed at ini, so equality means that the directory was treated as
    // a missing file.
    EXPECT_EQ(readSettingsFile(ini, progPath), s);
    EXPECT_THROW(writeSettingsFile(ini, s), Failure);
    EXPECT_TRUE(QFileInfo(ini).isDir());
}

} // namespace

namespace {

TEST_F(SettingsFileTest, ConnectionKeysAreWrittenOnlyWhenTheyDifferFromTheDefault)
{
    QuizSettings s;
    s.outputDirectory = progPath;
    writeSettingsFile(ini, s);
    // The state before any connection setting: neither key is written, which keeps the file of a
    // first start short.
    const QByteArray plain = readBytes(ini);
    EXPECT_FALSE(plain.contains("FTP-Protokoll"));
    EXPECT_FALSE(plain.contains("FTP-Port"));

    s.server.protocol = TransferProtocol::Sftp;
    s.server.port = QStringLiteral("2222");
    writeSettingsFile(ini, s);
    // The neighbours in this text fix the place: after the password, at the end of the FTP section
    // and before the next one.
    EXPECT_TRUE(readBytes(ini).contains("FTP-Passwort=\r\nFTP-Protokoll=SFTP\r\nFTP-Port=2222\r\n[PHP-Einstellungen]"));
    EXPECT_EQ(readSettingsFile(ini, progPath), s);

    // Back to the defaults: the keys stay, with the default values.
    writeSettingsFile(ini, QuizSettings());
    // Taking the lines out or leaving them alone would be wrong here: an old "SFTP" left in the
    // file would be read again at the next start. An empty port stands for the usual port of the
    // protocol.
    EXPECT_TRUE(readBytes(ini).contains("FTP-Protokoll=FTP\r\nFTP-Port=\r\n"));
    EXPECT_EQ(readSettingsFile(ini, progPath).server.protocol, TransferProtocol::Ftp);
}

TEST_F(SettingsFileTest, ProtocolValuesAndPorts)
{
    const struct {
        const char *text;
        TransferProtocol protocol;
        // Whether settingsFileNotes has something to report. An unknown protocol such as SCP falls
        // back to FTP with one note; an empty value does so without.
        bool noted;
    } cases[] = {{"FTP", TransferProtocol::Ftp, false},   {"ftps", TransferProtocol::Ftps, false},
                 {"SFTP", TransferProtocol::Sftp, false}, {"SCP", TransferProtocol::Ftp, true},
                 {"", TransferProtocol::Ftp, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QuizSettings s = readText(QByteArray("[FTP-Servereinstellungen]\r\nFTP-Protokoll=") + c.text + "\r\n");
        EXPECT_EQ(s.server.protocol, c.protocol);
        // Reads the file that readText has just left at ini, so it must follow that call.
        EXPECT_EQ(settingsFileNotes(ini).size(), c.noted ? 1 : 0);
    }
    EXPECT_EQ(effectivePort(TransferProtocol::Ftp, QString()), 21);
    EXPECT_EQ(effectivePort(TransferProtocol::Ftps, QString()), 21);
    EXPECT_EQ(effectivePort(TransferProtocol::Sftp, QString()), 22);
    EXPECT_EQ(effectivePort(TransferProtocol::Sftp, QStringLiteral("2222")), 2222);
    // Ports run from 1 to 65535. 70000 and 0 lie outside and give the protocol's own port, just as
    // an empty text does.
    EXPECT_EQ(effectivePort(TransferProtocol::Ftps, QStringLiteral("70000")), 21);
    EXPECT_EQ(effectivePort(TransferProtocol::Ftps, QStringLiteral("0")), 21);
}

} // namespace

TEST_F(SettingsFileTest, GridColumnWidthsAreWrittenOnlyOnceSet)
{
    // At the default no key: a first start keeps its twenty-four lines.
    writeSettingsFile(ini, QuizSettings{});
    EXPECT_FALSE(readBytes(ini).contains("Spaltenbreiten"));
    // An empty list stands for the default widths, so reading a file without the key must not fill
    // in numbers.
    EXPECT_TRUE(readSettingsFile(ini, progPath).gridColumnWidths.isEmpty());

    QuizSettings s;
    s.outputDirectory = progPath;
    s.gridColumnWidths = {320, 110, 110, 120, 95};
    writeSettingsFile(ini, s);
    const QByteArray bytes = readBytes(ini);
    // The new key comes last in [Form], after the four window values, with its numbers joined by
    // commas and no blanks.
    EXPECT_TRUE(bytes.contains("[Form]\r\nwidth=807\r\nheight=444\r\ntop=0\r\nleft=0\r\nSpaltenbreiten=320,110,110,120,95\r\n"))
        << bytes.toStdString();
    EXPECT_EQ(readSettingsFile(ini, progPath), s);

    // A hand-edited value that is no list of widths reads as the default.
    for (const char *bad : {"Spaltenbreiten=abc", "Spaltenbreiten=300,-1,100", "Spaltenbreiten=300",
                            "Spaltenbreiten=", "Spaltenbreiten=300,,100"}) {
        SCOPED_TRACE(bad);
        // One bad part rejects the whole value: "300,-1,100" does not become 300 and 100, which
        // would give widths to the wrong columns. A single width is refused as well.
        EXPECT_TRUE(readText(QByteArray("[Form]\r\n") + bad + "\r\n").gridColumnWidths.isEmpty());
    }
    // A blank in front does no harm, and two widths are enough for a list.
    EXPECT_EQ(readText("[Form]\r\nSpaltenbreiten= 300,100\r\n").gridColumnWidths, (QList<int>{300, 100}));
}
