// The quiz options in "Velbo.ini": the switches 0 or 1 and the number of
// questions per visit, written only when set or already in the file, so
// that a first start writes none of them.
#include "settings/SettingsFile.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

class QuizOptionsFile : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    QString progPath = dir.withSlash();
    QString ini = dir.file(SettingsFileName);
};

} // namespace

TEST_F(QuizOptionsFile, DefaultsAreOffAndWriteNoKey)
{
    const QuizSettings s = readSettingsFile(ini, progPath);
    EXPECT_EQ(s.options, QuizOptions{});
    writeSettingsFile(ini, s);
    const QByteArray bytes = readBytes(ini);
    for (const char *key : {"Antworten mischen", "Fragen mischen", "Barrierefrei", "Fragen je Besuch", "Teilpunkte",
                            "Ergebnisse sammeln"})
        EXPECT_FALSE(bytes.contains(key)) << key;
}

TEST_F(QuizOptionsFile, SetOptionsAreWrittenAtTheEndOfTheirSectionAndReadBack)
{
    QuizSettings s = readSettingsFile(ini, progPath);
    s.options.shuffleAnswers = true;
    s.options.accessible = true;
    writeSettingsFile(ini, s);
    const QByteArray bytes = readBytes(ini);
    EXPECT_TRUE(bytes.endsWith("Velbo-Fragenabstand=4\r\nAntworten mischen=1\r\nBarrierefrei=1\r\n"))
        << bytes.toStdString();
    EXPECT_EQ(readSettingsFile(ini, progPath), s);

    // The switches for several right answers and for results likewise.
    s.options.partialCredit = true;
    s.options.collectResults = true;
    writeSettingsFile(ini, s);
    EXPECT_TRUE(readBytes(ini).endsWith("Barrierefrei=1\r\nTeilpunkte=1\r\nErgebnisse sammeln=1\r\n"));
    EXPECT_EQ(readSettingsFile(ini, progPath), s);

    // Switched off again: the keys in the file say so.
    s.options = {};
    writeSettingsFile(ini, s);
    EXPECT_TRUE(readBytes(ini).endsWith("Antworten mischen=0\r\nBarrierefrei=0\r\nTeilpunkte=0\r\nErgebnisse sammeln=0\r\n"));
    EXPECT_EQ(readSettingsFile(ini, progPath).options, QuizOptions{});
}

TEST_F(QuizOptionsFile, ValuesReadLikeTheOtherSwitches)
{
    struct Case {
        const char *value;
        bool expected;
    };
    const Case cases[] = {{"1", true}, {"0", false}, {"2", true}, {"0x1", true}, {"yes", false}, {"", false}};
    for (const Case &c : cases) {
        writeBytes(ini, QByteArray("[PHP-Einstellungen]\r\nFragen mischen=") + c.value + "\r\nbarrierefrei = "
                            + c.value + "\r\n");
        const QuizOptions o = readSettingsFile(ini, progPath).options;
        EXPECT_EQ(o.shuffleQuestions, c.expected) << c.value;
        EXPECT_EQ(o.accessible, c.expected) << c.value;
        EXPECT_FALSE(o.shuffleAnswers) << c.value;
    }
}

// "Fragen je Besuch": a number of questions, 0 = all. Written only when set
// or already in the file; what is not a number of questions reads as 0, a
// larger number than the program takes as the largest.
TEST_F(QuizOptionsFile, QuestionsPerVisitIsWrittenWhenSetAndHostileValuesReadSafely)
{
    QuizSettings s = readSettingsFile(ini, progPath);
    EXPECT_EQ(s.options.questionsPerVisit, 0);
    s.options.questionsPerVisit = 12;
    writeSettingsFile(ini, s);
    EXPECT_TRUE(readBytes(ini).endsWith("Velbo-Fragenabstand=4\r\nFragen je Besuch=12\r\n")) << readBytes(ini).toStdString();
    EXPECT_EQ(readSettingsFile(ini, progPath), s);
    s.options.questionsPerVisit = 0;
    writeSettingsFile(ini, s);
    EXPECT_TRUE(readBytes(ini).endsWith("Fragen je Besuch=0\r\n")) << "present: kept, now 0";

    struct Case {
        const char *value;
        int expected;
    };
    const Case cases[] = {
        {"5", 5},           {" 7", 7},          {"0", 0},
        {"0x10", 16},       {"-3", 0},          {"-99999999999", 0},
        {"zehn", 0},        {"5 Fragen", 0},    {"", 0},
        {"99999", 99999},   {"100000", 99999},  {"2147483648", 99999},
        {"99999999999999999999999999", 99999}, {"1e3", 0},
    };
    for (const Case &c : cases) {
        writeBytes(ini, QByteArray("[PHP-Einstellungen]\r\nFragen je Besuch=") + c.value + "\r\n");
        const QuizSettings read = readSettingsFile(ini, progPath);
        EXPECT_EQ(read.options.questionsPerVisit, c.expected) << c.value;
        EXPECT_FALSE(read.options.any()) << c.value;
        // Written back as the number read (a line that already says it keeps its form).
        writeSettingsFile(ini, read);
        EXPECT_EQ(readSettingsFile(ini, progPath).options.questionsPerVisit, c.expected) << c.value;
        if (QByteArray(c.value).trimmed() != QByteArray::number(c.expected)) {
            EXPECT_TRUE(readBytes(ini).contains("Fragen je Besuch=" + QByteArray::number(c.expected) + "\r\n"))
                << c.value;
        }
    }
}
