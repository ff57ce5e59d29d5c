// Grid -> export -> import gives the same questions, for every format; what a
// format cannot hold is left out and named; imported rows follow the grid's rules.
#include "exchange/HtmlFragment.h"
#include "exchange/ImportText.h"
#include "exchange/QuestionExchange.h"

#include <gtest/gtest.h>

using namespace velbo;

namespace {

// Sends questions through exportQuestions() and back through importQuestions() and expects them
// unchanged, apart from the markup that plain-text formats cannot carry. Questions start as plain
// values, get a grid row from inGrid(), become the bytes of one format and are compared with what
// cameBack() predicts. Further tests cover the edges of that path: questions a format has to
// refuse, the exact bytes of a CSV file, the change between grid and questions, and the reduction
// of HTML to text.
ExchangeQuestion q(const QString &text, const QStringList &answers, int right)
{
    // right is the zero-based index of the right answer, or -1 for none; the fields not named here
    // keep their defaults.
    return {text, answers, right};
}

// Texts that trip up one format or another.
std::vector<ExchangeQuestion> awkwardQuestions()
{
    // Each question has a right answer, so Aiken can take them all. The last one has answers that
    // look like entries of the CSV column for the right answer: the right one, "B", has index 2
    // and so the letter C.
    return {
        q(QStringLiteral("Wie heißt „die Größte“ der Städte: Köln, München oder Düsseldorf?"),
          {QStringLiteral("Köln"), QStringLiteral("München"), QStringLiteral("Düsseldorf")}, 1),
        q(QStringLiteral("Was ergibt {a} = ~b # c : d; e?"),
          {QStringLiteral("~x"), QStringLiteral("=y"), QStringLiteral("#z"), QStringLiteral("{w}"),
           QStringLiteral("a:b;c"), QStringLiteral("\"zitiert\" und 'so'")},
          4),
        q(QStringLiteral("A. Lincoln oder B) Washington?"), {QStringLiteral("ANSWER: A"), QStringLiteral("B) nein")}, 0),
        q(QStringLiteral("// kein Kommentar [html] \\n kein Umbruch \\"), {QStringLiteral("a\\"), QStringLiteral("\\b")}, 1),
        q(QStringLiteral("<b>Fett</b> &amp; Entität &lt; und 3 &lt; 5 & 7 > 2"), {QStringLiteral("<b>x</b>"), QStringLiteral("&quot;")}, 0),
        q(QStringLiteral("[Klammer] am Anfang"), {QStringLiteral("[html]x"), QStringLiteral("[plain]<i>y</i>"), QStringLiteral("[z]")}, 2),
        q(QStringLiteral("Frage,mit;Trennern und \"Anführung\""), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("B")}, 2),
    };
}

// Rows are numbered from 1 because row 0 of the grid holds the headings.
std::vector<GridQuestion> inGrid(const std::vector<ExchangeQuestion> &questions)
{
    std::vector<GridQuestion> out;
    for (size_t i = 0; i < questions.size(); ++i)
        out.push_back({int(i) + 1, questions[i]});
    return out;
}

// Texts are HTML fragments. GIFT and Moodle XML carry them as they are;
// Aiken and CSV carry plain text, so a text comes back as the literal text it
// showed (markup gone, "<" escaped).
ExchangeQuestion cameBack(const ExchangeQuestion &sent, ExchangeFormat format)
{
    if (format == ExchangeFormat::Gift || format == ExchangeFormat::MoodleXml)
        return sent;
    // Only the texts change; the index of the right answer stays valid because no answer is added,
    // dropped or moved.
    ExchangeQuestion out = sent;
    // The first step takes the markup away, the second turns the plain text into a fragment again:
    // "<b>x</b>" comes back as "x".
    out.text = plainTextFragment(fragmentText(sent.text));
    for (QString &a : out.answers)
        a = plainTextFragment(fragmentText(a));
    return out;
}

class ExchangeRoundTrip : public ::testing::TestWithParam<ExchangeFormat> {};

} // namespace

TEST_P(ExchangeRoundTrip, ExportedQuestionsComeBackTheSame)
{
    const ExchangeFormat format = GetParam();
    std::vector<ExchangeQuestion> questions = awkwardQuestions();
    if (format != ExchangeFormat::Aiken) // Aiken needs a right answer
        questions.push_back(q(QStringLiteral("Ohne Markierung?"), {QStringLiteral("ja"), QStringLiteral("nein")}, -1));
    // The title carries a colon and braces, which have a meaning in GIFT, so it must not disturb
    // the questions after it.
    const ExportResult exported = exportQuestions(inGrid(questions), QStringLiteral("Quiz: {Titel}"), format);
    EXPECT_TRUE(exported.leftOut.empty());
    EXPECT_EQ(exported.written, int(questions.size()));
    const ImportResult back = importQuestions(exported.bytes);
    // The importer gets nothing but the bytes, so the awkward texts must not make one format look
    // like another.
    EXPECT_EQ(back.format, format);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(back.skipped.empty()) << skippedItemText(back.skipped.front()).toStdString();
    // Fatal, because the loop below indexes back.questions by the number of questions sent.
    ASSERT_EQ(back.questions.size(), questions.size()) << exported.bytes.toStdString();
    for (size_t i = 0; i < questions.size(); ++i)
        EXPECT_EQ(back.questions[i], cameBack(questions[i], format)) << i << "\n" << exported.bytes.toStdString();
}

// The last argument names the tests after their format. googletest wants such names unique and
// made of letters, digits and underscores, so formatKey() must keep to that.
INSTANTIATE_TEST_SUITE_P(EveryFormat, ExchangeRoundTrip,
                         ::testing::Values(ExchangeFormat::Gift, ExchangeFormat::Aiken, ExchangeFormat::MoodleXml,
                                           ExchangeFormat::Csv),
                         [](const auto &param) { return formatKey(param.param).toStdString(); });

TEST(ExchangeExport, QuestionsAFormatCannotHoldAreLeftOutAndNamed)
{
    // The row numbers have gaps (no 4), so a result that gave the position in the list instead of
    // the grid row would be noticed. Row 2 is the one that every format accepts.
    const std::vector<GridQuestion> grid{
        {2, q(QStringLiteral("Gut?"), {QStringLiteral("ja"), QStringLiteral("nein")}, 0)},
        {3, q(QStringLiteral("Ohne Markierung?"), {QStringLiteral("ja"), QStringLiteral("nein")}, -1)},
        {5, q(QStringLiteral("Nur eine?"), {QStringLiteral("ja")}, 0)},
        {6, q(QString(), {QStringLiteral("a"), QStringLiteral("b")}, 0)},
        {7, q(QStringLiteral("Pfeil?"), {QStringLiteral("a -> b"), QStringLiteral("c")}, 0)},
        {8, q(QStringLiteral("Gewicht?"), {QStringLiteral("%50% halb"), QStringLiteral("c")}, 0)},
    };
    // One answer (5) and no question text (6) are refused everywhere. Aiken also refuses row 3,
    // having no way to write a question without a right answer. GIFT refuses 7 and 8, where "->"
    // would read as a matching pair and "%50%" as a weight.
    const struct {
        ExchangeFormat format;
        std::vector<int> leftOutRows;
    } cases[] = {
        {ExchangeFormat::Aiken, {3, 5, 6}},
        {ExchangeFormat::Gift, {5, 6, 7, 8}},
        {ExchangeFormat::MoodleXml, {5, 6}},
        {ExchangeFormat::Csv, {5, 6}},
    };
    for (const auto &c : cases) {
        const ExportResult r = exportQuestions(grid, QString(), c.format);
        std::vector<int> rows;
        for (const LeftOutQuestion &l : r.leftOut)
            rows.push_back(l.row);
        EXPECT_EQ(rows, c.leftOutRows) << formatKey(c.format).toStdString();
        // Written and left out must add up to the grid: with six questions, Aiken writes 3, GIFT 2
        // and the other two 4 each.
        EXPECT_EQ(r.written, int(grid.size() - rows.size()));
        // Reading the file again shows that what was written is also accepted, not just counted.
        EXPECT_EQ(importQuestions(r.bytes).questions.size(), grid.size() - rows.size());
    }
    const ExportResult aiken = exportQuestions(grid, QString(), ExchangeFormat::Aiken);
    // Entries follow the grid's order, 3, 5, 6 for Aiken, so index 0 is row 3 and index 2 is row
    // 6.
    EXPECT_EQ(leftOutText(aiken.leftOut[0]), QStringLiteral("Zeile 3 („Ohne Markierung?“): keine richtige Antwort markiert"));
    EXPECT_EQ(leftOutText(aiken.leftOut[2]), QStringLiteral("Zeile 6: kein Fragetext"));
}

TEST(ExchangeExport, CsvIsForGermanSpreadsheets)
{
    const ExportResult r = exportQuestions(
        inGrid({q(QStringLiteral("Größe?"), {QStringLiteral("a;b"), QStringLiteral("c"), QStringLiteral("d"),
                                             QStringLiteral("e"), QStringLiteral("f")}, 4)}),
        QString(), ExchangeFormat::Csv);
    // The literals are split because a hex escape takes in every hex digit after it: the F of
    // "Frage" and the e of "Größe" would become part of it. "a;b" is quoted as it contains the
    // separator, and index 4 turns into the letter E.
    EXPECT_EQ(r.bytes, QByteArray("\xEF\xBB\xBF" "Frage;Antwort A;Antwort B;Antwort C;Antwort D;Antwort E;Richtig\r\n"
                                  "Gr\xC3\xB6\xC3\x9F" "e?;\"a;b\";c;d;e;f;E\r\n"));
}

TEST(ExchangeGrid, GridRowsBecomeQuestionsAndImportsFollowTheGridRules)
{
    QuestionTable t;
    // The heading row and rows 1 to 4. Cells are addressed by column first, then row; column 0
    // holds the question and the answers start at column 1.
    t.setRowCount(5);
    t.setCellText(0, 1, QStringLiteral("Erste?"));
    t.setCellText(1, 1, QStringLiteral("a"));
    t.setCellText(3, 1, QStringLiteral("c")); // a gap before it: the mark follows its answer
    t.addCheckBox(1, 1, false);
    t.addCheckBox(3, 1, true);
    // An answer without question text still counts as a question, so that its row can be reported
    // later instead of vanishing.
    t.setCellText(2, 3, QStringLiteral("nur Antwort"));
    const std::vector<GridQuestion> grid = questionsOfTable(t);
    // Row 1 has answers in columns 1 and 3. The empty column 2 closes up, so the mark in column 3
    // becomes index 1.
    ASSERT_EQ(grid.size(), 2u); // empty rows 2 and 4 are no questions
    EXPECT_EQ(grid[0].row, 1);
    EXPECT_EQ(grid[0].question, q(QStringLiteral("Erste?"), {QStringLiteral("a"), QStringLiteral("c")}, 1));
    EXPECT_EQ(grid[1].row, 3);
    EXPECT_EQ(grid[1].question.text, QString());

    // Appending drops the empty rows at the end and widens for six answers.
    appendToTable(t, {q(QStringLiteral("Neu?"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                                 QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}, 5)});
    // The count stays at 5: empty row 4 is dropped and the new question takes its place. Empty row
    // 2 remains, as it is not at the end.
    EXPECT_EQ(t.rowCount(), 5);
    EXPECT_EQ(t.columnCount(), 7);
    EXPECT_EQ(t.cellText(0, 4), QStringLiteral("Neu?"));
    // Index 5 of the right answer lies in column 6, one further because of the question column.
    for (int col = 1; col <= 6; ++col) {
        EXPECT_TRUE(t.isCheckBox(col, 4));
        EXPECT_EQ(t.isChecked(col, 4), col == 6);
    }
    EXPECT_FALSE(t.isCheckBox(0, 4));

    // Replacing: the questions alone; an empty list leaves one empty row.
    const QuestionTable replaced = tableOf({q(QStringLiteral("Nur?"), {QStringLiteral("x"), QStringLiteral("y")}, -1)});
    EXPECT_EQ(replaced.rowCount(), 2);
    // Two answers still give five columns, the question and four answers, so a new grid is not
    // narrower than that.
    EXPECT_EQ(replaced.columnCount(), 5);
    EXPECT_EQ(replaced.cellText(0, 0), QStringLiteral("Frage"));
    EXPECT_FALSE(replaced.isChecked(1, 1) || replaced.isChecked(2, 1));
    EXPECT_EQ(tableOf({}).rowCount(), 2);
}

TEST(ExchangeText, HtmlBecomesPlainText)
{
    // The end of a paragraph and <br/> each give a space, while </b> gives none inside a word. A
    // space followed by &nbsp; shrinks to one. What names no character stays as written: an
    // unknown entity, code 0, and D800, which is half of a surrogate pair.
    const std::pair<const char *, const char *> cases[] = {
        {"<p>Eins</p><p>Zwei<br/>Drei</p>", "Eins Zwei Drei"},
        {"<b>fett</b>er Text", "fetter Text"},
        {"K&ouml;ln &amp; M&#252;nchen &#x2013; &nbsp;Gro&szlig;", "Köln & München – Groß"},
        {"5 < 7 und &unbekannt; &#0; &#xD800;", "5 < 7 und &unbekannt; &#0; &#xD800;"},
    };
    for (const auto &[html, text] : cases)
        EXPECT_EQ(htmlToText(QString::fromUtf8(html)), QString::fromUtf8(text)) << html;
}
