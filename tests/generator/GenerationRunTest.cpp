/*
 * Runs the quiz generator on small grids in a temporary directory and compares the files it leaves
 * there, byte by byte or by telling fragments. An include run writes the grid to fragen.txt, fills
 * the QuestionData with the records and makes quiz.inc and result.inc from them; the report and
 * the warnings then work on those same records. The page shells and the style sheet come from a
 * separate call, which needs only the settings and the directory. Tests of failures first put old
 * files, or something that blocks writing, in the way and then check what is left.
 */
#include "generator/GenerationRun.h"

#include "GenTestHelpers.h"
#include "generator/QuizFiles.h"
#include "questions/QuestionTable.h"
#include "support/TestFiles.h"
#include "tools/Error.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::exists;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

namespace {

// The literals hold umlauts and signs such as € as UTF-8, so they are decoded as such.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// The grid as the user left it: two questions, the second with its answers
// in the first and third answer column and the third marked right.
QuestionTable twoQuestionGrid()
{
    QuestionTable grid;
    // Three rows for two questions, because row 0 holds none.
    grid.setRowCount(3);
    grid.setCellText(0, 1, u8("Hauptstadt von Frankreich?"));
    grid.setCellText(1, 1, u8("Berlin"));
    grid.setCellText(2, 1, u8("Paris"));
    grid.addCheckBox(1, 1, false);
    grid.addCheckBox(2, 1, true);
    grid.setCellText(0, 2, u8("Größte Zahl?"));
    grid.setCellText(1, 2, u8("1"));
    // Column 2 stays empty and without a box. The record closes that gap: "3" becomes the second
    // answer, so the mark in column 3 has to turn into right answer 2.
    grid.setCellText(3, 2, u8("3"));
    grid.addCheckBox(1, 2, false);
    grid.addCheckBox(3, 2, true);
    return grid;
}

class GenerationRun : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, which must therefore stay declared above it.
    QString out = dir.withSlash();
    QuestionData data;

    // Reads the file anew at each call, so a test can look at the same name before and after
    // another run.
    QByteArray file(const char *name) const { return readBytes(dir.file(QString::fromLatin1(name))); }
    bool has(const char *name) const { return exists(dir.file(QString::fromLatin1(name))); }
};

} // namespace

TEST_F(GenerationRun, GridGoesThroughTheQuestionFileCopyIntoBothIncludes)
{
    data.title = u8("Quiz Ä");
    EXPECT_EQ(generateIncludeFiles(data, twoQuestionGrid(), out), IncOutcome::Written);

    // After version and title, each question has its text, the number of the right answer, the
    // answers and a line with "*". All characters fit Windows-1252, so Ä is the single byte C4,
    // and ö and ß are F6 and DF.
    EXPECT_EQ(file("fragen.txt"), QByteArray("V1.00\r\nQuiz \xC4\r\n"
                                             "Hauptstadt von Frankreich?\r\n2\r\nBerlin\r\nParis\r\n*\r\n"
                                             "Gr\xF6\xDF" "te Zahl?\r\n2\r\n1\r\n3\r\n*\r\n"));
    // An ASSERT, because the next line reads the second record and would go out of range if it
    // were missing.
    ASSERT_EQ(data.questionRecords.size(), 2u);
    EXPECT_EQ(data.questionRecords[1], gentest::rec("Größte Zahl?", 2, {"1", "3"}));
    EXPECT_EQ(data.title, u8("Quiz Ä"));

    LineList quiz, result;
    // The expected bytes come from the same writers, fed with the records the run left in data.
    // This shows that the run writes just what they give; the fixed texts further down check the
    // content itself.
    writeQuizInc(quiz, data.title, data.questionRecords);
    writeResultInc(result, data.questionRecords.size(), data.questionRecords);
    EXPECT_EQ(file("quiz.inc"), outputFileBytes(quiz.lines));
    EXPECT_EQ(file("result.inc"), outputFileBytes(result.lines));
    // The answer from the third column is answer b, and it is the right one.
    EXPECT_TRUE(file("quiz.inc").contains("<label for=\"question2_b\">b) 3 </label>"));
    EXPECT_TRUE(file("result.inc").contains("  if ($result_q2 == \"b\") { $solved++; }\r\n"));
    EXPECT_TRUE(file("quiz.inc").startsWith("<h1>Quiz &Auml;</h1>\r\n"));

    // An include run writes neither page shells nor a style sheet; those are left to
    // generatePageFiles.
    EXPECT_FALSE(has("quiz.php"));
    EXPECT_FALSE(has("style.css"));
}

// A quiz of more than 65,535 questions goes through the whole run: the copy
// of the question file (280,000 lines) comes back whole, and both includes
// hold every question.
TEST_F(GenerationRun, MoreThan65535QuestionsGoThroughTheWholeRun)
{
    // Above 65,535, the largest number 16 bits can hold. A 16-bit counter anywhere on the way
    // would wrap and lose questions.
    constexpr int count = 70000;
    QuestionTable grid;
    grid.setRowCount(count + 1);
    for (int q = 1; q <= count; ++q) {
        grid.setCellText(0, q, QStringLiteral("F%1").arg(q));
        grid.setCellText(1, q, QStringLiteral("ja"));
        grid.setCellText(2, q, QStringLiteral("nein"));
        // Odd questions have the first answer right, even ones the second, so a record that has
        // slipped by one place shows a wrong mark as well as a wrong text.
        grid.addCheckBox(1, q, q % 2 == 1);
        grid.addCheckBox(2, q, q % 2 == 0);
    }
    data.title = u8("Viele Fragen");
    ASSERT_EQ(generateIncludeFiles(data, grid, out), IncOutcome::Written);

    EXPECT_EQ(data.title, u8("Viele Fragen"));
    ASSERT_EQ(data.questionRecords.size(), size_t(count));
    // Index 65535 is question 65536, an even one, hence right answer 2; the next is odd, hence 1.
    // The two lie on either side of the 16-bit limit: cut to 16 bits their numbers would be 0 and
    // 1.
    EXPECT_EQ(data.questionRecords[65535], gentest::rec("F65536", 2, {"ja", "nein"}));
    EXPECT_EQ(data.questionRecords[65536], gentest::rec("F65537", 1, {"ja", "nein"}));
    EXPECT_EQ(data.questionRecords.back(), gentest::rec("F70000", 2, {"ja", "nein"}));

    const QByteArray result = file("result.inc");
    EXPECT_TRUE(result.contains("<center>$solved von 70000 Fragen richtig beantwortet</center>"));
    // The page for the results follows the same rule: 65537 is odd and expects "a", 70000 is even
    // and expects "b".
    EXPECT_TRUE(result.contains("  if ($result_q65537 == \"a\") { $solved++; }\r\n"));
    EXPECT_TRUE(result.contains("  if ($result_q70000 == \"b\") { $solved++; }\r\n"));
    const QByteArray quiz = file("quiz.inc");
    EXPECT_TRUE(quiz.contains("   <h3>70000. F70000</h3>\r\n"));
}

TEST_F(GenerationRun, RecordsComeBackFromTheFileWhole)
{
    QuestionTable grid;
    // 300 characters are more than a length held in one byte could count, so a text cut at 255
    // would show.
    const QString longText = QString(300, QLatin1Char('x'));
    grid.setCellText(0, 1, longText);
    grid.setCellText(1, 1, longText + u8("€"));
    // No box is ticked here, and the include files are written all the same.
    ASSERT_EQ(generateIncludeFiles(data, grid, out), IncOutcome::Written);

    // The euro sign is byte 80 in Windows-1252, so this text does not yet need UTF-8. In the HTML
    // it becomes the reference &#8364;.
    EXPECT_TRUE(file("fragen.txt").contains(longText.toLatin1() + "\x80\r\n")) << "the copy holds the whole text";
    EXPECT_TRUE(file("quiz.inc").contains("   <h3>1. " + longText.toLatin1() + "</h3>\r\n"));
    EXPECT_TRUE(file("quiz.inc").contains("a) " + longText.toLatin1() + "&#8364; </label>"));
}

TEST_F(GenerationRun, TextsOutsideWindows1252AreSavedAsUtf8AndShownWhole)
{
    QuestionTable grid;
    // The sum sign, π and the emoji have no place in Windows-1252, and a single such character is
    // enough to change the encoding of the whole file.
    grid.setCellText(0, 1, u8("Summe ∑? π und 😀"));
    grid.setCellText(1, 1, u8("√2"));
    grid.addCheckBox(1, 1, true);
    ASSERT_EQ(generateIncludeFiles(data, grid, out), IncOutcome::Written);
    // The three bytes are the UTF-8 byte order mark, which tells this form of the file from the
    // Windows-1252 one.
    EXPECT_TRUE(file("fragen.txt").startsWith("\xEF\xBB\xBF"));
    // A QString holds the emoji as two UTF-16 units. They must be joined to the one code point
    // 128512 and not come out as two references.
    EXPECT_TRUE(file("quiz.inc").contains("   <h3>1. Summe &#8721;? &#960; und &#128512;</h3>"));
    EXPECT_TRUE(file("quiz.inc").contains("a) &#8730;2 </label>"));
    EXPECT_TRUE(file("result.inc").contains("<div id='erg'>&#8730;2</div>"));
}

TEST_F(GenerationRun, NoQuestionsWritesNoIncludeAndKeepsEarlierOnes)
{
    writeBytes(dir.file(QStringLiteral("quiz.inc")), "frueheres quiz.inc\r\n");
    writeBytes(dir.file(QStringLiteral("result.inc")), "frueheres result.inc\r\n");
    data.title = u8("Leer");
    // These records must be gone after the run, so that nothing later takes the old question for
    // part of the empty quiz.
    data.questionRecords = {gentest::rec("alt", 1, {"x"})}; // records of an earlier run

    const QuestionTable grid; // one empty row
    EXPECT_EQ(generateIncludeFiles(data, grid, out), IncOutcome::NoQuizData);

    EXPECT_TRUE(data.questionRecords.empty());
    // The copy of the question file is still written, with only version and title; just the two
    // includes are held back.
    EXPECT_EQ(file("fragen.txt"), QByteArray("V1.00\r\nLeer\r\n"));
    EXPECT_EQ(file("quiz.inc"), QByteArray("frueheres quiz.inc\r\n"));
    EXPECT_EQ(file("result.inc"), QByteArray("frueheres result.inc\r\n"));
}

TEST(GenerationMessages, TextsAreExact)
{
    EXPECT_EQ(incOutcomeMessage(IncOutcome::Written), u8("PHP-Dateien für Quiz wurden erfolgreich erstellt!"));
    EXPECT_EQ(incOutcomeMessage(IncOutcome::NoQuizData), u8("Keine Quizdaten vorhanden!"));
}

// The message after the button's run: its first line kept, then where the
// files went, which were written, and what to keep off the web server; a
// question without a right answer named by its row in the grid.
TEST_F(GenerationRun, ReportNamesFolderFilesAndGridRows)
{
    QuestionTable grid = twoQuestionGrid();
    // Rows 1 to 4 can now hold questions. The unmarked one in row 4 is the third record, and that
    // is how the test tells row numbers from record numbers.
    grid.setRowCount(5); // rows 3 and 4: an empty row, then a question without a mark
    grid.setCellText(0, 4, u8("Ohne Markierung"));
    grid.setCellText(1, 4, u8("x"));
    EXPECT_EQ(questionRowsOf(grid), (std::vector<int>{1, 2, 4}));
    ASSERT_EQ(generateIncludeFiles(data, grid, out), IncOutcome::Written);

    struct Case {
        bool onlyInc;
        IncOutcome outcome;
        const char *files;
        // The default lets the cases that do not collect results leave this value out.
        bool collects = false;
    };
    // Without quiz data the includes drop out of the list, and with only INC files the two page
    // shells do. The files for collecting are named only when a quiz was written: the last case
    // collects too, yet lists none of them.
    const Case cases[] = {
        {false, IncOutcome::Written, "style.css, result.inc, quiz.inc, result.php, quiz.php, fragen.txt"},
        {true, IncOutcome::Written, "style.css, result.inc, quiz.inc, fragen.txt"},
        {false, IncOutcome::NoQuizData, "style.css, result.php, quiz.php, fragen.txt"},
        {true, IncOutcome::Written,
         "style.css, ergebnisse-speicher.php, ergebnisse.php, result.inc, quiz.inc, ergebnisse-daten/, fragen.txt", true},
        {false, IncOutcome::NoQuizData, "style.css, result.php, quiz.php, fragen.txt", true},
    };
    // The report is made from its arguments alone. The quiz was generated once, and each case
    // hands in its own outcome with the same records.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.files));
        const QString report = generationReport(c.outcome, data.questionRecords,
                                                {out, c.onlyInc, questionRowsOf(grid), c.collects});
        const QStringList lines = report.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.at(0), incOutcomeMessage(c.outcome));
        EXPECT_TRUE(lines.contains(u8("Ordner: ") + out)) << report.toStdString();
        EXPECT_TRUE(lines.contains(u8("Geschrieben: ") + u8(c.files))) << report.toStdString();
        // Compared with the flag, not just expected, so the sentence must also be absent when the
        // page shells were written.
        EXPECT_EQ(report.contains(u8("quiz.php und result.php wurden nicht geschrieben, weil unter „Einstellungen“ "
                                     "„Nur INC-Dateien erzeugen“ eingeschaltet ist.")),
                  c.onlyInc);
        EXPECT_TRUE(lines.contains(u8("„fragen.txt“ enthält die Lösungen und gehört nicht auf den Webserver.")));
        // The warning is tied to the outcome: without quiz data it stays out, although the same
        // unmarked record is handed in.
        EXPECT_EQ(report.contains(u8("(nie als richtig gezählt): Frage 4.")), c.outcome == IncOutcome::Written)
            << report.toStdString();
    }
    // Without the grid's rows (velbo-cli), the record's own number.
    EXPECT_EQ(generationWarnings(data.questionRecords).value(0),
              u8("Achtung: Ohne markierte richtige Antwort (nie als richtig gezählt): Frage 3."));
}

TEST(GenerationWarnings, TickedBoxesCountAsFieldsTowardsPhpsLimit)
{
    // 200 questions of six answers, two of them right: at most 1,200 fields.
    QuestionRecords records(200, gentest::rec("Welche?", 1, {"a", "b", "c", "d", "e", "f"}));
    QuestionDetails several;
    // Two right answers turn the question into check boxes, each of which can send a field: 200
    // questions of six answers make 1,200, above PHP's 1,000.
    several.rightAnswers = {1, 2};
    for (QuestionRec &r : records)
        r.details = several;
    EXPECT_EQ(generationWarnings(records),
              QStringList{u8("Achtung: Wer alle Kästchen ankreuzt, sendet 1.200 Antworten. PHP nimmt in der "
                             "Voreinstellung (max_input_vars) höchstens 1.000 an; auf den meisten Servern kommt "
                             "ein so ausgefülltes Formular nicht vollständig an.")});
    // With one right answer each they are radio buttons: one field a question.
    for (QuestionRec &r : records)
        r.details = {};
    EXPECT_TRUE(generationWarnings(records).isEmpty());
}

TEST(GenerationFailure, MissingOrUnwritableDirectoryStopsBeforeAnyQuizFile)
{
    TempDir dir;
    // One directory does not exist, the other cannot be written to. File names are appended
    // directly to the target, hence the slash at the end of the first.
    const QString targets[] = {dir.file(QStringLiteral("fehlt")) + QLatin1Char('/'), testsupport::unwritableDirIn(dir)};
    for (const QString &target : targets) {
        QuestionData data;
        data.questionRecords = {gentest::rec("alt", 1, {"x"})};
        try {
            generateIncludeFiles(data, twoQuestionGrid(), target);
            ADD_FAILURE() << "no failure for " << target.toStdString();
        } catch (const Failure &f) {
            // The failure names fragen.txt, the copy that has to be written before the includes
            // can follow.
            EXPECT_TRUE(f.message().contains(target + QStringLiteral("fragen.txt"))) << f.message().toStdString();
        }
        EXPECT_FALSE(exists(target + QStringLiteral("quiz.inc")));
        EXPECT_FALSE(exists(target + QStringLiteral("result.inc")));
        // The run failed before it replaced the records, so the one from the earlier run is still
        // there.
        ASSERT_EQ(data.questionRecords.size(), 1u);
        EXPECT_THROW(generatePageFiles(QuizSettings{}, target), Failure);
    }
    // Nothing was created beside the blocking file either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ein-datei-kein-verzeichnis")});
}

TEST_F(GenerationRun, OnlyIncKeepsThePageShellsAndRewritesTheStyleSheet)
{
    // Contents no run would write, so a file that was kept can be told from one written anew.
    writeBytes(dir.file(QStringLiteral("quiz.php")), "eigenes quiz.php");
    writeBytes(dir.file(QStringLiteral("result.php")), "eigenes result.php");
    writeBytes(dir.file(QStringLiteral("style.css")), "altes style.css");
    QuizSettings settings;
    settings.includeFilesOnly = true;
    generatePageFiles(settings, out);
    EXPECT_EQ(file("quiz.php"), QByteArray("eigenes quiz.php"));
    EXPECT_EQ(file("result.php"), QByteArray("eigenes result.php"));
    LineList css;
    writeStyleSheet(css, settings);
    EXPECT_EQ(file("style.css"), outputFileBytes(css.lines));

    // The same directory again, now with the page shells: the foreign quiz.php and result.php from
    // above are replaced.
    settings.includeFilesOnly = false;
    generatePageFiles(settings, out);
    LineList quizPhp;
    quizPhpLines(quizPhp);
    EXPECT_EQ(file("quiz.php"), outputFileBytes(quizPhp.lines));
    EXPECT_TRUE(file("result.php").contains("include 'result.inc';"));
}

TEST_F(GenerationRun, FailedQuizPhpLeavesResultPhpWrittenAndOldStyleSheetWhole)
{
    // A directory with the name of the file makes writing quiz.php fail, while the other files in
    // the same place could still be written.
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("quiz.php")))); // cannot be replaced
    writeBytes(dir.file(QStringLiteral("style.css")), "altes style.css");
    QuizSettings settings;
    settings.includeFilesOnly = false;
    EXPECT_THROW(generatePageFiles(settings, out), Failure);
    // result.php was written before the failure and is not taken back, whereas the old style sheet
    // keeps its bytes. Changing the order in which the page files are written would change what
    // this test finds.
    EXPECT_TRUE(file("result.php").contains("include 'result.inc';"));
    EXPECT_EQ(file("style.css"), QByteArray("altes style.css"));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("quiz.php"))).isDir());
}
