// Questions with details in the generated quiz, run in real PHP: check
// boxes for several right answers, scoring all or nothing or in parts (the
// quiz option and each question's own choice), forged forms, the pool, and
// the choice, feedback and explanation on the result page only.
#include "generator/DetailedResult.h"
#include "generator/GenerationRun.h"
#include "generator/QuestionHtml.h"
#include "generator/QuestionPool.h"
#include "generator/QuizOptionFiles.h"
#include "generator/SafeText.h"

#include "GenTestHelpers.h"
#include "PhpDriver.h"
#include "questions/PictureFile.h"
#include "questions/QuestionTable.h"
#include "support/TestFiles.h"
#include "tools/Error.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace velbo;
using namespace gentest;
using testsupport::ProcessResult;
using testsupport::TempDir;

namespace {

// The pool test hands this key to both generated files through write(), so the page that scores
// works with the same key as the form that was drawn.
const QByteArray Key = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// The numbers in right count answers from 1, while feedback is matched from index 0. With {1, 3,
// 4} the record gets rightAnswer 1 and the details the whole list; with {2} only rightAnswer is
// set and the list of the details stays at its default.
QuestionRec withDetails(QuestionRec r, std::vector<int> right, Scoring scoring = Scoring::QuizSetting,
                        std::vector<const char *> feedback = {}, const char *explanation = "")
{
    QuestionDetails d;
    if (right.size() > 1)
        d.rightAnswers = right;
    // The check for an empty list comes first because front() on an empty vector is undefined; no
    // right answer becomes 0.
    r.rightAnswer = right.empty() ? 0 : std::uint8_t(right.front());
    d.scoring = scoring;
    // Texts go to answers by position, so empty strings are needed as place holders: {"", "", "x"}
    // puts "x" on the third answer. A list shorter than the answers leaves the rest unset.
    for (std::size_t k = 0; k < feedback.size(); ++k)
        d.setFeedback(k, QString::fromUtf8(feedback[k]));
    d.explanation = QString::fromUtf8(explanation);
    r.details = DetailsRef(d);
    return r;
}

// Four questions: two right of four (as the quiz option says), one right
// of two (radio buttons), three right of five always in parts, two right of
// three always all or nothing.
QuestionRecords scoringQuiz()
{
    // The order here is fixed by its users: allRightBut(), the names arrays and the forged fields
    // refer to these questions by their place, 1 to 4, and the constants below repeat their texts
    // letter for letter.
    return {
        withDetails(rec("Welche sind Primzahlen?", 0, {"2", "3", "4", "9"}), {1, 2}, Scoring::QuizSetting,
                    {"", "", "Rueckmeldung: 4 ist 2 mal 2.", "Rueckmeldung: 9 ist 3 mal 3."},
                    "Erklaerung: Primzahlen haben genau zwei Teiler."),
        withDetails(rec("Hauptstadt von Deutschland?", 0, {"Bonn", "Berlin"}), {2}, Scoring::QuizSetting,
                    {"Rueckmeldung: Bonn war es bis 1990.", "Rueckmeldung: Ja, Berlin."}),
        withDetails(rec("Welche sind Vokale?", 0, {"A", "B", "E", "I", "K"}), {1, 3, 4}, Scoring::Partial),
        withDetails(rec("Welche sind gerade?", 0, {"1", "2", "4"}), {2, 3}, Scoring::AllOrNothing),
    };
}

// Four of the parameters are plain bools in a row, so a swapped pair compiles without a word. The
// order is parts, answers mixed, questions mixed, accessible, then the number drawn per visit.
QuizOptions optionsWith(bool partial, bool shuffleAnswers = false, bool shuffleQuestions = false,
                        bool accessible = false, int perVisit = 0)
{
    QuizOptions o;
    o.partialCredit = partial;
    o.shuffleAnswers = shuffleAnswers;
    o.shuffleQuestions = shuffleQuestions;
    o.accessible = accessible;
    o.questionsPerVisit = perVisit;
    return o;
}

// One visit in PHP: quiz.inc is shown, the answers of choice.json (by
// question number, the answer texts to tick) are chosen on that form with
// the values it gives them, with its hidden fields; forged.json then
// replaces fields of the form; result.inc scores it.
const char *VisitScript = R"php(<?php
$want = json_decode(file_get_contents('choice.json'), true);
$forged = json_decode(file_get_contents('forged.json'), true);
ob_start();
include 'quiz.inc';
$form = ob_get_clean();
file_put_contents('form.html', $form);
preg_match_all('/<input type="(radio|checkbox)" name="question(\d+)(\[\])?" id="([^"]*)" value="([^"]*)" \/>\s*<label for="\4">[^)]*\) (.*?) <\/label>/s',
               $form, $hits, PREG_SET_ORDER);
$_POST = [];
foreach ($hits as $h) {
    $text = trim(html_entity_decode(strip_tags($h[6]), ENT_QUOTES | ENT_HTML5, 'UTF-8'));
    $value = html_entity_decode($h[5], ENT_QUOTES | ENT_HTML5, 'UTF-8');
    if (!isset($want[$h[2]]) || !in_array($text, $want[$h[2]], true)) continue;
    if ($h[1] === 'checkbox') $_POST['question' . $h[2]][] = $value;
    else $_POST['question' . $h[2]] = $value;
}
preg_match_all('/<input type="hidden" name="(\w+)" value="([^"]*)">/', $form, $hidden, PREG_SET_ORDER);
foreach ($hidden as $h) $_POST[$h[1]] = $h[2];
$_POST = array_replace($_POST, $forged);
include 'result.inc';
)php";

// What one visit gave, read back from the HTML by parse(). Points and verdicts are keyed by
// question text instead of number, so the same expectations hold when the questions are mixed.
struct Scored {
    QString total;                          // "2 5/6" of "… von N Punkten erreicht", or "3" of "Fragen richtig"
    // Stays -1 when the page has no total line, which no expected count can match.
    int outOf = -1;
    std::map<QString, QString> points;      // question text: "1/2 Punkt"
    std::map<QString, QString> verdicts;    // question text: "teilweise richtig"
    // Keeps the order of the page, which the two maps lose because they sort by text.
    std::vector<QString> shown;             // the questions listed, in order
    bool notAll = false;
    bool rejected = false;
    // The script buffers the form and saves it to form.html, so page holds only what result.inc
    // printed and the two can be searched apart.
    QByteArray page, form;
};

// Runs a generated quiz in a folder of its own. A test calls write() first, then visit() as often
// as it likes; a later write() replaces both files, and the visits after it see the new quiz.
class DetailedPhp : public ::testing::Test {
protected:
    TempDir dir;

    // A fatal failure in SetUp keeps the test body from running, so a machine without PHP gives
    // this one message instead of a row of confusing ones.
    void SetUp() override { ASSERT_TRUE(QFileInfo(Php).isExecutable()) << "php-cli is needed at /usr/bin/php"; }

    // Both files must come from the same records, options and key, because result.inc scores the
    // fields that quiz.inc put on the form.
    void write(const QuestionRecords &records, const QuizOptions &options, const QByteArray &key = {})
    {
        LineList quiz, result;
        writeQuizInc(quiz, QStringLiteral("Test"), records, options, key);
        writeResultInc(result, records.size(), records, options, key);
        testsupport::writeBytes(dir.file(QStringLiteral("quiz.inc")), joined(quiz));
        testsupport::writeBytes(dir.file(QStringLiteral("result.inc")), joined(result));
    }

    // Ticks are given as question number and answer texts; the script looks up the value the form
    // gives each text, so callers need not know the order shown. Ticks for a question that is not
    // on the form are ignored, and a question without ticks is sent unanswered. The forged fields
    // replace whole fields afterwards, and the others, hidden ones included, stay as the form set
    // them.
    Scored visit(const std::map<int, std::vector<const char *>> &ticks, const QJsonObject &forged = {})
    {
        QJsonObject choice;
        for (const auto &[n, texts] : ticks) {
            QJsonArray list;
            for (const char *t : texts)
                list.append(QString::fromUtf8(t));
            choice[QString::number(n)] = list;
        }
        testsupport::writeBytes(dir.file(QStringLiteral("choice.json")), QJsonDocument(choice).toJson());
        // The file is needed even when nothing is forged: the script passes its decoded content to
        // array_replace, which takes only arrays, and "{}" decodes to an empty one.
        testsupport::writeBytes(dir.file(QStringLiteral("forged.json")),
                                forged.isEmpty() ? QByteArray("{}") : QJsonDocument(forged).toJson());
        testsupport::writeBytes(dir.file(QStringLiteral("visit.php")), VisitScript);
        const ProcessResult r = php(dir.path(), {QStringLiteral("visit.php")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The exit code alone would not do, since PHP carries on after a warning and can still end
        // with 0.
        EXPECT_EQ(r.err.toStdString(), "") << "PHP reported warnings or errors";
        return parse(r.out);
    }

    // Turns the printed page into a Scored. It can run only after the script, which writes the
    // form.html read here.
    Scored parse(const QByteArray &out)
    {
        Scored s;
        s.page = out;
        s.form = testsupport::readBytes(dir.file(QStringLiteral("form.html")));
        const QString page = QString::fromUtf8(out);
        // The class in the group includes the space, for totals such as "2 5/6". A space directly
        // before the number would be captured with it and upset the exact comparisons in the
        // tests.
        static const QRegularExpression points(QStringLiteral("([0-9/ ]+) von (\\d+) Punkten erreicht"));
        static const QRegularExpression questions(QStringLiteral("(\\d+) von (\\d+) Fragen richtig beantwortet"));
        // The page words its total in points or in questions right, and either fills the same two
        // fields. A test that cares which wording was used has to look into page itself.
        if (const auto m = points.match(page); m.hasMatch())
            s.total = m.captured(1), s.outOf = m.captured(2).toInt();
        else if (const auto q = questions.match(page); q.hasMatch())
            s.total = q.captured(1), s.outOf = q.captured(2).toInt();
        // Takes a heading, then the nearest answer line after it: "1. Hauptstadt von Deutschland?"
        // followed by "Ihre Antwort: Berlin &ndash; richtig (1 Punkt)" gives the text, "richtig"
        // and "1 Punkt". The dot has to match line breaks as the two stand apart. It relies on
        // each heading having its own answer line, and on question texts without tags, since the
        // first group stops at "<".
        static const QRegularExpression block(
            QStringLiteral("<h[23]>\\d+\\. ([^<]*)</h[23]>.*?Ihre Antwort(?:en)?: .*? &ndash; ([a-z ]+) \\(([^)]*)\\)</div>"),
            QRegularExpression::DotMatchesEverythingOption);
        for (auto it = block.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            // The texts are taken as they stand in the HTML, with entities not decoded, and equal
            // texts would overwrite each other in the maps. The questions of scoringQuiz() are
            // therefore distinct and plain ASCII.
            s.shown.push_back(m.captured(1));
            s.verdicts[m.captured(1)] = m.captured(2);
            s.points[m.captured(1)] = m.captured(3);
        }
        s.notAll = out.contains("Bitte alle Fragen beantworten");
        // The text is escaped the way the page is expected to show it, otherwise a character
        // turned into an entity would hide the match.
        s.rejected = out.contains(htmlText(PoolFormRejectedText));
        return s;
    }
};

// Keys into the maps of Scored. Looking up a text that is not there yields an empty string, so a
// misspelt name shows up as a failed comparison of points.
const QString Primes = QStringLiteral("Welche sind Primzahlen?");
const QString Capital = QStringLiteral("Hauptstadt von Deutschland?");
const QString Vowels = QStringLiteral("Welche sind Vokale?");
const QString Even = QStringLiteral("Welche sind gerade?");

// Right answers for the questions not under test.
std::map<int, std::vector<const char *>> allRightBut(int n, std::vector<const char *> ticks)
{
    // Every question is answered because a single unanswered one makes the page ask for all
    // answers instead of scoring. An n of 0 adds an entry that fits no question, which leaves all
    // four right; the pool test uses this.
    std::map<int, std::vector<const char *>> all = {{1, {"2", "3"}}, {2, {"Berlin"}}, {3, {"A", "E", "I"}}, {4, {"2", "4"}}};
    all[n] = std::move(ticks);
    return all;
}

struct ScoringCase {
    // The quiz option this case is meant for; the test skips the case in its other pass.
    bool partialOption;
    // Counts from 1, like the field names of the form.
    int question;
    std::vector<const char *> ticks;
    // The exact text in the brackets after the verdict, so "1 Punkt" and "0 Punkte" check singular
    // and plural too.
    const char *points;
    const char *verdict;
};

// Runs its tests once for each set of options listed below. WithParamInterface is added instead of
// deriving from TestWithParam, because DetailedPhp is already a Test and a second Test base would
// clash.
class DetailedScoring : public DetailedPhp, public ::testing::WithParamInterface<QuizOptions> {};

} // namespace

// For question 1, with two right answers, a tick is worth 1/2 either way: "2" and "4" give 1/2 -
// 1/2 = 0, "3", "4" and "2" give 1 - 1/2 = 1/2, and "4" with "9" would give -1, which is held at
// 0. A result of 0 reads "falsch", not "teilweise richtig".
TEST_P(DetailedScoring, EachModeScoresTheTicksOfEveryQuestion)
{
    const QString names[] = {Primes, Capital, Vowels, Even};
    const std::vector<ScoringCase> cases = {
        // All or nothing, as the quiz option says by default.
        {false, 1, {"2", "3"}, "1 Punkt", "richtig"},
        {false, 1, {"2"}, "0 Punkte", "falsch"},
        {false, 1, {"2", "3", "4"}, "0 Punkte", "falsch"},
        {false, 2, {"Bonn"}, "0 Punkte", "falsch"},
        // Question 3 scores in parts whatever the option: 1/3 per right
        // tick, -1/3 per wrong one, never below 0.
        {false, 3, {"A"}, "1/3 Punkt", "teilweise richtig"},
        {false, 3, {"A", "B", "E"}, "1/3 Punkt", "teilweise richtig"},
        {false, 3, {"B", "K", "A"}, "0 Punkte", "falsch"},
        {false, 3, {"A", "E", "I"}, "1 Punkt", "richtig"},
        // In parts by the quiz option.
        {true, 1, {"2"}, "1/2 Punkt", "teilweise richtig"},
        {true, 1, {"2", "4"}, "0 Punkte", "falsch"},
        {true, 1, {"3", "4", "2"}, "1/2 Punkt", "teilweise richtig"},
        {true, 1, {"4", "9"}, "0 Punkte", "falsch"},
        {true, 2, {"Berlin"}, "1 Punkt", "richtig"},
        // Question 4 is all or nothing whatever the option.
        {true, 4, {"2"}, "0 Punkte", "falsch"},
        {true, 4, {"2", "4"}, "1 Punkt", "richtig"},
    };
    const QuestionRecords records = scoringQuiz();
    // The option is part of the generated files, so they are written once per pass and all cases
    // of that pass visit the same quiz.
    for (const bool partial : {false, true}) {
        QuizOptions options = GetParam();
        options.partialCredit = partial;
        write(records, options);
        for (const ScoringCase &c : cases) {
            if (c.partialOption != partial)
                continue;
            // The other three questions are answered right, so that only the points of the
            // question under test vary.
            Scored s = visit(allRightBut(c.question, c.ticks));
            const QString name = names[c.question - 1];
            SCOPED_TRACE(name.toStdString() + " " + std::to_string(c.ticks.size()) + " ticks, Teilpunkte "
                         + std::to_string(partial));
            EXPECT_FALSE(s.notAll) << s.page.toStdString();
            EXPECT_EQ(s.points[name].toStdString(), c.points) << s.page.toStdString();
            EXPECT_EQ(s.verdicts[name].toStdString(), c.verdict);
            // Checked with every case: the page lists and counts all four questions, however the
            // one under test was answered.
            EXPECT_EQ(s.shown.size(), 4u);
            EXPECT_EQ(s.outOf, 4);
        }
    }
}

// Checks the line with the total, in both of its wordings, and the page that comes when an answer
// is missing.
TEST_P(DetailedScoring, TheTotalAddsTheFractionsAndAnUnansweredQuestionAsksForAllAnswers)
{
    const QuestionRecords records = scoringQuiz();
    QuizOptions options = GetParam();
    options.partialCredit = true;
    write(records, options);
    // 1/2 + 1 + 1/3 + 1 = 2 5/6.
    Scored s = visit({{1, {"3"}}, {2, {"Berlin"}}, {3, {"I"}}, {4, {"2", "4"}}});
    // The sum 17/6 is shown as a whole number and a reduced fraction with a space between them.
    EXPECT_EQ(s.total.toStdString(), "2 5/6") << s.page.toStdString();
    EXPECT_EQ(s.outOf, 4);
    // A question with no box ticked is not answered.
    s = visit({{1, {"3"}}, {2, {"Berlin"}}, {4, {"2", "4"}}});
    EXPECT_TRUE(s.notAll) << s.page.toStdString();
    // With one question open nothing is scored at all, so the three answered ones give away no
    // results.
    EXPECT_TRUE(s.shown.empty());

    // Without parts anywhere the page counts the questions right, as a quiz
    // without details does.
    QuestionRecords whole = records;
    // Taking off the last question leaves the others at their places, so index 2 is still the one
    // with the vowels. It is swapped for a copy that follows the quiz option, and with the option
    // off no question is left that scores in parts.
    whole.pop_back();
    whole[2] = withDetails(rec("Welche sind Vokale?", 0, {"A", "B", "E", "I", "K"}), {1, 3, 4});
    options.partialCredit = false;
    write(whole, options);
    s = visit({{1, {"2", "3"}}, {2, {"Bonn"}}, {3, {"A", "E", "I"}}});
    EXPECT_EQ(s.total.toStdString(), "2") << s.page.toStdString();
    EXPECT_EQ(s.outOf, 3);
    // parse() accepts both wordings, so the total above would pass with points too; only this line
    // pins down the one that counts questions.
    EXPECT_TRUE(s.page.contains("2 von 3 Fragen richtig beantwortet"));
}

// Tries both settings of the quiz option, first with every box ticked on the real form, then with
// fields that the form could not send.
TEST_P(DetailedScoring, AForgedFormGainsNothing)
{
    const QuestionRecords records = scoringQuiz();
    for (const bool partial : {false, true}) {
        QuizOptions options = GetParam();
        options.partialCredit = partial;
        write(records, options);
        SCOPED_TRACE(partial ? "Teilpunkte" : "alles oder nichts");
        // Every box ticked: all or nothing gives nothing; in parts as many
        // wrong as right ticks give nothing either.
        Scored s = visit(allRightBut(1, {"2", "3", "4", "9"}));
        // Two right and two wrong ticks cancel out in parts: 2/2 - 2/2 = 0.
        EXPECT_EQ(s.points[Primes].toStdString(), "0 Punkte") << s.page.toStdString();
        s = visit(allRightBut(3, {"A", "B", "E", "I", "K"}));
        // Holds for both options, because this question always scores in parts: 3/3 - 2/3 = 1/3.
        EXPECT_EQ(s.points[Vowels].toStdString(), "1/3 Punkt") << "3 right, 2 wrong";

        // Sent by hand: a right letter many times counts once, letters the
        // question does not have, lists longer than its answers, nested
        // lists, a list for a radio question and a single value for check boxes.
        const std::vector<std::pair<QJsonObject, std::pair<QString, const char *>>> forged = {
            {{{"question1", QJsonArray{"a", "a", "a"}}}, {Primes, partial ? "1/2 Punkt" : "0 Punkte"}},
            {{{"question1", QJsonArray{"a", "b", "z", "aa"}}}, {Primes, "1 Punkt"}},
            {{{"question1", QJsonArray{"a", "b", "a", "b", "a"}}}, {Primes, "0 Punkte"}},
            {{{"question1", QJsonArray{QJsonArray{"a"}, "b"}}}, {Primes, partial ? "1/2 Punkt" : "0 Punkte"}},
            {{{"question1", "a"}}, {Primes, "0 Punkte"}},
            {{{"question2", QJsonArray{"b"}}}, {Capital, "0 Punkte"}},
            {{{"question2", "x"}}, {Capital, "0 Punkte"}},
            {{{"question4", QJsonArray{"b", "c", "a"}}}, {Even, "0 Punkte"}},
        };
        for (const auto &[fields, expected] : forged) {
            // Starts from a form with everything right, so lost points come from the forged field
            // alone. In the table, "a", "b", "z", "aa" still earns the full point since unknown
            // letters are passed over and four entries are no more than the four answers, while
            // five entries give 0 although they name only right letters. The letters keep to the
            // order of the records even when the answers are shown mixed.
            s = visit(allRightBut(1, {"2", "3"}), fields);
            SCOPED_TRACE(QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString());
            // A field with unusable content still counts as answered: it is scored, mostly with 0,
            // and does not bring up the request to answer all questions.
            EXPECT_FALSE(s.notAll);
            EXPECT_EQ(s.points[expected.first].toStdString(), expected.second) << s.page.toStdString();
        }
    }
}

// Looks for the texts of the records in what comes before sending and what comes after it.
TEST_P(DetailedScoring, FeedbackAndExplanationAppearOnlyAfterSending)
{
    const QuestionRecords records = scoringQuiz();
    write(records, GetParam());
    // One right and one wrong tick, so that question 1 has a chosen answer with feedback ("4") and
    // one with feedback that was not chosen ("9").
    const Scored s = visit(allRightBut(1, {"2", "4"}));
    // The form holds the texts and the letters; no feedback, no explanation,
    // nothing that tells the right answers.
    for (const QByteArray &form : {s.form, testsupport::readBytes(dir.file(QStringLiteral("quiz.inc")))}) {
        // Searched in both the HTML the visitor gets and the source of quiz.inc, so a text that is
        // only held in the PHP code would be found too.
        EXPECT_FALSE(form.contains("Rueckmeldung")) << form.toStdString();
        EXPECT_FALSE(form.contains("Erklaerung"));
        EXPECT_FALSE(form.contains("Richtige Antwort"));
        EXPECT_FALSE(form.contains("$right"));
    }
    // The brackets in the name make PHP collect several ticks into a list; a radio button has a
    // plain name and sends a single value.
    EXPECT_TRUE(s.form.contains("<input type=\"checkbox\" name=\"question1[]\" id=\"question1_a\" value=\"a\" />"))
        << s.form.toStdString();
    EXPECT_TRUE(s.form.contains("<input type=\"radio\" name=\"question2\" id=\"question2_b\" value=\"b\" />"));
    // These are questions 1, 3 and 4; question 2 has one right answer and radio buttons.
    EXPECT_EQ(s.form.count(htmlText(SeveralAnswersNote)), 3) << "with each of the three check-box questions";

    // The result page: the choice, right or not, the feedback of the chosen
    // answers only, the explanation, the right answers.
    EXPECT_TRUE(s.page.contains("Ihre Antworten: 2; 4 &ndash; falsch")) << s.page.toStdString();
    EXPECT_TRUE(s.page.contains("Rueckmeldung: 4 ist 2 mal 2."));
    EXPECT_FALSE(s.page.contains("Rueckmeldung: 9 ist 3 mal 3.")) << "not chosen";
    EXPECT_TRUE(s.page.contains("Erkl&auml;rung: Erklaerung: Primzahlen haben genau zwei Teiler."));
    // The "<" right after the 3 makes sure that the list of right answers ends there.
    EXPECT_TRUE(s.page.contains("Richtige Antworten: 2; 3<"));
    EXPECT_TRUE(s.page.contains("Ihre Antwort: Berlin &ndash; richtig (1 Punkt)"));
    EXPECT_TRUE(s.page.contains("Rueckmeldung: Ja, Berlin."));
    EXPECT_FALSE(s.page.contains("Rueckmeldung: Bonn"));
}

// The tests that check both scorings set partialCredit themselves; the feedback test takes these
// sets as they are, with the option off.
INSTANTIATE_TEST_SUITE_P(Forms, DetailedScoring,
                         ::testing::Values(optionsWith(false), optionsWith(false, true, true, true),
                                           optionsWith(false, false, false, true)),
                         [](const ::testing::TestParamInfo<QuizOptions> &param) {
                             // Each name must be unique within the suite. Mixing is asked first
                             // because the mixed set is accessible as well and would otherwise
                             // share the name of the third.
                             return std::string(param.param.shuffles() ? "MixedAccessible"
                                                : param.param.accessible ? "Accessible" : "Classic");
                         });

// Draws two of the four questions on each visit and checks that the result page scores those two
// and no others, although answers for all four are on offer.
TEST_F(DetailedPhp, APoolOfCheckBoxQuestionsScoresExactlyTheQuestionsShown)
{
    const QuestionRecords records = scoringQuiz();
    for (const bool partial : {false, true}) {
        write(records, optionsWith(partial, true, true, false, 2), Key);
        const QString names[] = {Primes, Capital, Vowels, Even};
        const std::map<int, std::vector<const char *>> right = allRightBut(0, {});
        std::set<QString> seen;
        // Enough visits to make the check on all four questions below dependable: if the draw is
        // even, a given question is left out of half the visits, so missing it 40 times in a row
        // is practically ruled out.
        for (int i = 0; i < 40; ++i) {
            // Every question answered in full: only the two shown count.
            const Scored s = visit(right);
            ASSERT_EQ(s.shown.size(), 2u) << s.page.toStdString();
            EXPECT_EQ(s.outOf, 2);
            EXPECT_EQ(s.total.toStdString(), "2");
            std::set<QString> shownInForm;
            // The search text leaves the name open at its end so that it fits "question1" as well
            // as "question1[]". That is unambiguous only up to nine questions, as "question1"
            // would also fit "question10".
            for (int n = 1; n <= 4; ++n)
                if (s.form.contains(QStringLiteral("name=\"question%1").arg(n).toUtf8()))
                    shownInForm.insert(names[n - 1]);
            // Compared as sets, because only the choice of questions matters here and not their
            // order.
            EXPECT_EQ(std::set<QString>(s.shown.begin(), s.shown.end()), shownInForm) << "scored = shown";
            seen.insert(s.shown.begin(), s.shown.end());
        }
        EXPECT_EQ(seen.size(), 4u) << "every question drawn in 40 visits";

        // The signed order of another draw, or one changed by hand, is not scored.
        const Scored forged = visit(right, {{"order", "1,3"}});
        // The draw may happen to be 1,3 itself. The replaced field then equals the real one and
        // the form is rightly scored, so the rejection is expected only for other draws.
        if (!forged.form.contains("name=\"order\" value=\"1,3\"")) {
            EXPECT_TRUE(forged.rejected) << forged.page.toStdString();
            EXPECT_TRUE(forged.shown.empty());
        }
        // With every box ticked, question 1 gets 0 with either option, question 4 gets 0 as it is
        // all or nothing, and question 3 keeps 1/3. The loop sees only the two questions drawn;
        // the one with the radio buttons is answered right and left out.
        const Scored tickedAll = visit({{1, {"2", "3", "4", "9"}}, {2, {"Berlin"}}, {3, {"A", "B", "E", "I", "K"}},
                                        {4, {"1", "2", "4"}}});
        for (const auto &[name, points] : tickedAll.points) {
            if (name == Capital)
                continue;
            EXPECT_EQ(points.toStdString(), name == Vowels ? "1/3 Punkt" : "0 Punkte") << name.toStdString();
        }
    }
}

// The option for scoring in parts must not change a single generated line as long as no question
// has details.
TEST(DetailedQuiz, TheOptionAloneOrNoDetailsLeaveTheFilesAsTheyWere)
{
    const QuestionRecords plain = {rec("Frage", 1, {"ja", "nein"}), rec("Zweite", 2, {"a", "b", "c"})};
    for (const QuizOptions &base : {optionsWith(false), optionsWith(false, true, true, true)}) {
        QuizOptions withOption = base;
        withOption.partialCredit = true;
        LineList quiz, quizWith, result, resultWith;
        writeQuizInc(quiz, QStringLiteral("T"), plain, base, {});
        writeQuizInc(quizWith, QStringLiteral("T"), plain, withOption, {});
        writeResultInc(result, plain.size(), plain, base, {});
        writeResultInc(resultWith, plain.size(), plain, withOption, {});
        EXPECT_EQ(asStrings(quizWith.lines), asStrings(quiz.lines));
        EXPECT_EQ(asStrings(resultWith.lines), asStrings(result.lines));
        EXPECT_FALSE(joined(quiz).contains("checkbox"));
    }
}

// Only names, sizes and texts are given and no picture file exists, so the tags must be built from
// the record alone.
TEST(DetailedQuiz, PicturesAreImagesOfThePictureFolderWithTheirSizeAndAnEscapedText)
{
    QuestionRec r = rec("Was zeigt das Bild?", 1, {"Eine Katze", "Einen Hund"});
    QuestionDetails d;
    // The text has a quote, an ampersand, angle brackets and an umlaut, each of which has to come
    // back as an entity inside the alt attribute.
    d.questionPicture = {QStringLiteral("katze-0a1b2c3d.png"), 120, 80, QStringLiteral("Tier \"Mia\" & <Freund> öde")};
    // Index 1 is the second answer, "Einen Hund".
    d.setAnswerPicture(1, {QStringLiteral("hund-11223344.svg"), 40, 30, QStringLiteral("Hund")});
    r.details = DetailsRef(d);
    QuestionRec bad = rec("Zweite", 1, {"a", "b"});
    QuestionDetails badDetails;
    badDetails.questionPicture = {QStringLiteral("../geheim.png"), 1, 1, QStringLiteral("weg")};
    bad.details = DetailsRef(badDetails);
    const QuestionRecords records = {r, bad};
    for (const QuizOptions &options : {optionsWith(false), optionsWith(false, true, true, true)}) {
        LineList quiz, result;
        writeQuizInc(quiz, QStringLiteral("T"), records, options, {});
        writeResultInc(result, records.size(), records, options, {});
        const QByteArray inc = joined(quiz);
        const QByteArray tag = "<img src=\"quiz-bilder/katze-0a1b2c3d.png\" width=\"120\" height=\"80\" "
                               "style=\"max-width: 100%; height: auto\" alt=\"Tier &quot;Mia&quot; &amp; &lt;Freund&gt; &#246;de\">";
        // When something is mixed, the texts stand in PHP strings and the tag is escaped once more
        // for them; otherwise it is plain HTML in the file.
        EXPECT_TRUE(inc.contains(options.shuffles() ? phpDoubleQuoted(tag) : tag)) << inc.toStdString();
        EXPECT_TRUE(inc.contains(options.shuffles() ? phpDoubleQuoted("Einen Hund <img src=\"quiz-bilder/hund-11223344.svg\"")
                                                    : "Einen Hund <img src=\"quiz-bilder/hund-11223344.svg\""));
        EXPECT_FALSE(inc.contains("geheim")) << "a name outside the picture folder is not written";
        EXPECT_FALSE(joined(result).contains("geheim"));
        EXPECT_TRUE(joined(result).contains(phpDoubleQuoted(tag))) << "the question's picture on the result page";
    }
}

namespace {

// A PNG of 2 x 1 pixels (its header is all that is read).
QByteArray smallPng()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000020000000108060000001f15c4890000000d4944415478"
                               "da63f8cfc0f01f0005fe02fe8f1f6a1a0000000049454e44ae426082");
}

} // namespace

// Three runs that build on each other: into another folder, into the folder of the pictures
// itself, and again after the stored picture was deleted.
TEST(DetailedQuiz, GenerationCopiesThePicturesOrStopsNamingTheQuestionOfAMissingOne)
{
    TempDir work, out;
    const QString workDir = work.withSlash(), outDir = out.withSlash();
    const Picture picture = storePictureBytes(workDir, smallPng(), QStringLiteral("punkt.png"), QStringLiteral("Ein Punkt"));
    QuestionRec first = rec("Ohne Bild", 1, {"a", "b"});
    QuestionRec second = rec("Mit Bild", 2, {"c", "d"});
    QuestionDetails d;
    d.setAnswerPicture(0, picture);
    second.details = DetailsRef(d);
    QuestionData data;
    data.title = QStringLiteral("Bilder");
    const GenerationResult result =
        generateQuizFiles(data, QuestionTable::fromRecords({first, second}), outDir, QuizOptions{}, workDir);
    ASSERT_EQ(result.outcome, IncOutcome::Written);
    // The paths are relative to the output folder and begin with the picture folder, so they can
    // be joined to outDir directly.
    ASSERT_EQ(result.pictureFiles, std::vector<QString>{PictureFolderName + QLatin1Char('/') + picture.fileName});
    EXPECT_EQ(testsupport::readBytes(outDir + result.pictureFiles.front()), smallPng());
    EXPECT_TRUE(testsupport::readBytes(outDir + QStringLiteral("quiz.inc")).contains(picture.fileName.toUtf8()));
    const QString report = generationReport(result.outcome, data.questionRecords, GenerationPlace{outDir, true, {}});
    EXPECT_TRUE(report.contains(QStringLiteral("Geschrieben: style.css, result.inc, quiz.inc, fragen.txt, "
                                               "quiz-bilder (1 Bild)\n")))
        << report.toStdString();

    // Generated into the folder of the question file itself: nothing to copy.
    const GenerationResult inPlace =
        generateQuizFiles(data, QuestionTable::fromRecords({first, second}), workDir, QuizOptions{}, workDir);
    EXPECT_EQ(inPlace.pictureFiles, result.pictureFiles);
    // Source and target are the same file here, so this shows that the run left the picture whole.
    EXPECT_EQ(testsupport::readBytes(workDir + result.pictureFiles.front()), smallPng());

    // The picture gone: the run stops before the quiz files, naming question 2.
    TempDir fresh;
    // Removes only the picture beside the questions. The next run writes to a fresh folder,
    // because outDir still has the files of the first run and could not show that nothing was
    // written.
    ASSERT_TRUE(QFile::remove(pictureFolder(workDir) + QLatin1Char('/') + picture.fileName));
    try {
        generateQuizFiles(data, QuestionTable::fromRecords({first, second}), fresh.withSlash(), QuizOptions{}, workDir);
        ADD_FAILURE() << "no failure";
    } catch (const Failure &f) {
        // Only the beginning is compared, since the folder named after it differs from run to run.
        EXPECT_TRUE(f.message().startsWith(QStringLiteral("Das Quiz wurde nicht erstellt: Ein Bild fehlt.\n\nFrage 2: "
                                                          "das Bild „%1“ fehlt im Ordner")
                                               .arg(picture.fileName)))
            << f.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(fresh.file(QStringLiteral("quiz.inc"))));
    EXPECT_FALSE(QFileInfo::exists(fresh.file(QStringLiteral("result.inc"))));
}

// The first run has readable formulas, the second puts a broken one into the feedback and an
// unknown command into the explanation.
TEST(DetailedQuiz, FormulasInFeedbackAndExplanationAreMathMLOrNamedWhenUnreadable)
{
    TempDir out;
    QuestionData data;
    data.title = QStringLiteral("Formeln");
    QuestionRecords records = {withDetails(rec("Was ist x?", 0, {"eins", "zwei", "drei"}), {1, 3}, Scoring::QuizSetting,
                                           {"", "Fast: \\(x^2\\)"}, "Weil \\(\\frac{1}{2}\\) halb ist.")};
    GenerationResult result =
        generateQuizFiles(data, QuestionTable::fromRecords(records), out.withSlash(), QuizOptions{}, out.withSlash());
    ASSERT_EQ(result.outcome, IncOutcome::Written);
    const QByteArray quiz = testsupport::readBytes(out.file(QStringLiteral("quiz.inc")));
    const QByteArray page = testsupport::readBytes(out.file(QStringLiteral("result.inc")));
    EXPECT_TRUE(page.contains("<mfrac><mn>1</mn><mn>2</mn></mfrac>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<msup><mi>x</mi><mn>2</mn></msup>")) << page.toStdString();
    // Searched with two backslashes, because a backslash is doubled inside a double-quoted PHP
    // string.
    EXPECT_FALSE(page.contains("\\\\(")) << "no formula left as typed";
    // The question and its answers have no formula, so MathML in the form could only come from the
    // feedback or the explanation.
    EXPECT_FALSE(quiz.contains("<math")) << quiz.toStdString();

    // The details are copied out, changed and put back as a new DetailsRef, so the second run
    // differs from the first in these two texts only.
    QuestionDetails bad = records[0].details.get();
    bad.setFeedback(1, QStringLiteral("\\(\\frac{1}{\\)"));
    bad.explanation = QStringLiteral("\\(\\foo\\)");
    records[0].details = DetailsRef(bad);
    try {
        generateQuizFiles(data, QuestionTable::fromRecords(records), out.withSlash(), QuizOptions{}, out.withSlash());
        ADD_FAILURE() << "no failure";
    } catch (const Failure &f) {
        // Both formulas are named in one message, so the run does not stop at the first bad one.
        // Index 1 of the feedback appears as answer b).
        EXPECT_EQ(f.message().toStdString(),
                  "Das Quiz wurde nicht erstellt: Formeln lassen sich nicht lesen.\n\n"
                  "Frage 1, Rückmeldung zu Antwort b): die Formel „\\frac{1}{“ lässt sich nicht lesen: es fehlt „}“ "
                  "vor dem Ende der Formel.\n"
                  "Frage 1, Erklärung: die Formel „\\foo“ lässt sich nicht lesen: den Befehl „\\foo“ gibt es nicht.");
    }
    // The second run has the same output folder, so equal bytes show that it stopped before
    // touching the result page of the first.
    EXPECT_EQ(testsupport::readBytes(out.file(QStringLiteral("result.inc"))), page) << "left as it was";
}
