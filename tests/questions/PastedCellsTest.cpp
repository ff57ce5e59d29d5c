// Spreadsheet cells on the clipboard and the question rows they paste as.
#include "questions/PastedCells.h"

#include <gtest/gtest.h>

using namespace velbo;

namespace {

using Rows = QList<QStringList>;

} // namespace

TEST(PastedCells, ParsesWhatSpreadsheetsCopy)
{
    const struct {
        const char *name;
        QString text;
        Rows rows;
    } cases[] = {
        {"empty", QString(), {}},
        {"one cell", QStringLiteral("Paris"), {{"Paris"}}},
        {"one cell with the line break Calc adds", QStringLiteral("Paris\n"), {{"Paris"}}},
        {"Excel's CR LF rows", QStringLiteral("a\tb\r\nc\td\r\n"), {{"a", "b"}, {"c", "d"}}},
        {"empty fields keep their places", QStringLiteral("F\t\tb\t\n\t\t\t\n"), {{"F", "", "b", ""}, {"", "", "", ""}}},
        {"a quoted field holds line breaks, tabs and quotes",
         QStringLiteral("\"Zeile 1\nZeile 2\"\t\"mit\tTab\"\t\"sagt \"\"ja\"\"\"\n"),
         {{"Zeile 1\nZeile 2", "mit\tTab", "sagt \"ja\""}}},
        {"a quote inside a field is text", QStringLiteral("5\" Diskette\tb\n"), {{"5\" Diskette", "b"}}},
        {"an empty line is one empty row", QStringLiteral("a\n\nb"), {{"a"}, {""}, {"b"}}},
        {"lone CR ends a row", QStringLiteral("a\rb"), {{"a"}, {"b"}}},
        {"unterminated quote runs to the end", QStringLiteral("\"a\tb"), {{"a\tb"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseTabSeparated(c.text), c.rows);
    }
}

TEST(PastedCells, CopiedTextReadsBackAsTheSameCells)
{
    const Rows rows{{"Frage mit \"Zitat\"", "a\tb", ""}, {"zwei\nZeilen", "x", "y"}, {"", "", ""}};
    const QString text = toTabSeparated(rows);
    EXPECT_EQ(parseTabSeparated(text), rows);
    EXPECT_EQ(toTabSeparated({{"a", "b"}, {"c", "d"}}), QStringLiteral("a\tb\nc\td\n"));
}

TEST(PastedCells, RightAnswerAsLetterOrNumber)
{
    const struct {
        const char *text;
        int answers;
        int expected;
    } cases[] = {{"a", 4, 1}, {"B", 4, 2}, {" d ", 4, 4}, {"e", 4, 0}, {"3", 4, 3}, {"4", 4, 4},
                 {"5", 4, 0}, {"0", 4, 0}, {"-1", 4, 0}, {"", 4, 0},  {"ab", 4, 0}, {"ä", 4, 0},
                 {"e", 5, 5}, {"x", 4, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rightAnswerFromText(QString::fromUtf8(c.text), c.answers), c.expected);
    }
}

TEST(PastedCells, FieldsBeyondTheGridNameTheRightAnswer)
{
    const Rows rows{{"Hauptstadt?", "Berlin", "Paris", "Rom", "", "b", "Rest"},
                    {"Nur Frage"},
                    {"F", "1", "2", "3", "4", "keine Angabe"},
                    {"F", "1", "2", "3", "4", "4"}};
    const std::vector<PastedRow> fromQuestion = pastedQuestionRows(rows, 0, 5);
    ASSERT_EQ(fromQuestion.size(), 4u);
    EXPECT_EQ(fromQuestion[0].texts, (QStringList{"Hauptstadt?", "Berlin", "Paris", "Rom", ""}));
    EXPECT_EQ(fromQuestion[0].rightAnswer, 2);
    EXPECT_EQ(fromQuestion[1].texts, QStringList{"Nur Frage"});
    EXPECT_EQ(fromQuestion[1].rightAnswer, 0);
    EXPECT_EQ(fromQuestion[2].rightAnswer, 0);
    EXPECT_EQ(fromQuestion[3].rightAnswer, 4);

    // Pasted into answer b, only three columns remain: the fourth field is
    // the first beyond the grid.
    const std::vector<PastedRow> fromB = pastedQuestionRows({{"x", "y", "z", "c"}}, 2, 5);
    ASSERT_EQ(fromB.size(), 1u);
    EXPECT_EQ(fromB[0].texts, (QStringList{"x", "y", "z"}));
    EXPECT_EQ(fromB[0].rightAnswer, 3);
}
