// Spreadsheet cells on the clipboard and the question rows they paste as.
#include "questions/PastedCells.h"

#include <gtest/gtest.h>

using namespace velbo;

namespace {

using Rows = QList<QStringList>;

} // namespace

// The parser has to tell a line break that ends a row from one inside a quoted field, and a final
// line break must not add an empty row. "Paris" and "Paris\n" therefore give the same single cell,
// while the empty line in "a\n\nb" does count as a row of one empty cell.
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
        // Whole lists are compared, so a lost empty field fails too: "F\t\tb\t" must give four
        // cells, the last one empty.
        EXPECT_EQ(parseTabSeparated(c.text), c.rows);
    }
}

// Writing and parsing are tested as a pair: whatever toTabSeparated quotes, parseTabSeparated has
// to undo.
TEST(PastedCells, CopiedTextReadsBackAsTheSameCells)
{
    // The cells hold the characters that have a meaning in the format: quote, tab and line break.
    // The last row is all empty and must still come back as three cells, not vanish or shrink to
    // one.
    const Rows rows{{"Frage mit \"Zitat\"", "a\tb", ""}, {"zwei\nZeilen", "x", "y"}, {"", "", ""}};
    const QString text = toTabSeparated(rows);
    EXPECT_EQ(parseTabSeparated(text), rows);
    // Plain cells are written without quotes, and the last row ends in a line break like the one
    // before it.
    EXPECT_EQ(toTabSeparated({{"a", "b"}, {"c", "d"}}), QStringLiteral("a\tb\nc\td\n"));
}

// Letters count from a = 1 in either case, blanks around them are ignored, and 0 stands for "no
// right answer". The number of answers is the upper bound: "e" gives 0 with four answers but 5
// with five.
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
        // Decoding as UTF-8 makes "ä" one character, so that row tests a single letter outside a
        // to z and not a text that is too long.
        EXPECT_EQ(rightAnswerFromText(QString::fromUtf8(c.text), c.answers), c.expected);
    }
}

TEST(PastedCells, TheLastColumnOfTheBlockNamesTheRightAnswer)
{
    // A sheet of question, four answers and the right answer, pasted into a
    // grid that an imported question widened to five answers: the letter is
    // the right answer, never answer e).
    const Rows sheet{{"Hauptstadt?", "Berlin", "Paris", "Rom", "", "b"},
                     {"F", "1", "2", "3", "4", "4"},
                     {"Ohne", "x", "y", "", "", ""},
                     {"Tippfehler", "x", "y", "", "", "q"}};
    // The width counts the question column, so these grids have 4, 5 and 7 answers. In the first
    // the key column lies beyond the grid; in the others it would fit as an answer, yet the result
    // must be the same.
    for (const int columns : {5, 6, 8}) {
        SCOPED_TRACE(columns);
        const PastedBlock block = pastedQuestionRows(sheet, 0, columns);
        EXPECT_EQ(block.columnCount, columns) << "the grid is wide enough";
        const std::vector<PastedRow> &r = block.rows;
        // An assertion that stops the test here, because the lines below index four rows.
        ASSERT_EQ(r.size(), 4u);
        // The key is taken off, but the empty fourth answer stays as a text, so the fields keep
        // their columns.
        EXPECT_EQ(r[0].texts, (QStringList{"Hauptstadt?", "Berlin", "Paris", "Rom", ""}));
        EXPECT_EQ(r[0].rightAnswer, 2);
        EXPECT_EQ(r[1].texts, (QStringList{"F", "1", "2", "3", "4"}));
        EXPECT_EQ(r[1].rightAnswer, 4);
        // An empty key cell leaves its row without a right answer; the keys in the other rows
        // still mark the column as the key column.
        EXPECT_EQ(r[2].rightAnswer, 0);
        // "q" names no answer, but "b" and "4" in the rows above show what the column is for, so
        // "q" is dropped and not pasted as a text.
        EXPECT_EQ(r[3].texts, (QStringList{"Tippfehler", "x", "y", "", ""})) << "a bad letter is no answer text";
        EXPECT_EQ(r[3].rightAnswer, 0);
    }

    struct Case {
        const char *name;
        Rows rows;
        // Counted in grid columns from 0: 0 is the question, 1 is answer a.
        int firstColumn;
        int columns;
        std::vector<QStringList> texts;
        std::vector<int> right;
    };
    // Whether the last column is a key depends on the whole block. With "9" and "7" no row names
    // an answer, so both stay as texts. For the paste into answer b, the texts fill columns 2 to 4
    // and "c" gives 3: the letter counts from answer a of the grid, not from the first pasted
    // cell.
    const Case cases[] = {
        {"no key column: answers only, the last one kept",
         {{"Wie heißt die Hauptstadt?", "Berlin", "Paris", "Rom", "Wien"}, {"Farbe?", "rot", "grün", "blau", "gelb"}},
         0, 5,
         {{"Wie heißt die Hauptstadt?", "Berlin", "Paris", "Rom", "Wien"}, {"Farbe?", "rot", "grün", "blau", "gelb"}},
         {0, 0}},
        {"a row shorter than the block has no key",
         {{"F", "a1", "a2", "2"}, {"Nur Frage"}, {"G", "x"}},
         0, 5,
         {{"F", "a1", "a2"}, {"Nur Frage"}, {"G", "x"}},
         {2, 0, 0}},
        {"six answers fill a grid of six answers, the key still read",
         {{"F", "1", "2", "3", "4", "5", "6", "f"}},
         0, 7,
         {{"F", "1", "2", "3", "4", "5", "6"}},
         {6}},
        {"pasted into answer b: the texts fill b to d, the key names c",
         {{"x", "y", "z", "c"}},
         2, 5,
         {{"x", "y", "z"}},
         {3}},
        {"a number beyond the answers is no key",
         {{"F", "a", "b", "9"}, {"G", "a", "b", "7"}},
         0, 5,
         {{"F", "a", "b", "9"}, {"G", "a", "b", "7"}},
         {0, 0}},
        {"one field: a text",
         {{"b"}},
         0, 5,
         {{"b"}},
         {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PastedRow> r = pastedQuestionRows(c.rows, c.firstColumn, c.columns).rows;
        ASSERT_EQ(r.size(), c.texts.size());
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].texts, c.texts[i]) << i;
            EXPECT_EQ(r[i].rightAnswer, c.right[i]) << i;
        }
    }
}

// The grid grows to hold the texts without the key column, and the key is judged against the
// widened grid: "e" would name nothing among four answers, but gives 5 once there are five.
TEST(PastedCells, MoreAnswersThanTheGridHasWidenTheGrid)
{
    struct Case {
        const char *name;
        Rows rows;
        int firstColumn;
        int columns;
        int widenedTo; // the grid's columns after the paste
        // Counts non-empty texts that found no column, summed over the rows of the block.
        int dropped;
        std::vector<int> textCounts;
        std::vector<int> right;
    };
    // The width needed is the first column plus the texts: from column 3, four texts end in column
    // 6, so the grid gets 7 columns. At the limit of 27 columns, the question and a to z, the row
    // with 28 answers loses two texts, and its empty cell is not counted. Pasted at column 25, "x"
    // and "y" fit and "z" is dropped in both rows, which makes 2.
    const Case cases[] = {
        {"five answers and a key into four answer columns: e is answer e",
         {{"F", "1", "2", "3", "4", "5", "e"}, {"G", "1", "2", "3", "4", "5", "b"}},
         0, 5, 6, 0, {6, 6}, {5, 2}},
        {"the key of a widened grid by number",
         {{"F", "1", "2", "3", "4", "5", "6", "6"}, {"G", "1", "2", "", "", "", "", "1"}},
         0, 5, 7, 0, {7, 7}, {6, 1}},
        {"plain texts widen too",
         {{"F", "1", "2", "3", "4", "5"}, {"G", "x", "y", "", "", ""}},
         0, 5, 6, 0, {6, 6}, {0, 0}},
        {"pasted into answer c: the block ends in column 6",
         {{"x", "y", "z", "w", "d"}},
         3, 5, 7, 0, {4}, {4}},
        {"a wider grid keeps its width",
         {{"F", "1", "2", "b"}},
         0, 8, 8, 0, {3}, {2}},
        {"at most a to z: the texts beyond are dropped and counted, empty ones not",
         {{"F", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
           "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "", "z"}},
         0, 5, 27, 2, {27}, {26}},
        {"pasted into answer y: y and z fit",
         {{"x", "y", "z", "y"}, {"x", "y", "z", "z"}},
         25, 5, 27, 2, {2, 2}, {25, 26}},
        {"a grid wider than z by an import: the paste may fill it",
         {{"F", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
           "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "28"}},
         0, 31, 31, 1, {31}, {28}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PastedBlock block = pastedQuestionRows(c.rows, c.firstColumn, c.columns);
        EXPECT_EQ(block.columnCount, c.widenedTo);
        EXPECT_EQ(block.droppedTexts, c.dropped);
        // A grid that is already wider than the paste limit keeps its own width as the limit: 31
        // columns allow 30 answers.
        EXPECT_EQ(block.maxAnswers, std::max(c.columns - 1, MaxPastedAnswers));
        ASSERT_EQ(block.rows.size(), c.textCounts.size());
        for (size_t i = 0; i < block.rows.size(); ++i) {
            EXPECT_EQ(block.rows[i].texts.size(), c.textCounts[i]) << i;
            // The kept texts must be the leading cells of the pasted row, unchanged, so dropping
            // may happen at the end alone.
            EXPECT_EQ(block.rows[i].texts, c.rows[int(i)].mid(0, c.textCounts[i])) << i;
            EXPECT_EQ(block.rows[i].rightAnswer, c.right[i]) << i;
        }
    }
}

// The second argument lists the rows without a right answer, and its size gives the count in the
// sentence.
TEST(PastedCells, SummaryCountsRowsAndNamesThoseWithoutRightAnswer)
{
    EXPECT_EQ(pasteSummary(3, {}), QStringLiteral("3 Zeilen eingefügt, jede mit richtiger Antwort."));
    // The row numbers appear as passed in, without an offset, and a line break follows because the
    // hint about the key column comes after them.
    const QString two = pasteSummary(500, {4, 9});
    EXPECT_TRUE(two.startsWith(QStringLiteral("500 Zeilen eingefügt, davon 2 ohne richtige Antwort: Zeile 4, 9.\n")))
        << two.toStdString();
    std::vector<int> many(500);
    for (int i = 0; i < 500; ++i)
        many[size_t(i)] = i + 1;
    // A long list is cut after 20 numbers and the remainder is counted: 500 - 20 = 480.
    const QString all = pasteSummary(500, many);
    EXPECT_TRUE(all.contains(QStringLiteral("davon 500 ohne richtige Antwort: Zeile 1, 2,")));
    EXPECT_TRUE(all.contains(QStringLiteral(", 20 und 480 weitere.")));

    // A widened grid and texts that found no column are said.
    EXPECT_EQ(pasteSummary(2, {}, 5), QStringLiteral("2 Zeilen eingefügt, jede mit richtiger Antwort.\n"
                                                     "Die Tabelle hat dafür jetzt 5 Antwortspalten, bis Antwort e)."));
    // After the counts come the answers of the widened grid, the dropped texts and the limit. The
    // third argument counts answers, not columns, so 26 reads as "bis Antwort z)". The hint about
    // the last column stands at the end.
    EXPECT_EQ(pasteSummary(1, {1}, 26, 3, 26),
              QStringLiteral("1 Zeile eingefügt, davon 1 ohne richtige Antwort: Zeile 1.\n"
                             "Die Tabelle hat dafür jetzt 26 Antwortspalten, bis Antwort z).\n"
                             "3 Texte jenseits der letzten Antwortspalte wurden nicht eingefügt (höchstens 26 Antworten "
                             "je Frage).\n"
                             "Die richtige Antwort steht in der letzten Spalte, als Buchstabe (a, b, …) oder Zahl (1, 2, …)."));
    // Zero widened answers leave out that sentence, one dropped text takes the singular, and the
    // limit is the number passed in. With no row lacking an answer, the hint is left out too.
    EXPECT_TRUE(pasteSummary(3, {}, 0, 1, 30).endsWith(
        QStringLiteral("\n1 Text jenseits der letzten Antwortspalte wurde nicht eingefügt (höchstens 30 Antworten je Frage).")));
}
