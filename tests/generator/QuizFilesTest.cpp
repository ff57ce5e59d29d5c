/*
 * Pins the text of the generated quiz pages, the result script, the page shells and the style
 * sheet, line by line. The writers are run into an in-memory LineList, whose lines are converted
 * to std::string and compared with literals. Separate checks write the same content to a temporary
 * directory and compare bytes, because a line may hold its own carriage return before the file's
 * line ending is added. Shared records run through both the form and the scoring, so that the
 * letter a radio button sends can be held against the letter the PHP code compares.
 */
#include "generator/QuizFiles.h"

#include "GenTestHelpers.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace velbo;
using gentest::asStrings;
using gentest::contains;
using gentest::rec;
using gentest::recWithAnswers;

namespace {

// Runs the writer into memory, so no file is touched. Carriage returns that belong to a line stay
// visible at its end, while the line ending a file gets is not part of these strings.
std::vector<std::string> quizLines(const QString &title, const QuestionRecords &records)
{
    LineList out;
    writeQuizInc(out, title, records);
    return asStrings(out.lines);
}

// Passes the number of records as the question count, so count and records agree here. The test
// for a count larger than the records has to call writeResultInc itself.
std::vector<std::string> resultLines(const QuestionRecords &records)
{
    LineList out;
    writeResultInc(out, records.size(), records);
    return asStrings(out.lines);
}

// Three questions: one with a right answer, one with umlauts, quotes and
// HTML, one without answers and without a mark.
QuestionRecords smallQuiz()
{
    // The second argument is the right answer, counted from 1: 2 selects "Paris" and gives the
    // letter b. 0 means that no answer is right, and the letter then comes out as 96 + 0, the
    // backtick.
    return {
        rec("Hauptstadt von Frankreich?", 2, {"Berlin", "Paris", "Rom"}),
        rec("Was heißt \"Straße\"?", 1, {"Straße", "<b>Weg</b>"}),
        rec("Ohne Antworten", 0, {}),
    };
}

} // namespace

// Compares the complete list, so an extra, lost or reordered line fails as well. The third
// question has no answers, so its heading is followed directly by the closing lines of the form.
TEST(QuizInc, SmallQuizGivesEveryLine)
{
    // The carriage return after each closing div is part of the line itself. Umlauts and the sharp
    // s become named references, while quotes and the b tag pass through unchanged.
    const std::vector<std::string> expected = {
        "<h1>Hauptst&auml;dte</h1>",
        "<form action=\"result.php\" method=\"post\" id=\"velbo\">",
        " <hr>",
        "   <h3>1. Hauptstadt von Frankreich?</h3>",
        "   <div>",
        "      <input type=\"radio\" name=\"question1\" id=\"question1_a\" value=\"a\" />",
        "      <label for=\"question1_a\">a) Berlin </label>",
        "   </div>\r",
        "   <div>",
        "      <input type=\"radio\" name=\"question1\" id=\"question1_b\" value=\"b\" />",
        "      <label for=\"question1_b\">b) Paris </label>",
        "   </div>\r",
        "   <div>",
        "      <input type=\"radio\" name=\"question1\" id=\"question1_c\" value=\"c\" />",
        "      <label for=\"question1_c\">c) Rom </label>",
        "   </div>\r",
        " <hr>",
        "   <h3>2. Was hei&szlig;t \"Stra&szlig;e\"?</h3>",
        "   <div>",
        "      <input type=\"radio\" name=\"question2\" id=\"question2_a\" value=\"a\" />",
        "      <label for=\"question2_a\">a) Stra&szlig;e </label>",
        "   </div>\r",
        "   <div>",
        "      <input type=\"radio\" name=\"question2\" id=\"question2_b\" value=\"b\" />",
        "      <label for=\"question2_b\">b) <b>Weg</b> </label>",
        "   </div>\r",
        " <hr>",
        "   <h3>3. Ohne Antworten</h3>",
        "<br><br>",
        "<input type=\"submit\" value=\"Absenden\">",
        "</form>",
    };
    EXPECT_EQ(quizLines(QString::fromUtf8("Hauptstädte"), smallQuiz()), expected);
}

// Follows the script's order: fetch each posted value, count the matches, then show either the
// request to answer everything or the score. An unanswered question gets 'na' and sets $notall,
// which suppresses the score.
TEST(ResultInc, SmallQuizGivesEveryLine)
{
    // Texts inside the echo strings need a second escaping on top of the HTML one: the quotes
    // around "Straße" carry a backslash here, but none in quiz.inc.
    const std::vector<std::string> expected = {
        "<?php",
        "$notall=false;\r",
        "  if (!empty($_POST['question1']))",
        "    $result_q1 = $_POST['question1'];",
        "  else { $result_q1 = 'na'; $notall=true; }",
        "  if (!empty($_POST['question2']))",
        "    $result_q2 = $_POST['question2'];",
        "  else { $result_q2 = 'na'; $notall=true; }",
        "  if (!empty($_POST['question3']))",
        "    $result_q3 = $_POST['question3'];",
        "  else { $result_q3 = 'na'; $notall=true; }",
        "\r  $solved = 0;\r",
        "  if ($result_q1 == \"b\") { $solved++; }",
        "  if ($result_q2 == \"a\") { $solved++; }",
        "  if ($result_q3 == \"`\") { $solved++; }",
        "\r",
        "  if ($notall) {",
        "    echo \"Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des Browsers, um "
        "weiterzumachen!\"; }",
        "  else { echo \"<center>$solved von 3 Fragen richtig beantwortet</center>\r\";",
        "  echo \"        <br><br><div id='velbo'>\r\";",
        "  echo \"        <h1>Richtige Antworten:</h1>\r\";",
        "  echo \"        <h3>1. Hauptstadt von Frankreich?</h3>\r\";",
        "  echo \"        <div id='erg'>Paris</div>\r\";",
        "  echo \"        <h3>2. Was hei&szlig;t \\\"Stra&szlig;e\\\"?</h3>\r\";",
        "  echo \"        <div id='erg'>Stra&szlig;e</div>\r\";",
        "  echo \"        <h3>3. Ohne Antworten</h3>\r\";",
        "  echo \"        <div id='erg'>(keine richtige Antwort festgelegt)</div>\r\";",
        "   }",
        "?>",
    };
    EXPECT_EQ(resultLines(smallQuiz()), expected);
}

// Checks what reaches the disk. A line that ends in its own carriage return is followed by the
// file's CR LF, so it ends in CR CR LF.
TEST(QuizFilesBytes, FilesOnDiskHaveTheOutputForm)
{
    testsupport::TempDir dir;
    const QuestionRecords records = smallQuiz();
    writeQuizInc(dir.withSlash(), QStringLiteral("T"), records);
    writeResultInc(dir.withSlash(), records.size(), records);

    const QByteArray quiz = testsupport::readBytes(dir.file(QStringLiteral("quiz.inc")));
    LineList quizList;
    writeQuizInc(quizList, QStringLiteral("T"), records);
    // This only shows that the file and the in-memory lines agree through outputFileBytes. The
    // literal byte checks below would also notice a change in outputFileBytes itself.
    EXPECT_EQ(quiz, outputFileBytes(quizList.lines));
    EXPECT_TRUE(quiz.contains("c) Rom </label>\r\n   </div>\r\r\n <hr>\r\n"));

    const QByteArray result = testsupport::readBytes(dir.file(QStringLiteral("result.inc")));
    EXPECT_TRUE(result.startsWith("<?php\r\n$notall=false;\r\r\n"));
    // The $solved line starts with a carriage return and ends with one, so it stands between the
    // previous CR LF and its own CR CR LF.
    EXPECT_TRUE(result.contains("\r\n\r  $solved = 0;\r\r\n"));
    // A line that consists of a single carriage return becomes CR CR LF between the last scoring
    // line and the $notall check.
    EXPECT_TRUE(result.contains("{ $solved++; }\r\n\r\r\n  if ($notall) {\r\n"));
    EXPECT_TRUE(result.endsWith("   }\r\n?>\r\n"));
}

// One record per case; each listed line must stand in the file.
struct EdgeCase {
    // Also becomes the suffix of the test's name, so it must be unique in the list and use only
    // characters GoogleTest accepts in names, that is letters and digits.
    const char *name;
    QuestionRec record;
    std::vector<std::string> inQuiz;
    std::vector<std::string> inResult;
};

// GoogleTest finds this overload by the argument's type and uses it in messages. Without it a
// failing case would be shown as a dump of the struct's bytes.
void PrintTo(const EdgeCase &c, std::ostream *os)
{
    *os << c.name;
}

class QuizFileEdges : public ::testing::TestWithParam<EdgeCase> {};

// Looks for single lines instead of comparing whole files, so a case needs to list just the lines
// it is about. The ASCII check at the end still covers every line of both files.
TEST_P(QuizFileEdges, LinesStandInTheFiles)
{
    // Each case is a quiz of one record, which is why the expected lines speak of question1 and
    // $result_q1.
    const EdgeCase &c = GetParam();
    const QuestionRecords records{c.record};
    const std::vector<std::string> quiz = quizLines(QStringLiteral("Titel"), records);
    const std::vector<std::string> result = resultLines(records);
    for (const std::string &line : c.inQuiz)
        EXPECT_TRUE(contains(quiz, line)) << "quiz.inc lacks: " << line;
    for (const std::string &line : c.inResult)
        EXPECT_TRUE(contains(result, line)) << "result.inc lacks: " << line;
    // The cast matters where char is signed: a byte such as 0xC3 would then be negative and pass
    // the comparison with 0x7F.
    for (const auto *lines : {&quiz, &result})
        for (const std::string &line : *lines)
            for (const char ch : line)
                EXPECT_LE(static_cast<unsigned char>(ch), 0x7F) << "not ASCII: " << line;
}

// Right number 5 with three answers gives the letter e, 96 + 5, which no radio button offers, and
// the answer list shows the placeholder text. Among the letters, ü and Ö get named references,
// while é, ï and the euro sign get numeric ones. In the PHP strings, backslash, double quote and
// dollar sign each gain a backslash, and an opening PHP tag becomes &lt;? in both files.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuizFileEdges,
    ::testing::Values(
        EdgeCase{"NoAnswers",
                 rec("Leer", 0, {}),
                 {" <hr>", "   <h3>1. Leer</h3>"},
                 {"  if ($result_q1 == \"`\") { $solved++; }",
                  "  echo \"        <div id='erg'>(keine richtige Antwort festgelegt)</div>\r\";"}},
        EdgeCase{"RightNumberBeyondTheAnswers",
                 rec("Zu weit", 5, {"x", "y", "z"}),
                 {"      <label for=\"question1_c\">c) z </label>"},
                 {"  if ($result_q1 == \"e\") { $solved++; }",
                  "  echo \"        <div id='erg'>(keine richtige Antwort festgelegt)</div>\r\";"}},
        EdgeCase{"FourthAnswerRight",
                 rec("Vier", 4, {"a1", "b1", "c1", "d1"}),
                 {"      <input type=\"radio\" name=\"question1\" id=\"question1_d\" value=\"d\" />"},
                 {"  if ($result_q1 == \"d\") { $solved++; }", "  echo \"        <div id='erg'>d1</div>\r\";"}},
        EdgeCase{"NonLatinLettersAsReferences",
                 rec("Café für 5 €", 1, {"Ölsardine", "naïve"}),
                 {"   <h3>1. Caf&#233; f&uuml;r 5 &#8364;</h3>", "      <label for=\"question1_b\">b) na&#239;ve </label>"},
                 {"  echo \"        <h3>1. Caf&#233; f&uuml;r 5 &#8364;</h3>\r\";",
                  "  echo \"        <div id='erg'>&Ouml;lsardine</div>\r\";"}},
        EdgeCase{"PhpTagsInTextAreShownNotRun",
                 rec("<?php echo 'x'; ?> oder <b>fett</b>", 1, {"<?= $geheim ?>"}),
                 {"   <h3>1. &lt;?php echo 'x'; ?> oder <b>fett</b></h3>",
                  "      <label for=\"question1_a\">a) &lt;?= $geheim ?> </label>"},
                 {"  echo \"        <h3>1. &lt;?php echo 'x'; ?> oder <b>fett</b></h3>\r\";",
                  "  echo \"        <div id='erg'>&lt;?= \\$geheim ?></div>\r\";"}},
        EdgeCase{"PhpStringSpecialsEscaped",
                 rec(R"(Pfad C:\temp\ "neu" $x)", 1, {R"(\"; system('ls'); $a=")"}),
                 {R"(   <h3>1. Pfad C:\temp\ "neu" $x</h3>)"},
                 {"  echo \"        <h3>1. Pfad C:\\\\temp\\\\ \\\"neu\\\" \\$x</h3>\r\";",
                  "  echo \"        <div id='erg'>\\\\\\\"; system('ls'); \\$a=\\\"</div>\r\";"}}),
    [](const ::testing::TestParamInfo<EdgeCase> &p) { return std::string(p.param.name); });

// A null title still yields the heading line, just with nothing in it. Twelve questions take the
// number to two digits, which must appear alike in the name, the id and the label.
TEST(QuizInc, EmptyTitleAndTwelfthQuestion)
{
    QuestionRecords records;
    // The arguments are the question text, the right answer and the number of answers; the answers
    // are named "Antwort 1" to "Antwort 3".
    for (int i = 1; i <= 12; ++i)
        records.push_back(recWithAnswers("F", 1, 3));
    const std::vector<std::string> quiz = quizLines(QString(), records);
    EXPECT_EQ(quiz.front(), "<h1></h1>");
    EXPECT_TRUE(contains(quiz, "      <input type=\"radio\" name=\"question12\" id=\"question12_c\" value=\"c\" />"));
    EXPECT_TRUE(contains(quiz, "      <label for=\"question12_c\">c) Antwort 3 </label>"));
}

// The emoji lies outside the 16-bit range and is held in a QString as two surrogates. It must
// become the one reference &#128512; and not one reference per half.
TEST(QuizInc, TitleIsEscapedLikeOtherTexts)
{
    const std::vector<std::string> quiz = quizLines(QString::fromUtf8("Größe <?php ∑ 😀"), {rec("F", 0, {})});
    EXPECT_EQ(quiz.front(), "<h1>Gr&ouml;&szlig;e &lt;?php &#8721; &#128512;</h1>");
}

// The same letter is written in two notations: as HTML in the form and as a PHP string in the
// script. Scoring works only if the value the browser sends back has the same bytes as the PHP
// string.
TEST(AnswerLetters, LettersBeyondZStayMatchingBetweenBothFiles)
{
    // 200 answers: letters run past "z" into "{", "|", ..., the C1 range and beyond.
    struct Case {
        // Counted from 1, so the letter's code is 96 plus this number: 26 gives 122, the z, and
        // 200 gives 296.
        int rightAnswer;
        std::string quizLetter;   // in "quiz.inc"
        // From code 127 on these are the UTF-8 bytes as PHP hex escapes: 296 is 0x128 and becomes
        // C4 A8.
        std::string resultLetter; // in the PHP string of "result.inc"
    };
    const Case cases[] = {
        {26, "z", "z"},
        {27, "{", "{"},
        {31, "&#127;", "\\x7F"},
        {32, "&#8364;", "\\xE2\\x82\\xAC"}, // code 128: a browser reads &#128; as the euro sign
        {33, "&#129;", "\\xC2\\x81"},
        {64, "&#160;", "\\xC2\\xA0"},
        {200, "&#296;", "\\xC4\\xA8"},
        {255, "&#351;", "\\xC5\\x9F"},
    };
    for (const Case &c : cases) {
        // All rows use 255 answers, the highest right number in the table, so the right answer
        // exists in each row.
        const QuestionRecords records{recWithAnswers("Viele", c.rightAnswer, 255)};
        const std::vector<std::string> quiz = quizLines(QStringLiteral("T"), records);
        const std::vector<std::string> result = resultLines(records);
        // The letter goes into the id in its HTML notation too, and the label's for attribute has
        // to repeat it exactly.
        const std::string id = "question1_" + c.quizLetter;
        EXPECT_TRUE(contains(quiz, "      <input type=\"radio\" name=\"question1\" id=\"" + id + "\" value=\""
                                       + c.quizLetter + "\" />"))
            << c.rightAnswer;
        EXPECT_TRUE(contains(quiz, "      <label for=\"" + id + "\">" + c.quizLetter + ") Antwort "
                                       + std::to_string(c.rightAnswer) + " </label>"))
            << c.rightAnswer;
        EXPECT_TRUE(contains(result, "  if ($result_q1 == \"" + c.resultLetter + "\") { $solved++; }"))
            << c.rightAnswer;
        EXPECT_TRUE(contains(result, "  echo \"        <div id='erg'>Antwort " + std::to_string(c.rightAnswer)
                                         + "</div>\r\";"))
            << c.rightAnswer;
    }
}

// 0x80 maps to the euro sign, as browsers read that reference, while 0x81 stays itself. A
// surrogate and a number above 0x10FFFF are not characters, so both give the replacement character
// U+FFFD.
TEST(AnswerLetters, CodesWithoutACharacterOfTheirOwn)
{
    EXPECT_EQ(answerLetter(97), U'a');
    EXPECT_EQ(answerLetter(0x80), U'€');
    EXPECT_EQ(answerLetter(0x81), char32_t(0x81));
    EXPECT_EQ(answerLetter(0xD800), char32_t(0xFFFD));
    EXPECT_EQ(answerLetter(0x110000), char32_t(0xFFFD));
}

// A 16-bit counter would turn 70000 into 4464 and 65536 into 0, so the numbers on both sides of
// the limit are looked up by name.
TEST(ResultInc, QuestionNumbersDoNotWrapAt65536)
{
    QuestionRecords records(70000, rec("F", 1, {"A"}));
    const std::vector<std::string> result = resultLines(records);
    EXPECT_TRUE(contains(result, "  if (!empty($_POST['question70000']))"));
    EXPECT_TRUE(contains(result, "  if ($result_q65536 == \"a\") { $solved++; }"));
    EXPECT_TRUE(contains(result, "  if ($result_q70000 == \"a\") { $solved++; }"));
    EXPECT_TRUE(contains(result, "  else { echo \"<center>$solved von 70000 Fragen richtig beantwortet</center>\r\";"));
    EXPECT_TRUE(contains(result, "  echo \"        <h3>70000. F</h3>\r\";"));
    // In order: 2 opening lines, 3 per question to fetch the value, 1 for $solved, 1 per question
    // to score, 6 up to the answer heading, 2 per question for the answers and 2 closing lines.
    // With three questions the same sum gives 29.
    EXPECT_EQ(result.size(), size_t(2 + 3 * 70000 + 1 + 70000 + 6 + 2 * 70000 + 2));

    const std::vector<std::string> quiz = quizLines(QStringLiteral("T"), records);
    EXPECT_TRUE(contains(quiz, "   <h3>70000. F</h3>"));
}

// The count is larger than the single record. Question 2 is then scored like a question without a
// right answer, with the backtick as its letter, and the total still shows the count passed in.
TEST(ResultInc, CountBeyondTheRecordsNeverReadsOutside)
{
    const QuestionRecords records{rec("F", 1, {"A"})};
    LineList out;
    writeResultInc(out, 2, records);
    const std::vector<std::string> result = asStrings(out.lines);
    EXPECT_TRUE(contains(result, "  if ($result_q2 == \"`\") { $solved++; }"));
    EXPECT_TRUE(contains(result, "  else { echo \"<center>$solved von 2 Fragen richtig beantwortet</center>\r\";"));
}

TEST(PageShells, ResultAndQuizPhpGiveEveryLine)
{
    const std::vector<std::string> result = {
        "<!-- Erstellt mit dem Velbo-Generator V1.00 -->",
        "<!DOCTYPE html>",
        "<html>",
        "<head>",
        "  <meta charset=UTF-8\" />",
        "  <link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\" />",
        "  <title>Multiple-Choice-Test mit PHP</title>",
        "</head>",
        "<body>",
        "  <div id=\"breite\">",
        "   <h1>Quiz-Ergebnis</h1>",
        "   <div id=\"^velbo\">",
        "     <?php",
        "       include 'result.inc';",
        "     ?>",
        "  </div>",
        "</body>",
        "</html>",
    };
    std::vector<std::string> quiz = result;
    // Takes out the heading and the inner div at indexes 10 and 11. The include line thereby moves
    // from index 13 to 11, so the erase has to come before the assignment below.
    quiz.erase(quiz.begin() + 10, quiz.begin() + 12);
    quiz[11] = "       include 'quiz.inc';";
    ASSERT_EQ(quiz.size(), 16u);

    LineList r, q;
    resultPhpLines(r);
    quizPhpLines(q);
    EXPECT_EQ(asStrings(r.lines), result);
    EXPECT_EQ(asStrings(q.lines), quiz);

    testsupport::TempDir dir;
    // Writes both shells in one call; each must equal the lines produced in memory above.
    writePageShells(dir.withSlash());
    EXPECT_EQ(testsupport::readBytes(dir.file(QStringLiteral("result.php"))), outputFileBytes(r.lines));
    EXPECT_EQ(testsupport::readBytes(dir.file(QStringLiteral("quiz.php"))), outputFileBytes(q.lines));
}

// The trailing carriage returns differ from line to line and are part of the expected text, as is
// the line that holds nothing else.
TEST(StyleSheet, DefaultsGiveEveryLine)
{
    const std::vector<std::string> expected = {
        "/* Erstellt mit dem Velbo-Generator V1.00 */\r\r",
        "body{ font: 10px Verdana; Sans-serif; margin-left: 0; color: Blue; background-color: White; }\r",
        "#breite {width: 400px; margin: 0 auto;}\r",
        "h1 {text-align: center; margin: 12px 25px; font: 24px Garamond, Serif; color: Black;}\r",
        "#velbo input {vertical-align: top; padding: 4px 25px;}       \r",
        "#velbo div {vertical-align: top; padding: 4px 35px;}",
        "\r",
        "#velbo h3 {font-size: 15px; margin: 0 0 1px 0; padding: 4px 15px; color: Black;}\r",
        "#erg {font: 14px Verdana; Sans-serif; padding: 0px 0px;}\r",
        "math {math-style: normal;}",
        "center {font-size: 14px;}",
    };
    LineList css;
    writeStyleSheet(css, QuizSettings{});
    EXPECT_EQ(asStrings(css.lines), expected);

    testsupport::TempDir dir;
    writeStyleSheet(dir.withSlash(), QuizSettings{});
    const QByteArray bytes = testsupport::readBytes(dir.file(QStringLiteral("style.css")));
    EXPECT_EQ(bytes, outputFileBytes(css.lines));
    // Two carriage returns of the line's own plus the file's CR LF make three in a row before the
    // line feed.
    EXPECT_TRUE(bytes.startsWith("/* Erstellt mit dem Velbo-Generator V1.00 */\r\r\r\n"));
    EXPECT_TRUE(bytes.contains("padding: 4px 35px;}\r\n\r\r\n#velbo h3"));
}

TEST(StyleSheet, ColoursAndRoundedNumbers)
{
    QuizSettings s;
    // Colours are alpha, red, green, blue. The alpha byte is left out of the hex form, so this one
    // becomes #003399.
    s.look.questionColor = 0xFF003399;
    s.look.pageBackground = 0x80FF0000; // half-transparent red: no name
    // All four bytes zero gives the word Null, and opaque 00FFFF gives the name Aqua.
    s.look.titleColor = 0x00000000;
    s.look.headerColor = 0xFF00FFFF;
    s.look.questionSize = 12.5;
    s.look.pageWidth = 13.5;
    s.look.titleSize = 30.4;
    s.look.headerSize = 14.6;
    s.look.questionPadding = 0.5;
    LineList css;
    writeStyleSheet(css, s);
    const std::vector<std::string> lines = asStrings(css.lines);
    // Must stop the test on failure, since the lines below are read by index.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[1], "body{ font: 12px Verdana; Sans-serif; margin-left: 0; color: #003399; background-color: #FF0000; }\r");
    EXPECT_EQ(lines[2], "#breite {width: 14px; margin: 0 auto;}\r");
    EXPECT_EQ(lines[3], "h1 {text-align: center; margin: 12px 25px; font: 30px Garamond, Serif; color: Null;}\r");
    EXPECT_EQ(lines[5], "#velbo div {vertical-align: top; padding: 0px 35px;}");
    EXPECT_EQ(lines[7], "#velbo h3 {font-size: 15px; margin: 0 0 1px 0; padding: 0px 15px; color: Aqua;}\r");
    // The score line is never smaller than the question text or the list of right answers.
    for (const auto &[questionSize, scoreLine] :
         {std::pair{10.0, "center {font-size: 14px;}"}, std::pair{20.0, "center {font-size: 20px;}"}}) {
        // Only the question size changes between the two rounds: 10 is lifted to 14, while 20 is
        // above that and is used as it is.
        s.look.questionSize = questionSize;
        LineList sized;
        writeStyleSheet(sized, s);
        EXPECT_EQ(asStrings(sized.lines).back(), scoreLine);
    }
}
