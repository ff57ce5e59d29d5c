// The quiz options in the generated files: with none set, every file is the
// classic one; with shuffling, real PHP puts the questions and answers into
// other orders, numbered and lettered as shown, and the classic scoring
// still counts them; the accessible pages keep the scoring and the texts.
#include "generator/QuizOptionFiles.h"

#include "generator/QuizFiles.h"
#include "generator/QuizParts.h"
#include "generator/SafeText.h"
#include "GenTestHelpers.h"
#include "PhpDriver.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace velbo;
using namespace gentest;
using testsupport::ProcessResult;
using testsupport::TempDir;

namespace {

// Returns the whole file as bytes with line endings, ready to be handed to PHP. The title holds an
// ampersand and tags, so title handling is part of each comparison.
QByteArray quizInc(const QuestionRecords &records, const QuizOptions &options)
{
    LineList out;
    writeQuizInc(out, QStringLiteral("Titel & <b>mehr</b>"), records, options);
    return joined(out);
}

// The order of the three flags is answers, questions, accessible; calls below rely on it, since
// three bools give no hint when they are swapped.
QuizOptions opts(bool answers, bool questions, bool accessible)
{
    QuizOptions o;
    o.shuffleAnswers = answers;
    o.shuffleQuestions = questions;
    o.accessible = accessible;
    return o;
}

// Texts that PHP or HTML would take for code, and a question whose letters
// run past "z" (the 32nd is the euro sign's reference).
QuestionRecords typedQuiz()
{
    // Four of the five questions have a right answer, so the best possible score is 4 of 5. The
    // answers hold quotes, a backslash, dollar signs, braces and percent signs, which would show
    // up if PHP interpreted the text while printing it.
    return {
        rec(R"(Was gibt <?php echo "X"; ?> aus?)", 2, {R"("Zitat" \ $_POST['x'] {$y})", "Größe €5", "100% %s"}),
        rec("Umlaute äöü", 3, {"a", "b", "c", "d"}),
        recWithAnswers("Viele Antworten", 32, 32),
        rec("Nur eine", 1, {"einzige"}),
        rec("Keine richtige", 0, {"x", "y"}),
    };
}

// Runs the generated code with the PHP command line inside one temporary directory per test. The
// helpers write under fixed file names, so a later call replaces the files of an earlier one, and
// results have to be taken from the returned bytes.
class PhpForm : public ::testing::Test {
protected:
    TempDir dir;

    // A fatal failure in SetUp keeps the test body from running, so a machine without PHP reports
    // this one message instead of a series of follow-up failures.
    void SetUp() override { ASSERT_TRUE(QFileInfo(Php).isExecutable()) << "php-cli is needed at /usr/bin/php"; }

    // The HTML a visitor gets from quiz.inc, with the PHP random numbers
    // seeded (reproducible runs).
    QByteArray render(const QByteArray &inc, int seed)
    {
        testsupport::writeBytes(dir.file(QStringLiteral("quiz.inc")), inc);
        // The seed is set before the include, because the orders are drawn while quiz.inc runs. It
        // arrives as the first command line argument.
        testsupport::writeBytes(dir.file(QStringLiteral("render.php")),
                                "<?php mt_srand((int)$argv[1]); include 'quiz.inc';");
        const ProcessResult r = php(dir.path(), {QStringLiteral("render.php"), QString::number(seed)});
        // EXPECT is used because ASSERT cannot be used in a function that returns a value. After a
        // failure the output is still returned, so the caller's checks run on it.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Warnings count as failures too, even when the page itself looks right and the exit code
        // is 0.
        EXPECT_EQ(r.err.toStdString(), "") << "PHP reported warnings or errors";
        return r.out;
    }

    // Posts name => value (the HTML of the value attribute) to result.inc.
    QByteArray post(const QuestionRecords &records, const QJsonObject &values, const QuizOptions &options)
    {
        LineList result;
        // The result script is generated anew on each call, so one test can post the same values
        // under different options.
        writeResultInc(result, records.size(), records, options);
        testsupport::writeBytes(dir.file(QStringLiteral("result.inc")), joined(result));
        testsupport::writeBytes(dir.file(QStringLiteral("values.json")), QJsonDocument(values).toJson());
        // Does what a browser does before sending: references in the value attribute are decoded,
        // so "&#8364;" is posted as the UTF-8 bytes of the euro sign. Without the decoding,
        // letters beyond z would not match the PHP strings.
        testsupport::writeBytes(dir.file(QStringLiteral("post.php")),
                                "<?php foreach (json_decode(file_get_contents('values.json'), true) as $k => $v)\n"
                                "  $_POST[$k] = html_entity_decode($v, ENT_QUOTES | ENT_HTML5, 'UTF-8');\n"
                                "include 'result.inc';");
        const ProcessResult r = php(dir.path(), {QStringLiteral("post.php")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), "") << "PHP reported warnings or errors";
        return r.out;
    }
};

// One radio button with its label. The value is what gets posted and belongs to the answer as
// typed, while shownLetter is the letter printed in front of it; after shuffling the two may
// differ.
struct ShownAnswer {
    std::string value, shownLetter, text;
};
// The name, such as question3, keeps the typed position, while shownNumber is the position on the
// page. The name stays empty until the first radio button has been read.
struct ShownQuestion {
    int shownNumber = 0;
    std::string name, header;
    std::vector<ShownAnswer> answers;
};

// The questions of a rendered form, in the order shown.
std::vector<ShownQuestion> parseForm(const QByteArray &html)
{
    // Accepts the heading of the plain form as well as the legend of the accessible one, so both
    // kinds of page go through the same parser. The patterns are anchored at both ends, so changed
    // indentation makes a line go unrecognised.
    static const QRegularExpression heading(QStringLiteral("^   <(?:h3|legend)>(\\d+)\\. (.*)</(?:h3|legend)>$"));
    static const QRegularExpression input(
        QStringLiteral("^      <input type=\"radio\" name=\"(question\\d+)\" id=\"([^\"]*)\" value=\"([^\"]*)\" />$"));
    // The letter part is matched as short as possible and ends at the first closing bracket
    // followed by a space. An answer text that contains brackets therefore stays whole.
    static const QRegularExpression label(QStringLiteral("^      <label for=\"(question\\d+_[^\"]*)\">(.*?)\\) (.*) </label>$"));
    std::vector<ShownQuestion> shown;
    // Reads the page from top to bottom: a heading opens a question, a radio button adds an answer
    // to the latest question, and a label fills in the latest answer. Lines that fit none of the
    // patterns are skipped.
    for (const QString &line : QString::fromLatin1(html).split(QStringLiteral("\r\n"))) {
        if (const auto h = heading.match(line); h.hasMatch()) {
            shown.push_back({h.captured(1).toInt(), {}, h.captured(2).toStdString(), {}});
        } else if (const auto i = input.match(line); i.hasMatch()) {
            // Calling back() on an empty vector is undefined, so a misplaced line is reported and
            // skipped instead of bringing the test run down.
            if (shown.empty()) {
                ADD_FAILURE() << "an answer before the first question";
                continue;
            }
            // The heading does not carry the field name, so it is taken from the first radio
            // button; the later ones must then agree with it.
            if (shown.back().name.empty())
                shown.back().name = i.captured(1).toStdString();
            EXPECT_EQ(shown.back().name, i.captured(1).toStdString()) << "one name per question";
            const std::string value = i.captured(3).toStdString();
            EXPECT_EQ(i.captured(2).toStdString(), shown.back().name + "_" + value) << "the id names the value";
            shown.back().answers.push_back({value, {}, {}});
        } else if (const auto l = label.match(line); l.hasMatch()) {
            if (shown.empty() || shown.back().answers.empty()) {
                ADD_FAILURE() << "a label without its radio button";
                continue;
            }
            ShownAnswer &a = shown.back().answers.back();
            // The label must point to the radio button just before it. This ties the text to the
            // value that is sent.
            EXPECT_EQ(l.captured(1).toStdString(), shown.back().name + "_" + a.value) << "label belongs to its radio";
            a.shownLetter = l.captured(2).toStdString();
            a.text = l.captured(3).toStdString();
        }
    }
    return shown;
}

// The expected text goes through htmlText, so the comparisons show which text lands where and not
// whether the escaping is right.
std::string htmlOf(const RecordText &text)
{
    return htmlText(text.text()).toStdString();
}

// The letter of an answer position (from 0) as the form writes it.
std::string letter(std::size_t position)
{
    // Position 0 is a, code 97, and position 31 has code 128, which is written as "&#8364;".
    // Records count their right answer from 1, so that answer stands at position rightAnswer - 1.
    LineBuilder out;
    appendHtmlLetter(out, 97 + position);
    return out.view().toByteArray().toStdString();
}

} // namespace

// Compares the overloads with and without options. With everything off they must agree line for
// line, and shuffling alone must leave the page shells and the scoring untouched.
TEST(QuizOptionsOff, EveryFileIsTheClassicOne)
{
    const QuestionRecords records = typedQuiz();
    const QuizOptions none;
    LineList classic, withOptions;

    writeQuizInc(classic, QStringLiteral("T"), records);
    writeQuizInc(withOptions, QStringLiteral("T"), records, none);
    EXPECT_EQ(asStrings(withOptions.lines), asStrings(classic.lines));

    // The writers add to the list they are given, so both lists are emptied before each new
    // comparison.
    classic.lines.clear(), withOptions.lines.clear();
    writeResultInc(classic, records.size(), records);
    writeResultInc(withOptions, records.size(), records, none);
    EXPECT_EQ(asStrings(withOptions.lines), asStrings(classic.lines));

    // Shuffling alone leaves the scoring and the page shells as they are;
    // with shuffled questions only the list of right answers after the
    // heading "Richtige Antworten" differs (it follows the order shown).
    for (const QuizOptions &o : {none, opts(true, false, false), opts(true, true, false)}) {
        withOptions.lines.clear(), classic.lines.clear();
        writeResultInc(classic, records.size(), records);
        writeResultInc(withOptions, records.size(), records, o);
        std::vector<std::string> c = asStrings(classic.lines), w = asStrings(withOptions.lines);
        if (o.shuffleQuestions) {
            // Gives the number of lines up to and including the heading, which is also the index
            // of the first line after it.
            const auto heading = [](const std::vector<std::string> &lines) {
                return std::find_if(lines.begin(), lines.end(), [](const std::string &l) {
                           return l.find("<h1>Richtige Antworten:</h1>") != std::string::npos;
                       }) - lines.begin() + 1;
            };
            const auto n = heading(c);
            ASSERT_EQ(heading(w), n);
            // Makes sure that shuffled questions do change the script; otherwise the comparison of
            // the shortened lists would prove little.
            EXPECT_NE(w, c);
            // Cuts both lists right after the heading, so the collecting and scoring lines before
            // it are still compared in full.
            c.resize(size_t(n)), w.resize(size_t(n));
        }
        EXPECT_EQ(w, c);
        classic.lines.clear(), withOptions.lines.clear();
        resultPhpLines(classic), quizPhpLines(classic);
        resultPhpLines(withOptions, o), quizPhpLines(withOptions, o);
        EXPECT_EQ(asStrings(withOptions.lines), asStrings(classic.lines));
    }
}

TEST(QuizOptionsOff, FixedMarkupIsTheClassicMarkup)
{
    // The accessible form differs from the classic one only where a question
    // opens and closes: the fieldset and the legend instead of the h3.
    const QuestionRecords records = typedQuiz();
    // The plain form is rewritten step by step into the accessible one, and then the whole texts
    // must be equal. A difference outside the replaced places would remain and fail the test.
    QByteArray classic = quizInc(records, {});
    const QByteArray accessible = quizInc(records, opts(false, false, true));
    classic.replace(" <hr>\r\n   <h3>", " <hr>\r\n <fieldset>\r\n   <legend>");
    classic.replace("</h3>\r\n", "</legend>\r\n");
    // The end of a question is recognised by its last closing div, followed by the next rule or,
    // for the last question, by the closing lines. This works because each question in typedQuiz
    // has at least one answer.
    classic.replace("   </div>\r\r\n <hr>", "   </div>\r\r\n </fieldset>\r\n <hr>");
    classic.replace("   </div>\r\r\n<br><br>", "   </div>\r\r\n </fieldset>\r\n<br><br>");
    EXPECT_EQ(accessible.toStdString(), classic.toStdString());
}

// With nothing to shuffle, the PHP form renders exactly as the fixed one.
TEST_F(PhpForm, NothingToShuffleRendersTheFixedFormByteForByte)
{
    struct Case {
        QuizOptions options;
        QuestionRecords records;
    };
    // No question here has more than one answer, so shuffling the answers cannot move anything.
    // The quotes, the dollar sign and the percent sign must come through the PHP code unchanged.
    const QuestionRecords oneAnswerEach = {rec("Erste <b>Frage</b>", 1, {"nur \"sie\" $x"}), rec("Zweite", 0, {"100%"}),
                                       rec("Dritte ohne", 0, {})};
    const QuestionRecords oneQuestion = {recWithAnswers("Einzige", 3, 0), recWithAnswers("Viele", 32, 32)};
    // The rows that shuffle questions use a single record. The one with 32 answers also sends
    // letters beyond z through the PHP output.
    const Case cases[] = {
        {opts(true, false, false), oneAnswerEach},
        {opts(true, false, true), oneAnswerEach},
        {opts(false, true, false), {oneQuestion[1]}},
        {opts(false, true, true), {oneQuestion[1]}},
        {opts(true, true, true), {oneAnswerEach[0]}},
    };
    for (const Case &c : cases) {
        // Only the two shuffle flags are turned off; the accessible flag is kept, so the
        // comparison is between forms of the same kind.
        QuizOptions fixed = c.options;
        fixed.shuffleAnswers = fixed.shuffleQuestions = false;
        QByteArray rendered = render(quizInc(c.records, c.options), 1);
        // Shuffled questions send the order shown along; otherwise the same.
        const QByteArray order = "<input type=\"hidden\" name=\"order\" value=\"1\">\r\n";
        // The hidden field must appear exactly when questions are shuffled. It is taken out
        // afterwards because the fixed form does not have it.
        EXPECT_EQ(rendered.contains(order), c.options.shuffleQuestions);
        rendered.replace(order, "");
        EXPECT_EQ(rendered.toStdString(), quizInc(c.records, fixed).toStdString())
            << c.options.shuffleAnswers << c.options.shuffleQuestions << c.options.accessible;
    }
}

// PhpForm is a plain fixture, so the parameter support is added through WithParamInterface as a
// second base.
class ShuffledForm : public PhpForm, public ::testing::WithParamInterface<QuizOptions> {};

// Plays a pupil from form to score: render the form, find the right answers by their text, post
// the values of those radio buttons and read the result. Twelve seeds are tried, and the orders
// met are collected to show that something really moves.
TEST_P(ShuffledForm, OrdersDifferNumberedAsShownAndRightAnswersScoreFullMarks)
{
    const QuizOptions options = GetParam();
    const QuestionRecords records = typedQuiz();
    const QByteArray inc = quizInc(records, options);

    // Sets keep equal orders once, so their sizes tell how many different orders the seeds
    // produced.
    std::set<std::vector<std::string>> questionOrders, answerOrders;
    for (int seed = 1; seed <= 12; ++seed) {
        const std::vector<ShownQuestion> shown = parseForm(render(inc, seed));
        ASSERT_EQ(shown.size(), records.size());
        std::vector<std::string> names, answerValues;
        QJsonObject rightValues;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ShownQuestion &q = shown[i];
            EXPECT_EQ(q.shownNumber, int(i) + 1) << "numbered as shown";
            names.push_back(q.name);
            // Cuts off the eight characters of "question" and counts from 0: "question3" gives 2,
            // the index of the typed record.
            const std::size_t own = std::stoul(q.name.substr(8)) - 1;
            // Also catches the number 0, which would wrap to a huge index. The check has to stop
            // the test, because the record is read next.
            ASSERT_LT(own, records.size());
            const QuestionRec &rec = records[own];
            EXPECT_EQ(q.header, htmlOf(rec.question)) << "the question keeps its field name";
            ASSERT_EQ(q.answers.size(), rec.answers.size());
            std::set<std::string> seen;
            for (std::size_t k = 0; k < q.answers.size(); ++k) {
                const ShownAnswer &a = q.answers[k];
                EXPECT_EQ(a.shownLetter, letter(k)) << "lettered as shown";
                // The value sent is the answer's own letter.
                std::size_t ownAnswer = 0;
                // Looks for the typed position whose letter equals the value sent. If none fits,
                // the loop ends at the number of answers and the assertion below stops the test.
                while (ownAnswer < rec.answers.size() && letter(ownAnswer) != a.value)
                    ++ownAnswer;
                ASSERT_LT(ownAnswer, rec.answers.size()) << a.value;
                EXPECT_EQ(a.text, htmlOf(rec.answers[ownAnswer]));
                // The insertion fails for a value already seen. Together with the equal number of
                // answers this shows that shuffling neither loses nor doubles one.
                EXPECT_TRUE(seen.insert(a.value).second) << "each answer once";
                answerValues.push_back(a.value);
                // A pupil picks the right answer by its text.
                if (rec.rightAnswer >= 1 && a.text == htmlOf(rec.answers[rec.rightAnswer - 1u]))
                    rightValues[QString::fromStdString(q.name)] = QString::fromStdString(a.value);
            }
            // A question without a right answer still needs a posted value; otherwise the script
            // would ask for all answers and show no score. It can never count, hence 4 of 5.
            if (rec.rightAnswer == 0 && !q.answers.empty()) // nothing right: any answer
                rightValues[QString::fromStdString(q.name)] = QString::fromStdString(q.answers[0].value);
        }
        questionOrders.insert(names);
        answerOrders.insert(answerValues);

        const QByteArray page = post(records, rightValues, options);
        EXPECT_TRUE(page.contains("4 von 5 Fragen richtig beantwortet")) << page.toStdString();
    }
    // Checks both directions: more than one order when questions are shuffled, and exactly one
    // when they are not.
    EXPECT_EQ(questionOrders.size() > 1, options.shuffleQuestions);
    // The values are collected in the order the questions are shown, so shuffled questions alone
    // already change the list. That combination is therefore left without a check on the answers.
    if (options.shuffleAnswers) {
        EXPECT_GT(answerOrders.size(), 1u);
    } else if (!options.shuffleQuestions) {
        EXPECT_EQ(answerOrders.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, ShuffledForm,
                         ::testing::Values(opts(true, false, false), opts(false, true, false), opts(true, true, false),
                                           opts(true, true, true)),
                         [](const ::testing::TestParamInfo<QuizOptions> &param) {
                             const QuizOptions &o = param.param;
                             // The name is built from the flags that are set, for example
                             // "AnswersQuestions". With no flag set it would be empty, which
                             // GoogleTest does not accept, so such a row would need a name of its
                             // own.
                             return std::string(o.shuffleAnswers ? "Answers" : "") + (o.shuffleQuestions ? "Questions" : "")
                                    + (o.accessible ? "Accessible" : "");
                         });

// Posts the same choice to both kinds of result page. Both must reach the same score, while the
// markup around it differs.
TEST_F(PhpForm, AccessibleResultScoresAsTheClassicOne)
{
    const QuestionRecords records = typedQuiz();
    const QuizOptions accessible = opts(false, false, true);
    // Questions 1, 3 and 4 are right, question 2 expects c, and question 5 has no right answer.
    // The x is not among the letters offered there, but any non-empty value counts as answered, so
    // the score is 3 of 5.
    QJsonObject choice{{"question1", "b"}, {"question2", "a"}, {"question3", "&#8364;"}, {"question4", "a"},
                       {"question5", "x"}};
    const QByteArray page = post(records, choice, accessible);
    const QByteArray classic = post(records, choice, {});
    EXPECT_TRUE(classic.contains("<center>3 von 5 Fragen richtig beantwortet</center>")) << classic.toStdString();
    EXPECT_TRUE(page.contains("<p class='ergebnis'>3 von 5 Fragen richtig beantwortet</p>\r\n")) << page.toStdString();
    EXPECT_TRUE(page.contains("<h2>1. Was gibt &lt;?php echo \"X\"; ?> aus?</h2>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<div class='erg'>Gr&ouml;&szlig;e &#8364;5</div>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<div class='erg'>(keine richtige Antwort festgelegt)</div>"));
    EXPECT_FALSE(page.contains("<center>") || page.contains("id='erg'") || page.contains("id='velbo'"))
        << "no obsolete element, no repeated id, no second page column";

    // With one field absent the page must consist of the request alone. Comparing the whole output
    // shows that neither the score nor the right answers are given away.
    choice.remove(QStringLiteral("question2"));
    EXPECT_EQ(post(records, choice, accessible).toStdString(),
              "<p>Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des Browsers, um "
              "weiterzumachen!</p>\r\n");
}

TEST(AccessiblePages, ShellsStyleSheetAndStaticPreview)
{
    const QuizOptions accessible = opts(false, false, true);
    LineList quiz, result, css, preview;
    quizPhpLines(quiz, accessible);
    resultPhpLines(result, accessible);
    for (const LineList *page : {&quiz, &result}) {
        // The language attribute and the doctype are checked by position, since the doctype has to
        // be the first line; the other lines may stand anywhere.
        const std::vector<std::string> lines = asStrings(page->lines);
        EXPECT_EQ(lines.at(0), "<!DOCTYPE html>");
        EXPECT_EQ(lines.at(1), "<html lang=\"de\">");
        EXPECT_TRUE(contains(lines, "  <meta charset=\"utf-8\">"));
        EXPECT_TRUE(contains(lines, "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
        EXPECT_TRUE(contains(lines, "  <main id=\"breite\">"));
    }
    EXPECT_TRUE(contains(asStrings(result.lines), "   <div id=\"velbo\">")) << "the result styles apply";

    QuizSettings settings;
    settings.options = accessible;
    // An unusual width, so that the value found in the sheet must come from the settings.
    settings.look.pageWidth = 333;
    writeStyleSheet(css, settings);
    const QByteArray sheet = joined(css);
    EXPECT_TRUE(sheet.contains("#breite {display: block; max-width: 333px; margin: 0 auto;")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("body {font: 10px Verdana, sans-serif;")) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("; Sans-serif;"));

    // The page without PHP: the form in the order typed, and the note.
    settings.options = opts(true, true, true);
    // All three options are on, yet the page has to contain the same form as with the accessible
    // option alone, since without PHP nothing can be shuffled.
    staticQuizPage(preview, QStringLiteral("Titel & <b>mehr</b>"), typedQuiz(), settings.options);
    const QByteArray page = joined(preview);
    // Covers the typed text as well: the first question contains a PHP tag, which may appear only
    // in its escaped form.
    EXPECT_FALSE(page.contains("<?")) << page.toStdString();
    EXPECT_TRUE(page.contains(htmlText(StaticPreviewNote)));
    EXPECT_TRUE(page.contains(quizInc(typedQuiz(), accessible)));
}

// With shuffled questions, the result page lists the right answers in the
// order the pupil saw them, numbered as shown; an order that does not name
// every question exactly once (hostile or broken) lists them as typed.
class ShownOrderResult : public PhpForm, public ::testing::WithParamInterface<bool> {
protected:
    // result.inc's page for the posted fields; a field given as a list is
    // posted as an array, as "order[]=..." would be.
    QByteArray postRaw(const QByteArray &resultInc, const QJsonObject &fields)
    {
        // Takes a finished script instead of records, so one generated result.inc can be posted to
        // many times.
        testsupport::writeBytes(dir.file(QStringLiteral("result.inc")), resultInc);
        testsupport::writeBytes(dir.file(QStringLiteral("fields.json")), QJsonDocument(fields).toJson());
        // Replaces $_POST as a whole with the decoded JSON, so lists arrive as PHP arrays. Unlike
        // post(), it decodes no references; the fields sent here are plain ASCII.
        testsupport::writeBytes(dir.file(QStringLiteral("post.php")),
                                "<?php $_POST = json_decode(file_get_contents('fields.json'), true);\n"
                                "include 'result.inc';");
        const ProcessResult r = php(dir.path(), {QStringLiteral("post.php")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), "") << "PHP reported warnings or errors";
        return r.out;
    }
    // The headings of the right answers: "1. Frage", in the order listed.
    static std::vector<std::string> listed(const QByteArray &page)
    {
        // Matches h3 on the classic page and h2 on the accessible one; the number at the start
        // keeps other headings out. The text must not contain a tag, which holds for the questions
        // of typedQuiz once they are escaped.
        static const QRegularExpression heading(QStringLiteral("<h[23]>(\\d+\\. [^<]*)</h[23]>"));
        std::vector<std::string> out;
        for (auto it = heading.globalMatch(QString::fromLatin1(page)); it.hasNext();)
            out.push_back(it.next().captured(1).toStdString());
        return out;
    }
};

TEST_P(ShownOrderResult, RightAnswersFollowTheOrderShown)
{
    const bool accessible = GetParam();
    const QuizOptions options = opts(true, true, accessible);
    const QuestionRecords records = typedQuiz();
    LineList result;
    // Generated once and used for all seeds: the order is not part of the script but is read from
    // the posted field when it runs.
    writeResultInc(result, records.size(), records, options);
    const QByteArray resultInc = joined(result);

    std::set<std::vector<std::string>> orders;
    for (int seed = 1; seed <= 8; ++seed) {
        const QByteArray html = render(quizInc(records, options), seed);
        const std::vector<ShownQuestion> shown = parseForm(html);
        ASSERT_EQ(shown.size(), records.size());
        // The form sends the order along, inside the form.
        static const QRegularExpression hidden(QStringLiteral("<input type=\"hidden\" name=\"order\" value=\"([0-9,]*)\">"));
        const auto h = hidden.match(QString::fromLatin1(html));
        ASSERT_TRUE(h.hasMatch()) << html.toStdString();
        // A field after the closing tag would not belong to the form, and the browser would not
        // send it.
        EXPECT_LT(html.indexOf("name=\"order\""), html.indexOf("</form>"));
        QJsonObject fields{{"order", h.captured(1)}};
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // Whether a is right does not matter here. Each question needs some value, because the
            // list of right answers appears only when all are answered.
            fields[QString::fromStdString(shown[i].name)] = QStringLiteral("a");
            // The number is the position on the page, while the text is that of the question shown
            // there, so the expected list follows the shuffled form.
            expected.push_back(std::to_string(i + 1) + ". " + shown[i].header);
        }
        EXPECT_EQ(listed(postRaw(resultInc, fields)), expected) << "seed " << seed;
        orders.insert(expected);
    }
    // Without at least two different orders the comparisons above could also pass on a page that
    // ignores the field.
    EXPECT_GT(orders.size(), 1u);

    // Orders that are not a permutation of 1 to 5: the typed order.
    std::vector<std::string> typed;
    for (std::size_t i = 0; i < records.size(); ++i)
        typed.push_back(std::to_string(i + 1) + ". " + htmlOf(records[i].question));
    // The null stands for no field at all. The others are too short, too long, repeat a number,
    // leave the range, or are not written exactly as the form writes them, such as "05" or a space
    // after the comma. The last is a list, which reaches PHP as an array.
    const QJsonValue hostile[] = {QJsonValue(),
                                  QStringLiteral(""),
                                  QStringLiteral("5,4,3,2"),
                                  QStringLiteral("5,4,3,2,1,1"),
                                  QStringLiteral("1,1,2,3,4"),
                                  QStringLiteral("0,1,2,3,4"),
                                  QStringLiteral("2,3,4,5,6"),
                                  QStringLiteral("05,4,3,2,1"),
                                  QStringLiteral("5, 4,3,2,1"),
                                  QStringLiteral("-1,2,3,4,5"),
                                  QStringLiteral("a,b,c,d,e"),
                                  QString(100000, QLatin1Char(',')),
                                  QJsonArray{1, 2, 3, 4, 5}};
    for (const QJsonValue &order : hostile) {
        // Names the order in failure messages; it is cut to 60 bytes because one of the values is
        // 100000 commas long.
        SCOPED_TRACE(QJsonDocument(QJsonObject{{"order", order}}).toJson(QJsonDocument::Compact).left(60).toStdString());
        QJsonObject fields;
        for (std::size_t i = 1; i <= records.size(); ++i)
            fields[QStringLiteral("question%1").arg(i)] = QStringLiteral("a");
        // Leaves the field out entirely for the null value, instead of posting an empty one; the
        // empty string is a row of its own.
        if (!order.isNull())
            fields[QStringLiteral("order")] = order;
        // postRaw also expects an empty error output, so a rejected order must not cause a PHP
        // warning either.
        EXPECT_EQ(listed(postRaw(resultInc, fields)), typed);
    }
}

// Runs the test for both kinds of page, false being the classic one and true the accessible one.
INSTANTIATE_TEST_SUITE_P(Pages, ShownOrderResult, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Accessible" : "Classic"; });

TEST(AccessiblePages, TitleIsTheQuizTitleAndNoTextBelow16PixelsOnAPhone)
{
    struct Case {
        const char *name;
        QString title;
        const char *quizTitle, *resultTitle;
    };
    // The result page puts "Ergebnis: " in front of a typed title. A title of nothing but spaces
    // counts as none, and both pages then use the general title without the prefix.
    const Case cases[] = {
        {"typed title, escaped", QStringLiteral("Hauptstädte <?php & Co"), "Hauptst&auml;dte &lt;?php &amp; Co",
         "Ergebnis: Hauptst&auml;dte &lt;?php &amp; Co"},
        {"no title", QStringLiteral("  "), "Multiple-Choice-Test mit PHP", "Multiple-Choice-Test mit PHP"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineList quiz, result;
        quizPhpLines(quiz, opts(false, false, true), c.title);
        resultPhpLines(result, opts(false, false, true), c.title);
        EXPECT_TRUE(contains(asStrings(quiz.lines), std::string("  <title>") + c.quizTitle + "</title>"));
        EXPECT_TRUE(contains(asStrings(result.lines), std::string("  <title>") + c.resultTitle + "</title>"));
        // The classic pages keep their title.
        LineList classic;
        // Passes the same title as above, to show that the classic pages ignore it even when it is
        // given.
        quizPhpLines(classic, QuizOptions{}, c.title);
        EXPECT_TRUE(contains(asStrings(classic.lines), "  <title>Multiple-Choice-Test mit PHP</title>"));
    }

    // Sizes below 16 px are raised on a phone, larger ones kept.
    QuizSettings settings;
    settings.options = opts(false, false, true);
    // Two sizes below 16 and one above, so both the raising and the keeping can be seen in the
    // rules for phones.
    settings.look.questionSize = 10;
    settings.look.headerSize = 11;
    settings.look.titleSize = 24;
    LineList css;
    writeStyleSheet(css, settings);
    const QByteArray sheet = joined(css);
    // The sheet is split at the media rule, so that a size found on one side cannot satisfy a
    // check meant for the other.
    const qsizetype phone = sheet.indexOf("@media (max-width: 600px) {");
    ASSERT_GE(phone, 0) << sheet.toStdString();
    const QByteArray onPhone = sheet.mid(phone);
    EXPECT_TRUE(onPhone.contains("  body {font-size: 16px;}")) << onPhone.toStdString();
    // 24 is already above 16 and must not be changed, whereas the 10 and 11 set above come out as
    // 16.
    EXPECT_TRUE(onPhone.contains("  h1 {font-size: 24px;}"));
    EXPECT_TRUE(onPhone.contains("  #velbo legend, #velbo h2 {font-size: 16px;}"));
    EXPECT_TRUE(onPhone.contains("  .erg, #velbo input {font-size: 16px;}"));
    EXPECT_TRUE(onPhone.contains("  .ergebnis {font-size: 16px;}")) << onPhone.toStdString();
    // Outside the phone rules the score line has 14 px, its lower limit when the question size is
    // 10; on the phone it is raised to 16.
    EXPECT_TRUE(sheet.left(phone).contains(".ergebnis {font-size: 14px;}")) << sheet.toStdString();
    // The wide screen keeps the sizes set.
    EXPECT_TRUE(sheet.left(phone).contains("body {font: 10px Verdana, sans-serif;"));
}
