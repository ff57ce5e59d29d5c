// Formulas in the generated quiz: MathML in every place a text goes, a
// formula that cannot be read stops the run before the quiz files, and the
// pages run in real PHP.
#include "generator/GenerationRun.h"
#include "generator/QuizFormulas.h"
#include "generator/SafeText.h"

#include "GenTestHelpers.h"
#include "PhpDriver.h"
#include "questions/QuestionTable.h"
#include "support/TestFiles.h"
#include "tools/Error.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::ProcessResult;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

namespace {

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// Question rows from UTF-8 texts: question, answers, the marked answer column.
QuestionTable gridOf(const std::vector<std::vector<const char *>> &rows, const std::vector<int> &right)
{
    // Row 0 holds no question, so the grid gets one row more than there are questions: two
    // questions need three rows and fill rows 1 and 2.
    QuestionTable grid;
    grid.setRowCount(int(rows.size()) + 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            grid.setCellText(int(c), int(r) + 1, u8(rows[r][c]));
            // Column 0 is the question and gets no box. Each answer gets one, ticked only in the
            // column named by right[r]; a 0 there matches no answer column and leaves the row
            // without a mark. The vector needs an entry for every row that has answers, since it
            // is read without a range check.
            if (c > 0)
                grid.addCheckBox(int(c), int(r) + 1, int(c) == right[r]);
        }
    }
    return grid;
}

bool isAscii(const QByteArray &bytes)
{
    // The cast matters where char is signed: the byte 0xC3 would be negative there and would slip
    // through the comparison. Empty input counts as ASCII.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    return true;
}

} // namespace

TEST(FormulaHtmlText, WithoutAScopeOrFormulaTheTextIsAsTyped)
{
    // Without a run's formulas the text stays as typed.
    EXPECT_EQ(htmlText(u"Was ist \\(x^2\\)?"), QByteArray("Was ist \\(x^2\\)?"));

    // The cache is declared before the scope, so it outlives it. htmlText takes no cache as an
    // argument; the scope is what gives it one.
    FormulaCache formulas;
    const FormulaScope scope(formulas);
    // Near misses that must not count as formulas: no delimiters, a doubled backslash before the
    // parenthesis, an opening without its close, and a formula inside a tag's attribute, where
    // MathML would break the tag.
    for (const char *text : {"Ohne Formel: 3 < 5, (a) [b] \\ Backslash", "Kein \\\\(x\\) hier", "Offen \\(x",
                             "<img alt=\"\\(x\\)\" src=\"a.png\">"}) {
        EXPECT_EQ(htmlText(u8(text)), QByteArray(text)) << text;
    }
    EXPECT_FALSE(formulas.started()) << "a text without a formula started KaTeX";
}

TEST(FormulaHtmlText, FormulasBecomeAsciiMathMLInTheirPlace)
{
    FormulaCache formulas;
    const FormulaScope scope(formulas);
    // One text with both kinds of delimiter, and with umlauts outside and inside a formula. The
    // inline formula gives a plain math element, the bracketed one display="block", and the b tags
    // around it stay as typed.
    const QByteArray html = htmlText(u8("Für \\(x \\le 2\\): <b>\\[\\text{Größe}\\]</b> ü"));
    EXPECT_TRUE(isAscii(html)) << html.toStdString();
    EXPECT_TRUE(html.startsWith("F&uuml;r <math xmlns=\"http://www.w3.org/1998/Math/MathML\"><semantics>"))
        << html.toStdString();
    // The sign for \le is U+2264, decimal 8804. It has to be a numeric reference because the
    // output may hold only ASCII.
    EXPECT_TRUE(html.contains("<mo>&#8804;</mo>")) << html.toStdString();
    EXPECT_TRUE(html.contains("</math>: <b><math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\">"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<mtext>Gr&ouml;&szlig;e</mtext>")) << html.toStdString();
    EXPECT_TRUE(html.endsWith("</math></b> &uuml;")) << html.toStdString();
    EXPECT_FALSE(html.contains("\\(")) << html.toStdString();
}

class FormulaRun : public ::testing::Test {
protected:
    TempDir dir;
    // Members are initialised in the order they are declared, so dir must stay above out, which
    // takes its path from it.
    QString out = dir.withSlash();
    QuestionData data;

    QByteArray file(const char *name) const { return readBytes(dir.file(QString::fromLatin1(name))); }
};

TEST_F(FormulaRun, TitleQuestionsAndAnswersShowMathMLInBothIncludes)
{
    data.title = u8("Formeln \\(\\pi\\)");
    // The marks {1, 2} make "\(1\)" the right answer of the first question and "nein" that of the
    // second. The root of 2 is therefore a wrong answer, and is looked for only in quiz.inc.
    const QuestionTable grid = gridOf({{"Was ist \\(\\frac{1}{2} + \\frac{1}{2}\\)?", "\\(1\\)", "\\(\\sqrt{2}\\)"},
                                       {"Ohne Formel", "ja", "nein"}},
                                      {1, 2});
    // Both rounds write into the same directory, the second over the files of the first. The
    // formulas have to come out the same with every option off and with all three on.
    for (const QuizOptions &options : {QuizOptions{}, QuizOptions{true, true, true}}) {
        ASSERT_EQ(generateIncludeFiles(data, grid, out, options), IncOutcome::Written);
        const QByteArray quiz = file("quiz.inc");
        const QByteArray result = file("result.inc");
        EXPECT_TRUE(isAscii(quiz));
        EXPECT_TRUE(isAscii(result));
        // The search also finds a delimiter left in a PHP string, since a doubled backslash before
        // the parenthesis still ends in the two characters looked for.
        for (const QByteArray &page : {quiz, result})
            EXPECT_FALSE(page.contains("\\(")) << page.toStdString();
        EXPECT_TRUE(quiz.contains("<mi>&#960;</mi>")) << quiz.toStdString(); // the title
        EXPECT_TRUE(quiz.contains("<mfrac><mn>1</mn><mn>2</mn></mfrac>")) << quiz.toStdString();
        EXPECT_TRUE(quiz.contains("<msqrt><mn>2</mn></msqrt>")) << quiz.toStdString();
        // In PHP strings of result.inc the quotes and backslashes are escaped.
        EXPECT_TRUE(result.contains("<math xmlns=\\\"http://www.w3.org/1998/Math/MathML\\\">")) << result.toStdString();
        EXPECT_TRUE(result.contains("encoding=\\\"application/x-tex\\\">1</annotation>")) << result.toStdString();
        // The C++ literal stands for two backslashes in the file, which PHP reads as one. The text
        // is the TeX source kept in the formula's annotation.
        EXPECT_TRUE(result.contains("\\\\frac{1}{2}")) << result.toStdString();
    }
}

TEST_F(FormulaRun, UnreadableFormulaNamesItsQuestionAndLeavesTheQuizFiles)
{
    // Earlier files with known bytes show that the failed run did not touch them; in an empty
    // directory the test could only show that nothing was created.
    writeBytes(dir.file(QStringLiteral("quiz.inc")), "frueheres quiz.inc\r\n");
    writeBytes(dir.file(QStringLiteral("result.inc")), "frueheres result.inc\r\n");
    // Row 3 holds two faults, an unclosed brace in the question and an unknown command in its
    // second answer. The run must report both, not stop at the first.
    QuestionTable grid = gridOf({{"Gut \\(x\\)", "a", "b"},
                                 {"", "", ""},
                                 {"Bruch \\(\\frac{1}{\\)", "a", "\\(\\foo\\)"}},
                                {1, 0, 2});
    try {
        generateIncludeFiles(data, grid, out);
        FAIL() << "no failure";
    } catch (const Failure &f) {
        // Named by their rows in the grid: the empty row 2 is no question.
        EXPECT_EQ(f.message().toStdString(),
                  "Das Quiz wurde nicht erstellt: Formeln lassen sich nicht lesen.\n\n"
                  "Frage 3: die Formel „\\frac{1}{“ lässt sich nicht lesen: es fehlt „}“ vor dem Ende der Formel.\n"
                  "Frage 3, Antwort b): die Formel „\\foo“ lässt sich nicht lesen: den Befehl „\\foo“ gibt es nicht.");
    }
    EXPECT_EQ(file("quiz.inc"), QByteArray("frueheres quiz.inc\r\n"));
    EXPECT_EQ(file("result.inc"), QByteArray("frueheres result.inc\r\n"));
}

TEST(FormulaProblems, AQuizWithoutFormulasNeverStartsKaTeX)
{
    // Each text has something close to a delimiter: a doubled backslash, an opening without its
    // close, and a Windows path in which "\[" is never closed.
    const QuestionRecords recs = {gentest::rec("Kein \\\\(x\\) hier", 1, {"3 < 5", "\\(offen"}),
                              gentest::rec("Pfad C:\\Daten\\[1]", 1, {"a"})};
    FormulaCache formulas;
    // The title ends in a single backslash, so the search for a delimiter has no next character to
    // look at.
    EXPECT_TRUE(formulaProblems(u8("Titel \\"), recs, formulas).isEmpty());
    EXPECT_FALSE(formulas.started());
}

TEST(FormulaProblems, AFormulaThatRunsTooLongEndsTheCheck)
{
    // A file full of formulas that each run until the time limit: the first
    // is named, the rest is not waited for.
    QuestionRecords recs;
    // Each expansion of \a calls it again with its argument repeated four times: x0 becomes 4
    // copies, then 16, then 64, without end. The number from %1 makes all 20 formulas different,
    // so a result kept for the first cannot answer for the others.
    for (int i = 0; i < 20; ++i)
        recs.push_back(gentest::rec(QStringLiteral("\\(\\def\\a#1{\\a{#1#1#1#1}}\\a{x%1}\\)").arg(i).toUtf8().constData(), 1,
                                    {"a"}));
    FormulaLimits limits;
    // A short limit keeps the test quick. Waiting for all 20 formulas would take about 6 seconds.
    limits.timeLimit = std::chrono::milliseconds(300);
    FormulaCache formulas(limits);
    const QStringList problems = formulaProblems({}, recs, formulas);
    ASSERT_EQ(problems.size(), 2) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(problems[0].toStdString(), "Frage 1: die Formel „\\def\\a#1{\\a{#1#1#1#1}}\\a{x0}“ lässt sich nicht lesen: "
                                         "sie braucht zu lange (mehr als 0,3 Sekunden).");
    EXPECT_EQ(problems[1].toStdString(), "Die übrigen Formeln wurden nicht mehr geprüft.");
}

TEST(FormulaProblems, LongFormulasAreShortenedAndManyProblemsCounted)
{
    QuestionRecords recs;
    recs.push_back(gentest::rec("\\(\\frac{1}{\\)", 1, {"a"}));
    // One character above the limit of 2,000 that the message names.
    const std::string tooLong = "\\(" + std::string(2001, 'x') + "\\)";
    recs.push_back(gentest::rec(tooLong.c_str(), 1, {"a"}));
    for (int i = 0; i < 25; ++i)
        recs.push_back(gentest::rec("\\(x^\\)", 1, {"a"}));
    FormulaCache formulas;
    // The rows {4, 7} cover only the first two records; later ones fall back to their own number,
    // so the third is "Frage 3". The empty formula in the title is no problem.
    const QStringList problems = formulaProblems(u8("Titel \\(\\)"), recs, formulas, {4, 7});
    // There are 27 problems: the unclosed brace, the long formula and 25 times "x^", each place
    // counted although the formula is the same. The first 20 are named and one last line counts
    // the other 7.
    ASSERT_EQ(problems.size(), 21);
    EXPECT_EQ(problems[0].toStdString(),
              "Frage 4: die Formel „\\frac{1}{“ lässt sich nicht lesen: es fehlt „}“ vor dem Ende der Formel.");
    // A shortened formula is 80 characters long: 79 of its own and the ellipsis.
    EXPECT_EQ(problems[1].toStdString(),
              "Frage 7: die Formel „" + std::string(79, 'x') + "…“ lässt sich nicht lesen: sie ist länger als 2.000 Zeichen.");
    EXPECT_EQ(problems[2].toStdString(), "Frage 3: die Formel „x^“ lässt sich nicht lesen: nach „^“ fehlt etwas.");
    EXPECT_EQ(problems[20].toStdString(), "… und 7 weitere.");
    // A single problem takes the singular heading; the test with two broken formulas expects the
    // plural one.
    EXPECT_EQ(formulaFailureMessage({problems[0]}).toStdString(),
              "Das Quiz wurde nicht erstellt: Eine Formel lässt sich nicht lesen.\n\n" + problems[0].toStdString());
}

TEST_F(FormulaRun, QuizWithFormulasRunsInPhp)
{
    ASSERT_TRUE(QFileInfo(gentest::Php).isExecutable()) << "php-cli is needed at /usr/bin/php";
    data.title = u8("Bruchrechnen \\(\\frac{a}{b}\\)");
    // The second question has characters with a meaning of their own in PHP strings or in HTML:
    // dollar sign, less-than, ampersand and double quotes.
    const QuestionTable grid = gridOf({{"\\(\\frac{1}{2} + \\frac{1}{4} = {}\\)?", "\\(\\frac{3}{4}\\)", "\\(\\frac{2}{6}\\)"},
                                       {"Ist \\[ \\$5 < 7 \\& \"x\" \\] wahr?", "ja", "nein"}},
                                      {1, 1});
    ASSERT_EQ(generateIncludeFiles(data, grid, out), IncOutcome::Written);
    QuizSettings settings;
    // Without this the page shells quiz.php and result.php, which the rest of the test runs, would
    // not be written.
    settings.includeFilesOnly = false;
    generatePageFiles(settings, out, data.title);
    for (const char *name : {"quiz.inc", "result.inc", "quiz.php", "result.php"}) {
        // With -l PHP only checks the syntax and runs nothing; the pages are run afterwards.
        const ProcessResult r = gentest::php(dir.path(), {QStringLiteral("-l"), QString::fromLatin1(name)});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.out.toStdString() << r.err.toStdString();
    }
    const ProcessResult quiz = gentest::php(dir.path(), {QStringLiteral("quiz.php")});
    EXPECT_EQ(quiz.exitCode, 0) << quiz.err.toStdString();
    EXPECT_EQ(quiz.err.toStdString(), "");
    // Five formulas: one in the title, one in the first question, two in its answers and one in
    // the second question. The title handed to generatePageFiles adds no sixth.
    EXPECT_EQ(quiz.out.count("<math "), 5) << quiz.out.toStdString();

    writeBytes(dir.file(QStringLiteral("driver.php")), gentest::DriverScript);
    // Choice 1 for both questions matches the marks {1, 1} of the grid, hence 2 of 2 right.
    writeBytes(dir.file(QStringLiteral("choice.json")),
               QJsonDocument(QJsonObject{{"question1", 1}, {"question2", 1}}).toJson());
    const ProcessResult result = gentest::php(dir.path(), {QStringLiteral("driver.php")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.err.toStdString(), "");
    EXPECT_TRUE(result.out.contains("2 von 2 Fragen richtig beantwortet")) << result.out.toStdString();
    // The right answers show their formulas, PHP's string escapes undone.
    EXPECT_TRUE(result.out.contains("<div id='erg'><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><semantics>"
                                    "<mrow><mfrac><mn>3</mn><mn>4</mn></mfrac></mrow>"
                                    "<annotation encoding=\"application/x-tex\">\\frac{3}{4}</annotation>"))
        << result.out.toStdString();
    // The annotation shows the source of the formula escaped for HTML. That "$5" is still there
    // shows that PHP did not take it for a variable.
    EXPECT_TRUE(result.out.contains(" \\$5 &lt; 7 \\&amp; &quot;x&quot; </annotation>")) << result.out.toStdString();
}
