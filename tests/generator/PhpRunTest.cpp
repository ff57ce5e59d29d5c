// The generated pages run in real PHP (php-cli): the form of "quiz.inc" gives
// the values a browser would post, and "result.inc" scores them.
#include "generator/GenerationRun.h"

#include "questions/QuestionTable.h"
#include "support/TestFiles.h"
#include "PhpDriver.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace velbo;
using namespace gentest;
using testsupport::ProcessResult;
using testsupport::readBytes;
using testsupport::TempDir;

namespace {

// Column 0 of the grid holds the question, so right counts from 1: right = 2 marks answers[1]. An
// empty answers list makes SetUp fill in 32 names, "A1" to "A32".
struct TypedQuestion {
    const char *question;
    std::vector<const char *> answers;
    int right; // grid column of the marked answer
};

// Texts that PHP or HTML would take for code, typed as they are.
const std::vector<TypedQuestion> &typedQuiz()
{
    // The marked answers are the awkward ones, since the result page prints them: one looks like
    // PHP variables, one ends in a backslash that could swallow a closing quote, one is a short
    // PHP echo tag, and one sits in the last of 32 columns.
    static const std::vector<TypedQuestion> quiz = {
        {R"(Was gibt <?php echo "GEHACKT"; ?> aus?)",
         {R"("Zitat" mit \ Backslash)", R"($_POST['x'] & {$y} ${z})", "Größe €5 café"},
         2},
        {R"(Preis in €: "$5" \n\\ ?)", {"5 €", R"(C:\Pfad\)"}, 2},
        {"Umlaute äöüÄÖÜß", {"a", "b", "c", R"(<?= "d" ?>)"}, 4},
        {"Viele Antworten", {}, 32},
    };
    return quiz;
}

// "A1", "A2", ...: the answers of the question typed without any. Built by
// appending: GCC 12 warns falsely (-Wrestrict) about "A" + std::string at -O3.
std::string answerName(int n)
{
    std::string name = "A";
    name += std::to_string(n);
    return name;
}

// Generates the whole quiz from a filled grid into a fresh directory before each test, together
// with the driver script. The tests then run PHP with that directory as its working directory,
// which is how the scripts find each other by bare file name.
class PhpQuiz : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(Php).isExecutable()) << "php-cli is needed at /usr/bin/php";
        QuestionTable grid;
        const auto &quiz = typedQuiz();
        // Questions start at row 1, so the grid needs one row more than there are questions: 5
        // rows for 4 questions.
        grid.setRowCount(int(quiz.size()) + 1);
        for (size_t q = 0; q < quiz.size(); ++q) {
            const int row = int(q) + 1;
            grid.setCellText(0, row, QString::fromUtf8(quiz[q].question));
            std::vector<std::string> answers(quiz[q].answers.begin(), quiz[q].answers.end());
            if (answers.empty())
                for (int i = 1; i <= 32; ++i)
                    answers.push_back(answerName(i));
            for (size_t a = 0; a < answers.size(); ++a) {
                const int col = int(a) + 1;
                grid.setCellText(col, row, QString::fromStdString(answers[a]));
                // Every answer gets a check box, but just the one in column right is ticked.
                grid.addCheckBox(col, row, col == quiz[q].right);
            }
        }
        QuestionData data;
        // If this title were written out unescaped, quiz.php would run phpinfo(); the page shell
        // test looks for its output.
        data.title = QString::fromUtf8("Prüfung <?php phpinfo(); ?>");
        ASSERT_EQ(generateIncludeFiles(data, grid, dir.withSlash()), IncOutcome::Written);
        QuizSettings settings;
        // The tests also need quiz.php and result.php, which generatePageFiles is to write beside
        // the two includes.
        settings.includeFilesOnly = false;
        generatePageFiles(settings, dir.withSlash());
        testsupport::writeBytes(dir.file(QStringLiteral("driver.php")), DriverScript);
    }

    ProcessResult post(const QJsonObject &choice, bool decoded)
    {
        // The driver reads this file anew on each run, so a test may post several times from one
        // generated quiz.
        testsupport::writeBytes(dir.file(QStringLiteral("choice.json")), QJsonDocument(choice).toJson());
        ProcessResult r = php(dir.path(), {QStringLiteral("driver.php"), decoded ? QStringLiteral("decoded") : QString()});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // phpOptions sends PHP's messages to stderr and turns on every error level, so a mere
        // notice fails the test even when the exit code is 0.
        EXPECT_EQ(r.err.toStdString(), "") << "PHP reported warnings or errors";
        return r;
    }

    // The page a browser shows for a complete submission, as text.
    static std::string expectedScorePage(int solved)
    {
        // The comparison is exact, including the bare \r that ends these lines, where the page
        // shells use \r\n.
        std::string page = "<center>" + std::to_string(solved) + " von 4 Fragen richtig beantwortet</center>\r"
                           "        <br><br><div id='velbo'>\r        <h1>Richtige Antworten:</h1>\r";
        int n = 0;
        for (const TypedQuestion &q : typedQuiz()) {
            // right counts from 1 and the vector from 0. The question typed without answers gives
            // answerName(32), "A32".
            const std::string answer = q.answers.empty() ? answerName(q.right) : q.answers[size_t(q.right - 1)];
            page += "        <h3>" + std::to_string(++n) + ". " + q.question + "</h3>\r";
            page += "        <div id='erg'>" + answer + "</div>\r";
        }
        return page;
    }

    static QJsonObject allRight()
    {
        // These positions repeat the right columns of typedQuiz(); a change there has to be made
        // here as well.
        return {{"question1", 2}, {"question2", 2}, {"question3", 4}, {"question4", 32}};
    }
};

} // namespace

TEST_F(PhpQuiz, EveryGeneratedFilePassesTheSyntaxCheck)
{
    for (const char *name : {"quiz.inc", "result.inc", "quiz.php", "result.php"}) {
        const ProcessResult r = php(dir.path(), {QStringLiteral("-l"), QString::fromLatin1(name)});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("No syntax errors detected")) << name;
    }
}

TEST_F(PhpQuiz, AllAnswersRightShowsTheTextsAsTyped)
{
    EXPECT_EQ(post(allRight(), true).out.toStdString(), expectedScorePage(4));

    // The page itself is ASCII HTML; a typed PHP tag is shown, not opened.
    const QByteArray raw = post(allRight(), false).out;
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // the comparison.
    for (const char c : raw)
        ASSERT_LE(static_cast<unsigned char>(c), 0x7F) << raw.toStdString();
    // Escaping the opening < is enough to disarm the tag, so the closing ?> is expected just as it
    // was typed.
    EXPECT_TRUE(raw.contains(R"(<h3>1. Was gibt &lt;?php echo "GEHACKT"; ?> aus?</h3>)")) << raw.toStdString();
    EXPECT_TRUE(raw.contains("<div id='erg'>&lt;?= \"d\" ?></div>")) << raw.toStdString();
    EXPECT_TRUE(raw.contains("<h3>3. Umlaute &auml;&ouml;&uuml;&Auml;&Ouml;&Uuml;&szlig;</h3>"));
}

TEST_F(PhpQuiz, SomeWrongAnswersAreNotCounted)
{
    QJsonObject choice = allRight();
    // Two of the four answers are now wrong, which leaves a score of 2. The list of right answers
    // is expected unchanged, since it does not depend on what was posted.
    choice[QStringLiteral("question1")] = 1;
    choice[QStringLiteral("question4")] = 31; // the neighbour of the euro-sign letter
    EXPECT_EQ(post(choice, true).out.toStdString(), expectedScorePage(2));
}

TEST_F(PhpQuiz, OneMissingAnswerAsksForAllAnswers)
{
    QJsonObject choice = allRight();
    // The driver posts just the names it finds in choice.json, so this field is absent from
    // $_POST. The message must be the entire page, with neither a score nor any right answers.
    choice.remove(QStringLiteral("question3"));
    EXPECT_EQ(post(choice, true).out.toStdString(),
              "Bitte alle Fragen beantworten, nutzen Sie die Zurück-Taste des Browsers, um weiterzumachen!");
}

TEST_F(PhpQuiz, PageShellsRenderTheFormAndTheEvaluation)
{
    const QByteArray quizInc = readBytes(dir.file(QStringLiteral("quiz.inc")));
    // Runs the shell directly, without the driver, so that its own include of quiz.inc is tested.
    const ProcessResult quiz = php(dir.path(), {QStringLiteral("quiz.php")});
    EXPECT_EQ(quiz.exitCode, 0) << quiz.err.toStdString();
    EXPECT_EQ(quiz.err.toStdString(), "");
    // quiz.inc holds no PHP: it is printed byte for byte.
    EXPECT_TRUE(quiz.out.contains(quizInc)) << quiz.out.toStdString();
    EXPECT_TRUE(quiz.out.contains("<h1>Pr&uuml;fung &lt;?php phpinfo(); ?></h1>"));
    EXPECT_TRUE(quiz.out.contains("<form action=\"result.php\" method=\"post\" id=\"velbo\">"));
    EXPECT_TRUE(quiz.out.startsWith("<!-- Erstellt mit dem Velbo-Generator V1.00 -->\r\n<!DOCTYPE html>"));
    EXPECT_FALSE(quiz.out.contains("PHP Version")) << "the typed phpinfo() ran";

    // No form data is set on the command line, so the evaluation takes the same path as for an
    // incomplete form.
    const ProcessResult result = php(dir.path(), {QStringLiteral("result.php")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.err.toStdString(), "");
    EXPECT_TRUE(result.out.contains("   <h1>Quiz-Ergebnis</h1>"));
    EXPECT_TRUE(result.out.contains("Bitte alle Fragen beantworten")) << "nothing posted";
}
