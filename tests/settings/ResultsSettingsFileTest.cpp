// Where results are reached and kept, in "Velbo.ini": each key written only
// when set or already in the file, so that a first start writes none.
#include "settings/SettingsFile.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

class ResultsSettingsFile : public ::testing::Test {
protected:
    // Must stay first: members are initialised in order of declaration, and both paths below are
    // taken from dir. GoogleTest builds a new fixture for each test, so no test sees another's
    // file.
    testsupport::TempDir dir;
    QString progPath = dir.withSlash();
    QString ini = dir.file(SettingsFileName);
};

const char *const Keys[] = {"Quiz-Adresse", "Ergebnisse löschen nach Tagen", "Datenbank-Server", "Datenbank-Name",
                            "Datenbank-Benutzer", "Datenbank-Port", "Datenbank-Passwort"};

} // namespace

TEST_F(ResultsSettingsFile, SetValuesAreWrittenReadBackAndStayWhenCleared)
{
    QuizSettings s = readSettingsFile(ini, progPath);
    EXPECT_EQ(s.results, ResultsSettings{});
    writeSettingsFile(ini, s);
    // The defaults have just been written, and none of these keys may appear in the file.
    for (const char *key : Keys)
        EXPECT_FALSE(readBytes(ini).contains(key)) << key;

    s.options.collectResults = true;
    // Filled by position, with the days second and the password last. The file has another order:
    // there the days come after the port.
    s.results = {QStringLiteral("https://schule.example/quiz/"), 30, QStringLiteral("db.schule.example"),
                 QStringLiteral("quiz"), QStringLiteral("lehrer"), QStringLiteral("3307"), QString()};
    writeSettingsFile(ini, s);
    const QByteArray bytes = readBytes(ini);
    // endsWith checks the order of the keys as well as their values. \xF6 is "ö" in Windows-1252.
    EXPECT_TRUE(bytes.endsWith("Ergebnisse sammeln=1\r\nQuiz-Adresse=https://schule.example/quiz/\r\n"
                               "Datenbank-Server=db.schule.example\r\nDatenbank-Name=quiz\r\n"
                               "Datenbank-Benutzer=lehrer\r\nDatenbank-Port=3307\r\n"
                               "Ergebnisse l\xF6schen nach Tagen=30\r\n"))
        << bytes.toStdString();
    // The password was left empty and its key was not in the file, so no line is written for it.
    EXPECT_FALSE(bytes.contains("Datenbank-Passwort"));
    EXPECT_EQ(readSettingsFile(ini, progPath), s);

    // Cleared again: the keys stay, empty (and 0), and read as the defaults.
    s.results = {};
    writeSettingsFile(ini, s);
    // Empty values are written this time because the keys already exist. Leaving them out would
    // keep the old server and user in the file, and the next read would bring them back.
    EXPECT_TRUE(readBytes(ini).endsWith("Quiz-Adresse=\r\nDatenbank-Server=\r\nDatenbank-Name=\r\n"
                                        "Datenbank-Benutzer=\r\nDatenbank-Port=\r\nErgebnisse l\xF6schen nach Tagen=0\r\n"));
    EXPECT_EQ(readSettingsFile(ini, progPath).results, ResultsSettings{});
}

TEST_F(ResultsSettingsFile, DaysReadAsANumberOfDaysWithinTheRange)
{
    struct Case {
        const char *value;
        int expected;
    };
    // Numbers are held between 0 and 3650: 3651 gives 3650, and so does one too long for any
    // integer type, instead of wrapping round. Text that is no number gives 0.
    const Case cases[] = {{"7", 7},     {" 14 ", 14}, {"0", 0},          {"-3", 0}, {"viele", 0},
                          {"", 0},      {"3650", 3650}, {"3651", 3650}, {"99999999999999999999999", 3650}};
    for (const Case &c : cases) {
        writeBytes(ini, QByteArray("[PHP-Einstellungen]\r\nErgebnisse l\xF6schen nach Tagen=") + c.value + "\r\n");
        EXPECT_EQ(readSettingsFile(ini, progPath).results.deleteAfterDays, c.expected) << c.value;
    }
}

TEST(ResultsSettings, DatabasePasswordAccountNamesUserAndServer)
{
    ResultsSettings s;
    s.databaseUser = QStringLiteral("lehrer");
    s.databaseServer = QStringLiteral("db.example");
    // Only user and server are set, and they alone make up the name after the fixed prefix.
    EXPECT_EQ(databaseAccount(s), QStringLiteral("Datenbank:lehrer@db.example"));
}
