// The item analysis against figures computed without the program: the
// fixture and its figures come from tests/results/item_analysis_reference.py
// (Python's statistics module), to three decimals. Then the hints at their
// thresholds, the edges (no spread, one question, too few pupils), test
// runs left out, the pupil table and the CSV file.
#include "ItemAnalysisFixture.h"
#include "results/ItemAnalysis.h"
#include "results/ItemAnalysisCsv.h"
#include "results/ItemAnalysisText.h"
#include "results/PupilTable.h"
#include "results/ResultsArchive.h"
#include "results/TestReliability.h"
#include "results/TestRuns.h"
#include "support/TestFiles.h"
#include "tools/Error.h"

#include <gtest/gtest.h>

using namespace velbo;

namespace {

// Goes through the program's own reader, so the tests below also depend on the text form being
// read correctly. The result is returned by value, and a test may change its copy, as the pupil
// table's test does with a pseudonym.
Results fixture()
{
    const ResultsReading reading = readResults(ItemFixture);
    EXPECT_TRUE(reading.results) << reading.error.toStdString();
    return *reading.results;
}

// Works on its own copy and keeps the question count. n must not exceed the number of submissions,
// since resize() would otherwise add blank ones. The first nine of the fixture include p05 and
// p09, who were not shown question 5, which leaves seven with all questions.
Results firstOf(Results results, std::size_t n)
{
    results.submissions.resize(n);
    return results;
}

// Half a unit of the third decimal, the most by which a correctly rounded reference figure can
// differ: 8 of 13 is 61.53846 %, written as 61.538.
constexpr double ThreeDecimals = 5e-4;

// The reference figures for one question. Facility and shares are in percent, whereas ItemFigures
// holds fractions; expectItems multiplies by 100 before comparing.
struct Expected {
    int shown;
    int empty;
    double facilityPercent;
    // Empty means that no figure may be given at all, which is not the same as a discrimination of
    // 0.
    std::optional<double> discrimination;
    // One entry per answer of the question, so its length also checks how many answers the key
    // gave. The shares can add up to more than 100 where several answers may be ticked: question 2
    // of the fixture reaches about 153.8.
    std::vector<double> sharesPercent;
};

// Returns nothing because the ASSERT macros need a void function. They guard the sizes before any
// indexing; a failure there ends this helper, while the calling test goes on.
void expectItems(const std::vector<ItemFigures> &items, const std::vector<Expected> &expected)
{
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t q = 0; q < items.size(); ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        const ItemFigures &item = items[q];
        const Expected &e = expected[q];
        // Questions and answers are numbered from 1, the vectors from 0, hence the added 1 here
        // and in the call of share().
        EXPECT_EQ(item.question, int(q) + 1);
        EXPECT_EQ(item.shown, e.shown);
        EXPECT_EQ(item.empty, e.empty);
        ASSERT_TRUE(item.facility);
        EXPECT_NEAR(100 * *item.facility, e.facilityPercent, ThreeDecimals);
        EXPECT_EQ(item.discrimination.has_value(), e.discrimination.has_value());
        // The line before has already reported a figure present on one side only; this keeps the
        // comparison from reading an empty optional in that case.
        if (item.discrimination && e.discrimination) {
            EXPECT_NEAR(*item.discrimination, *e.discrimination, ThreeDecimals);
        }
        ASSERT_EQ(item.chosen.size(), e.sharesPercent.size());
        for (std::size_t a = 0; a < e.sharesPercent.size(); ++a)
            EXPECT_NEAR(100 * item.share(int(a) + 1), e.sharesPercent[a], ThreeDecimals) << "answer " << a + 1;
    }
}

// A submission built from question numbers and points. The totals are added up from the same
// pairs, each question being worth one point, so they cannot disagree with the answers. The id
// also serves as pseudonym.
Submission pupil(const QString &id, std::vector<std::pair<int, double>> points)
{
    Submission s{id, QStringLiteral("2026-12-01 10:00"), id, 0, 0, {}};
    for (const auto &[question, p] : points) {
        // Answer 1 is ticked whatever the points, so no question counts as left empty. The ticks
        // carry no meaning here; these tests rest on the points.
        s.answers.push_back({question, {1}, p});
        s.points += p;
        s.maxPoints += 1;
    }
    return s;
}

// Pupils with these 0/1 points, every question shown.
Results matrix(const std::vector<std::vector<double>> &rows)
{
    Results r;
    // Taken from the first row, so all rows must be of the same length. No rows give no questions.
    r.questionCount = rows.empty() ? 0 : int(rows.front().size());
    int n = 0;
    for (const std::vector<double> &row : rows) {
        std::vector<std::pair<int, double>> points;
        for (std::size_t q = 0; q < row.size(); ++q)
            points.emplace_back(int(q) + 1, row[q]);
        r.submissions.push_back(pupil(QStringLiteral("s%1").arg(++n), points));
    }
    return r;
}

} // namespace

// The path from the submissions' text to figures, hints and the German summary lines, on data with
// half points, a question nobody answered and a pool question.
TEST(ItemAnalysis, FiguresOfTheFixtureAsComputedIndependently)
{
    const Results results = fixture();
    const std::vector<ItemFigures> items = itemAnalysis(results, ItemFixtureKeys);
    // Question 5 is divided by the ten who saw it: 7 of 10 is 70 %. Question 2 reaches 61.538 %
    // with six full and four half points, 8 of 13. The discrimination correlates a question with
    // the rest of the score, its own points taken out: 0.740 for question 1, where the full score
    // would give 0.861. Question 4 has no spread and so no discrimination.
    expectItems(items, {{13, 0, 61.538, 0.740, {15.385, 61.538, 15.385, 7.692}},
                        {13, 1, 61.538, 0.604, {76.923, 61.538, 15.385}},
                        {13, 0, 38.462, 0.734, {53.846, 7.692, 38.462}},
                        {13, 13, 0.0, std::nullopt, {0, 0, 0, 0}},
                        {10, 0, 70.000, 0.853, {70.000, 30.000}}});
    EXPECT_EQ(items[1].text, QStringLiteral("Säugetiere?"));
    EXPECT_EQ(items[1].rightAnswers, (std::vector<int>{1, 2}));
    // Nobody answered 4; a) of 3 drew more than the right c).
    EXPECT_EQ(items[3].hints, std::vector<ItemHint>{ItemHint::VeryHard});
    // Seven ticked a) and five the right c). At 38.5 % the question is not yet very hard, so this
    // hint stands alone.
    EXPECT_EQ(items[2].hints, std::vector<ItemHint>{ItemHint::Misconception});
    EXPECT_TRUE(items[0].hints.empty());

    const TestFigures test = testFigures(results);
    EXPECT_EQ(test.pupils, 13);
    // The points add up to 28, and 28 / 13 is 2.154. The seventh of the thirteen sorted scores is
    // 2.5. The deviation divides by 12, one less than the pupils; dividing by 13 would give 1.610.
    EXPECT_NEAR(*test.mean, 2.154, ThreeDecimals);
    EXPECT_NEAR(*test.median, 2.5, ThreeDecimals);
    EXPECT_NEAR(*test.standardDeviation, 1.676, ThreeDecimals);
    EXPECT_FALSE(test.maxPoints); // 4 or 5 in the pool
    // Only pupils shown all five questions enter alpha. p05, p09 and p12 had four, which leaves
    // ten, just enough for a figure.
    EXPECT_EQ(test.alphaPupils, 10);
    ASSERT_EQ(test.alphaState, TestFigures::Alpha::Computed);
    EXPECT_NEAR(*test.alpha, 0.745, ThreeDecimals);
    EXPECT_EQ(alphaText(test), QStringLiteral("0,745 (10 Einsendungen mit allen Fragen)"));
    EXPECT_EQ(pointsFiguresText(test).toStdString(), "Mittelwert 2,15 · Median 2,50 · Standardabweichung 1,68");
}

// Facility, discrimination, mean and deviation do not wait for a class of ten; only alpha is
// withheld, and its text still tells how many submissions it could have used.
TEST(ItemAnalysis, FewerThanTenPupilsGiveFiguresButNoAlpha)
{
    const Results results = firstOf(fixture(), 9);
    expectItems(itemAnalysis(results, ItemFixtureKeys), {{9, 0, 55.556, 0.906, {11.111, 55.556, 22.222, 11.111}},
                                              {9, 1, 61.111, 0.585, {77.778, 55.556, 11.111}},
                                              {9, 0, 44.444, 0.825, {55.556, 0, 44.444}},
                                              {9, 9, 0.0, std::nullopt, {0, 0, 0, 0}},
                                              {7, 0, 71.429, 0.853, {71.429, 28.571}}});
    const TestFigures test = testFigures(results);
    EXPECT_NEAR(*test.mean, 2.167, ThreeDecimals);
    EXPECT_NEAR(*test.median, 2.5, ThreeDecimals);
    EXPECT_NEAR(*test.standardDeviation, 1.785, ThreeDecimals);
    EXPECT_EQ(test.alphaPupils, 7);
    EXPECT_EQ(test.alphaState, TestFigures::Alpha::TooFewPupils);
    EXPECT_FALSE(test.alpha);
    EXPECT_EQ(alphaText(test), QStringLiteral("zu wenige Einsendungen (7 Einsendungen mit allen Fragen)"));
}

TEST(ItemAnalysis, AlphaOfZeroOnePointsIsKr20)
{
    // KR-20 from p*q and the population variance of the sums (reference script): 0.649.
    const Results results = matrix({{1, 1, 1, 1, 1, 1},
                                    {1, 1, 1, 1, 0, 1},
                                    {1, 1, 1, 0, 1, 0},
                                    {1, 1, 0, 1, 0, 0},
                                    {1, 0, 1, 0, 0, 1},
                                    {1, 1, 0, 0, 0, 0},
                                    {0, 1, 1, 0, 0, 0},
                                    {1, 0, 0, 0, 1, 0},
                                    {0, 0, 0, 1, 0, 0},
                                    {0, 0, 0, 0, 0, 0}});
    // The ten sums add up to 28 and have a population variance of 2.96; p*q over the six questions
    // adds up to 1.36. So 6/5 * (1 - 1.36 / 2.96) is 0.649.
    const TestFigures test = testFigures(results);
    EXPECT_EQ(test.alphaPupils, 10);
    ASSERT_TRUE(test.alpha);
    EXPECT_NEAR(*test.alpha, 0.649, ThreeDecimals);
    // Every pupil had the same six questions, so there is one maximum to name, and the summary
    // line ends with it. The fixture, with maxima of 4 and 5, has none.
    EXPECT_EQ(test.maxPoints, std::optional<double>(6));
    EXPECT_EQ(pointsFiguresText(test).toStdString(),
              "Mittelwert 2,80 · Median 2,50 · Standardabweichung 1,81 (von 6 Punkten)");
}

TEST(ItemAnalysis, NoSpreadAndTooLittleGiveNoFigureInsteadOfANumber)
{
    // Everybody the same points: no discrimination, no alpha.
    std::vector<std::vector<double>> same(12, std::vector<double>{1, 0, 1});
    const Results flat = matrix(same);
    // With equal points a correlation would divide by a variance of zero. No keys are passed, as
    // the figures do not need them.
    for (const ItemFigures &item : itemAnalysis(flat, {}))
        EXPECT_FALSE(item.discrimination) << item.question;
    TestFigures test = testFigures(flat);
    // Twelve pupils are enough for alpha, so the missing spread is the reason given. The deviation
    // is still a figure here, namely 0.
    EXPECT_EQ(test.alphaState, TestFigures::Alpha::NoSpread);
    EXPECT_FALSE(test.alpha);
    EXPECT_NEAR(*test.standardDeviation, 0, 1e-12);

    // One question: no alpha whatever the class.
    test = testFigures(matrix(std::vector<std::vector<double>>(12, std::vector<double>{1})));
    // These twelve also have equal points, so this settles which reason wins: the single question
    // comes before the missing spread. The formula's factor k / (k - 1) has no value for k = 1.
    EXPECT_EQ(test.alphaState, TestFigures::Alpha::OneQuestion);

    // One pupil: the mean and median, no spread.
    test = testFigures(matrix({{1, 0}}));
    EXPECT_EQ(test.pupils, 1);
    EXPECT_EQ(*test.median, 1);
    // The deviation divides by the number of pupils less one, which is 0 here.
    EXPECT_FALSE(test.standardDeviation);
    // None: nothing, and a question never shown has no figures.
    Results none;
    none.questionCount = 2;
    test = testFigures(none);
    EXPECT_FALSE(test.mean);
    EXPECT_EQ(pointsFiguresText(test), QStringLiteral("keine Einsendungen"));
    const std::vector<ItemFigures> items = itemAnalysis(none, ItemFixtureKeys);
    // The number of items follows the question count of the results, not the keys, of which there
    // are five.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].facility);
    EXPECT_FALSE(items[0].discrimination);
    EXPECT_TRUE(items[0].hints.empty());
    // With nobody shown the question, the share is a plain 0 instead of a division by zero.
    EXPECT_EQ(items[0].share(1), 0);
}

// Both sides of a threshold are tried where the limit is exact: 1 of 5 is 20 % and gives no hint,
// 1 of 6 is 16.7 % and does; 9 of 10 is 90 % and not yet very easy.
TEST(ItemAnalysis, HintsAtTheirThresholds)
{
    // Question 1 with the facility and discrimination given by these columns,
    // question 2 and 3 the rest of the score.
    struct Case {
        const char *what;
        // One row per pupil, one column per question. In the "check the key" rows, question 1 is
        // right only for the two with nothing else right, a correlation of about -0.90. In the
        // last rows it is exactly 0, as those who got it right and those who did not both average
        // one point on the rest.
        std::vector<std::vector<double>> rows;
        std::vector<ItemHint> hints;
    } cases[] = {
        {"1 of 5 right: exactly 20 %, not very hard; separates",
         {{1, 1, 1}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}}, {}},
        {"1 of 6 right: below 20 %", {{1, 1, 1}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         {ItemHint::VeryHard}},
        {"9 of 10 right: exactly 90 %, not very easy",
         {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}, {1, 0, 0}, {1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {1, 0, 1},
          {0, 0, 0}},
         {}},
        {"all right: very easy, no discrimination", {{1, 1, 1}, {1, 0, 1}, {1, 0, 0}}, {ItemHint::VeryEasy}},
        {"the weak get it right: check the key", {{0, 1, 1}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}},
         {ItemHint::CheckKey}},
        {"hardly related to the rest",
         {{1, 1, 1}, {0, 1, 1}, {1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {0, 1, 0}},
         {ItemHint::HardlySeparates}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without keys no answer is known to be right, so the hint about a favourite wrong answer
        // cannot mix into these cases.
        const std::vector<ItemFigures> items = itemAnalysis(matrix(c.rows), {});
        // Only the first question is judged. The discrimination is printed as a help, with 99,
        // outside the range of a correlation, for none.
        EXPECT_EQ(items[0].hints, c.hints) << hintsText(items[0].hints).toStdString()
                                           << (items[0].discrimination ? *items[0].discrimination : 99);
    }
    EXPECT_EQ(hintsText({ItemHint::VeryHard, ItemHint::CheckKey}),
              QStringLiteral("sehr schwer; prüfen: Schlüssel falsch?"));
    EXPECT_TRUE(isWarning(ItemHint::CheckKey));
    EXPECT_FALSE(isWarning(ItemHint::VeryEasy));
    // A value that rounds to zero must lose its sign, or the tab would show "-0,000"; a real
    // negative figure keeps it.
    EXPECT_EQ(germanNumber(-0.0001, 3), QStringLiteral("0,000"));
    EXPECT_EQ(germanNumber(-0.125, 3), QStringLiteral("-0,125"));
}

TEST(ItemAnalysis, AFavouriteWrongAnswerIsNamedAgainstEveryRightOne)
{
    // Two right answers a) and b); c) chosen by 3.
    Results r;
    r.questionCount = 1;
    // Adds a submission with these ticks and 0 of 1 point. With no points at all, the question
    // stays very hard throughout, and only the second hint varies.
    const auto chose = [&](const QString &id, QVarLengthArray<int, 3> chosen) {
        r.submissions.push_back({id, QStringLiteral("2026-12-01 10:00"), id, 0, 1, {{1, chosen, 0}}});
    };
    chose(QStringLiteral("a"), {1, 3});
    chose(QStringLiteral("b"), {2, 3});
    chose(QStringLiteral("c"), {1, 3});
    std::vector<QuestionKey> key{{QStringLiteral("Zwei richtig?"), 3, {1, 2}, {}}};
    // c) has three ticks, a) two and b) one. It must beat each right answer by itself, not their
    // sum, which is also three.
    EXPECT_EQ(itemAnalysis(r, key)[0].hints, (std::vector<ItemHint>{ItemHint::VeryHard, ItemHint::Misconception}));
    chose(QStringLiteral("d"), {1});
    // Now a) has three as well. A tie is no favourite, so the hint goes.
    EXPECT_EQ(itemAnalysis(r, key)[0].hints, (std::vector<ItemHint>{ItemHint::VeryHard}));
    // Without the question file no answer is known right: no such hint.
    EXPECT_EQ(itemAnalysis(r, {})[0].hints, (std::vector<ItemHint>{ItemHint::VeryHard}));
}

TEST(TestRuns, MarkedSubmissionsAreLeftOutAndTheMarksSurviveAFetch)
{
    testsupport::TempDir dir;
    // The functions under test take the directory with its closing slash.
    const QString programDirectory = dir.path() + QLatin1Char('/');
    const Results results = fixture();
    // No file is the normal state before anything was marked: no ids and no error either.
    EXPECT_TRUE(loadTestRuns(programDirectory).ids.isEmpty());
    EXPECT_TRUE(loadTestRuns(programDirectory).error.isEmpty());

    saveTestRuns(programDirectory, {QStringLiteral("p13"), QStringLiteral("p01")});
    // The ids were given as p13, p01 and are written in sorted order, so the same marks give the
    // same bytes although a set has no order.
    EXPECT_EQ(testsupport::readBytes(dir.file(TestRunsFileName)), QByteArray("VELBO-TESTLAEUFE 1\np01\np13\n"));
    addToArchive(programDirectory, results); // a fetch
    const StoredTestRuns stored = loadTestRuns(programDirectory);
    EXPECT_EQ(stored.ids, (QSet<QString>{QStringLiteral("p01"), QStringLiteral("p13")}));

    const Results kept = withoutTestRuns(results, stored.ids);
    EXPECT_EQ(kept.submissions.size(), 11u);
    EXPECT_EQ(testFigures(kept).pupils, 11);
    EXPECT_EQ(itemAnalysis(kept, ItemFixtureKeys)[0].shown, 11);
    // Both left out had 4 points, so the mean falls from 28 / 13 to 20 / 11, about 1.82.
    EXPECT_NE(*testFigures(kept).mean, *testFigures(results).mean);
    EXPECT_EQ(pupilsText(testFigures(kept), 2), QStringLiteral("Einsendungen: 11 (2 Testläufe nicht mitgezählt)"));

    // Unmarking the last one removes the file.
    saveTestRuns(programDirectory, {});
    EXPECT_FALSE(testsupport::exists(dir.file(TestRunsFileName)));
}

// A file that cannot be read as marks must give neither part of its ids nor be overwritten: even
// the valid p01 before a bad line is dropped.
TEST(TestRuns, AFileThatIsNotTheProgramsMarksIsReadAsNoneWithAMessage)
{
    testsupport::TempDir dir;
    const QString programDirectory = dir.path() + QLatin1Char('/');
    // The third holds an id that is too long. The fourth passes the size limit by the length of
    // its header line.
    const QByteArray cases[] = {
        "p01\np02\n",                              // no header
        "VELBO-TESTLAEUFE 1\np01\n../etc/passwd\n", // not an id
        "VELBO-TESTLAEUFE 1\n" + QByteArray(65, 'a') + "\n",
        "VELBO-TESTLAEUFE 1\n" + QByteArray(MaxTestRunsFileBytes, 'a'),
    };
    for (const QByteArray &text : cases) {
        // Written directly, since saveTestRuns would not produce such a file.
        testsupport::writeBytes(dir.file(TestRunsFileName), text);
        const StoredTestRuns stored = loadTestRuns(programDirectory);
        EXPECT_TRUE(stored.ids.isEmpty());
        EXPECT_TRUE(stored.error.startsWith(QStringLiteral("Die Markierungen der Testläufe"))) << text.left(40).data();
        // Reading must not repair or delete the file, so the user can still look at what it held.
        EXPECT_EQ(testsupport::readBytes(dir.file(TestRunsFileName)), text); // untouched
    }
    // CR LF and blank lines are fine.
    testsupport::writeBytes(dir.file(TestRunsFileName), "VELBO-TESTLAEUFE 1\r\np01\r\n\r\n");
    EXPECT_EQ(loadTestRuns(programDirectory).ids, QSet<QString>{QStringLiteral("p01")});
}

TEST(PupilTable, RowsByPseudonymWithAMarkPerQuestion)
{
    Results results = fixture();
    // Index 1 is p02. The new name sorts before every "Kind", so the first row shows that the
    // order comes from the pseudonym and not from the submissions.
    results.submissions[1].pseudonym = QStringLiteral("Anna");
    const std::vector<PupilRow> rows = pupilRows(results, {QStringLiteral("p05")});
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0].pseudonym, QStringLiteral("Anna"));
    EXPECT_EQ(rows[1].pseudonym, QStringLiteral("Kind01"));
    // p02: right, partly, wrong, empty, right.
    EXPECT_EQ(rows[0].marks, (std::vector<AnswerMark>{AnswerMark::Right, AnswerMark::Partly, AnswerMark::Wrong,
                                                     AnswerMark::Empty, AnswerMark::Right}));
    EXPECT_EQ(rows[0].points, 2.5);
    EXPECT_EQ(rows[0].time, QStringLiteral("2026-12-02 10:01"));
    // p05 was not shown question 5, and is a test run.
    const auto p05 = std::find_if(rows.begin(), rows.end(), [](const PupilRow &r) { return r.id == "p05"; });
    EXPECT_TRUE(p05->testRun);
    // Index 4 is question 5. Not shown is kept apart from empty, which means shown but left
    // without an answer.
    EXPECT_EQ(p05->marks[4], AnswerMark::NotShown);
    // Test runs stay in the table with a flag, where the analysis leaves them out; all 13 rows are
    // there.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const PupilRow &r) { return r.testRun; }), 1);
    EXPECT_EQ(markText(AnswerMark::Partly), QStringLiteral("teilweise"));
}

TEST(ItemAnalysisCsv, OneRowPerQuestionAndAlphaLast)
{
    const Results results = fixture();
    const QByteArray csv = writeItemAnalysisCsv(itemAnalysis(results, ItemFixtureKeys), testFigures(results));
    // The columns follow the question with the most answers, here four, and shorter questions
    // leave cells blank: question 2 has none for d). The missing discrimination of question 4 is
    // an empty cell, not 0. The file starts with the UTF-8 mark, and figures use the decimal
    // comma, hence the semicolons between cells.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Frage;Text;Gezeigt;Leer;Lösungsquote;Trennschärfe;Anteil a);Anteil b);Anteil c);Anteil d);Hinweis\r\n"
        "1;Hauptstadt?;13;0;61,5;0,740;15,4;61,5;15,4;7,7;\r\n"
        "2;Säugetiere?;13;1;61,5;0,604;76,9;61,5;15,4;;\r\n"
        "3;Siedepunkt?;13;0;38,5;0,734;53,8;7,7;38,5;;häufige Fehlvorstellung?\r\n"
        "4;Niemand?;13;13;0,0;;0,0;0,0;0,0;0,0;sehr schwer\r\n"
        "5;Pool?;10;0;70,0;0,853;70,0;30,0;;;\r\n"
        "Cronbachs Alpha;0,745;10 Einsendungen mit allen Fragen\r\n";
    EXPECT_EQ(csv.toStdString(), expected.toStdString());

    const Results few = firstOf(results, 9);
    EXPECT_TRUE(writeItemAnalysisCsv(itemAnalysis(few, ItemFixtureKeys), testFigures(few))
                    .endsWith("Cronbachs Alpha;zu wenige Einsendungen;7 Einsendungen mit allen Fragen\r\n"));
    // A question text a spreadsheet would run stays text; a negative figure stays a number.
    std::vector<ItemFigures> items(1);
    // An item filled by hand, with no answers, so the hint cell follows the discrimination
    // directly. The facility is missing and leaves an empty cell.
    items[0].question = 1;
    items[0].text = QStringLiteral("=1+1");
    items[0].discrimination = -0.25;
    // The apostrophe goes before a text that starts like a formula. The figure starts with a minus
    // sign but must not get one, or it could no longer be calculated with.
    EXPECT_TRUE(writeItemAnalysisCsv(items, {}).contains("\r\n1;'=1+1;0;0;;-0,250;\r\n"));
}
