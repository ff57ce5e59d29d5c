// The three quiz options in "Velbo.ini": 0 or 1, written only when set or
// already in the file, so that a first start writes none of them.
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
    for (const char *key : {"Antworten mischen", "Fragen mischen", "Barrierefrei"})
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

    // Switched off again: the keys in the file say so.
    s.options = {};
    writeSettingsFile(ini, s);
    EXPECT_TRUE(readBytes(ini).endsWith("Antworten mischen=0\r\nBarrierefrei=0\r\n"));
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
