// The statistics of the tab and of "velbo-cli results show", and the CSV
// export, from small lists whose numbers can be counted by hand.
#include "results/ResultsCsv.h"
#include "results/ResultsStatistics.h"
#include "support/ResultsStubServer.h"
#include "tools/Error.h"

#include <gtest/gtest.h>

using namespace velbo;

namespace {

// The list comes through readResults, as the tab's own does, so a change to that parser can fail
// the statistics tests as well.
Results sample()
{
    return *readResults(testsupport::sampleReply()).results;
}

// Each key holds the text, the number of answers and the right answers counted from 1, so {2} of
// question 1 means answer b. The answer count gives the chosen list its length: 4 answers, 4
// counters.
std::vector<QuestionKey> sampleKeys()
{
    return {{QStringLiteral("Eins?"), 4, {2}, {}},
            {QStringLiteral("Zwei?"), 3, {1, 2}, {}},
            {QStringLiteral("Drei?"), 3, {3}, {}},
            {QStringLiteral("Vier?"), 4, {4}, {}}};
}

std::vector<int> counts(const ResultsStatistics &s)
{
    std::vector<int> c;
    for (const HistogramBar &bar : s.histogram)
        c.push_back(bar.count);
    return c;
}

// A submission with a score but no answers, enough for the histogram. The id is built from the
// numbers without the dot, so 2.5 of 3 gives s25x3. Equal scores share an id, and the histogram
// still counts both.
Submission scored(double points, double maxPoints)
{
    return {QStringLiteral("s%1x%2").arg(points).arg(maxPoints).remove(u'.'), QStringLiteral("2026-01-01 00:00"), {},
            points, maxPoints, {}};
}

} // namespace

TEST(ResultsStatistics, CountsRightSharesAndEveryChosenAnswer)
{
    const ResultsStatistics s = resultsStatistics(sample(), sampleKeys());
    EXPECT_EQ(s.submissions, 3);
    ASSERT_EQ(s.questions.size(), 4u);
    // Question 1: answer b by two, c by one; two of three right.
    EXPECT_EQ(s.questions[0].shown, 3);
    EXPECT_EQ(s.questions[0].fullyRight, 2);
    // 2 of 3 is 66.7 percent, rounded to the nearest whole number and not cut to 66.
    EXPECT_EQ(s.questions[0].rightPercent(), 67);
    // Position 0 stands for answer a. Where several answers may be ticked, the counters can add up
    // to more than the submissions: question 2 has 3 + 1 + 1 = 5 from three pupils.
    EXPECT_EQ(s.questions[0].chosen, (std::vector<int>{0, 2, 1, 0}));
    // Question 2: half a point does not count as right.
    EXPECT_EQ(s.questions[1].fullyRight, 1);
    EXPECT_EQ(s.questions[1].chosen, (std::vector<int>{3, 1, 1}));
    EXPECT_EQ(s.questions[1].rightAnswers, (std::vector<int>{1, 2}));
    // Question 3: one left it empty.
    EXPECT_EQ(s.questions[2].chosen, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(s.questions[3].rightPercent(), 100);
    EXPECT_EQ(s.questions[3].text, QStringLiteral("Vier?"));

    EXPECT_EQ(questionSummary(s.questions[1]).toStdString(),
              "Frage 2: 33 % richtig (3-mal gezeigt); a) 3-mal (richtig), b) 1-mal (richtig), c) 1-mal");
    // Whole points 0 to 4, and 2 1/2 in a bar of its own.
    EXPECT_TRUE(s.histogramInPoints);
    // The three scores are 1, 2.5 and 4, so the bar for 2 1/2 moves the bars for 3 and 4 one place
    // to the right.
    EXPECT_EQ(counts(s), (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(histogramSummary(s).toStdString(),
              "Punkte: 0: 0-mal, 1: 1-mal, 2: 0-mal, 2 1/2: 1-mal, 3: 0-mal, 4: 1-mal");
}

// Bars stand for points if all maxima are the same whole number of at most 20. Otherwise there are
// ten bars of 10 percent each, the last one taking 100 percent too. In the first case 1 of 2 is 50
// percent and lands in bar 5 counted from 0, 0 of 4 lands in bar 0, and 2.7 of 3 (90 percent)
// shares the last bar with 3 of 3.
TEST(ResultsStatistics, HistogramInPercentWhenTheMaximaDifferOrAreLarge)
{
    struct Case {
        const char *what;
        std::vector<Submission> submissions;
        bool inPoints;
        std::vector<int> counts;
    } cases[] = {
        {"different maxima (a pool)",
         {scored(1, 2), scored(3, 3), scored(0, 4), scored(2.7, 3)},
         false,
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 2}},
        {"more than 20 points", {scored(21, 21), scored(10.5, 21)}, false, {0, 0, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"a fractional maximum", {scored(0.5, 1.5)}, false, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"no question shown", {scored(0, 0)}, true, {1}},
        {"20 points", {scored(20, 20), scored(19, 20)}, true, std::vector<int>(19, 0)},
    };
    // The list starts with 19 zeros for 0 to 18 points. These two ones are the bars for 19 and 20,
    // which makes 21 bars, the most a histogram in points has here.
    cases[4].counts.push_back(1);
    cases[4].counts.push_back(1);
    for (const Case &c : cases) {
        Results r;
        // The question count is the same 30 in all cases, so the choice between points and percent
        // must come from the maxima of the submissions. No keys are passed either, as the
        // histogram does without them.
        r.questionCount = 30;
        r.submissions = c.submissions;
        const ResultsStatistics s = resultsStatistics(r, {});
        EXPECT_EQ(s.histogramInPoints, c.inPoints) << c.what;
        EXPECT_EQ(counts(s), c.counts) << c.what;
    }
}

// Between two whole points there is at most one extra bar. A single score there gives its own text
// as the label. Different scores share the bar, labelled from lowest to highest: 1.25, 1.5 and
// 1.75 become one bar "1 1/4–1 3/4" with a count of 3. A score 0.0000001 below a whole point
// counts as that point, while 2.999999 keeps a bar of its own.
TEST(ResultsStatistics, ScoresBetweenWholePointsGetTheirOwnBar)
{
    struct Case {
        const char *what;
        std::vector<double> points; // each of 3 points
        std::vector<HistogramBar> bars;
    } cases[] = {
        {"whole points only", {0, 3, 3}, {{"0", 1}, {"1", 0}, {"2", 0}, {"3", 2}}},
        {"a half beside a whole", {2, 2.5, 2.5}, {{"0", 0}, {"1", 0}, {"2", 1}, {"2 1/2", 2}, {"3", 0}}},
        {"thirds as the list holds them", {0.333333, 1.666667}, {{"0", 0}, {"1/3", 1}, {"1", 0}, {"1 2/3", 1}, {"2", 0}, {"3", 0}}},
        {"several between the same points", {1.25, 1.75, 1.5, 2.999999},
         {{"0", 0}, {"1", 0}, {"1 1/4–1 3/4", 3}, {"2", 0}, {"2,999999", 1}, {"3", 0}}},
        {"close to a whole point", {0.9999999, 3}, {{"0", 0}, {"1", 1}, {"2", 0}, {"3", 1}}},
    };
    for (const Case &c : cases) {
        Results r;
        r.questionCount = 3;
        for (const double p : c.points)
            r.submissions.push_back(scored(p, 3));
        const ResultsStatistics s = resultsStatistics(r, {});
        ASSERT_TRUE(s.histogramInPoints) << c.what;
        // Pairs of standard types are compared because gtest can print them, so a mismatch shows
        // labels and counts.
        std::vector<std::pair<std::string, int>> got, expected;
        for (const HistogramBar &bar : s.histogram)
            got.emplace_back(bar.label.toStdString(), bar.count);
        for (const HistogramBar &bar : c.bars)
            expected.emplace_back(bar.label.toStdString(), bar.count);
        EXPECT_EQ(got, expected) << c.what;
    }
}

// A value close to a simple fraction is written as one, which undoes the six places of the list:
// 1.666667 gives 1 2/3. The hundredth is still a fraction, but 0.004, which would be 1/250, is
// written as a decimal with a comma.
TEST(ResultsStatistics, PointsAreWrittenAsTheResultPageWritesThem)
{
    const struct {
        double points;
        const char *text;
    } cases[] = {{0, "0"}, {4, "4"}, {2.5, "2 1/2"}, {0.5, "1/2"}, {0.333333, "1/3"}, {1.666667, "1 2/3"},
                 {0.75, "3/4"}, {3.142857, "3 1/7"}, {0.01, "1/100"}, {2.713, "2,713"}, {0.004, "0,004"}, {0.9999999, "1"}};
    for (const auto &c : cases)
        EXPECT_EQ(pointsText(c.points).toStdString(), c.text) << c.points;
}

TEST(ResultsStatistics, KeepsAnswersBeyondTheQuestionFileAndQuestionsNeverShown)
{
    // The question file changed since: question 2 now has two answers, a
    // pupil chose answer 5; question 3 was in no pupil's pool.
    const ResultsReading reading = readResults(
        "VELBO-ERGEBNISSE 1\nFRAGEN 3\np\t2026-01-01 00:00\t\t1\t2\t1:1:1;2:5:0\nENDE 1\n");
    ASSERT_TRUE(reading.results);
    const ResultsStatistics s = resultsStatistics(*reading.results, {{QStringLiteral("A"), 2, {1}, {}}, {QStringLiteral("B"), 2, {2}, {}}});
    // The key knows 2 answers, but the list of counters grows to 5 to hold the choice of answer 5.
    EXPECT_EQ(s.questions[1].chosen, (std::vector<int>{0, 0, 0, 0, 1}));
    // The number of questions comes from the FRAGEN line, not from the two keys, so question 3 has
    // an entry without a text.
    EXPECT_EQ(s.questions[2].shown, 0);
    EXPECT_EQ(questionSummary(s.questions[2]).toStdString(), "Frage 3: nicht gezeigt");
    EXPECT_TRUE(s.questions[2].text.isEmpty());
}

TEST(ResultsCsv, OneRowPerSubmissionWithLettersAndSafeCells)
{
    const QByteArray csv = writeResultsCsv(sample());
    // The byte-order mark needs a literal of its own: the E of "Einsendung" is a hex digit and
    // would otherwise be read as part of the last escape. Cells with a comma are quoted although
    // the separator is a semicolon.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Einsendung;Zeit;Kürzel;Punkte;von;Frage 1;Frage 2;Frage 3;Frage 4\r\n"
                                "a1B2c3;2026-12-17 10:23;Tigerä;\"2,5\";4;b;\"a, c\";;d\r\n"
                                "x9;2026-12-17 10:24;;4;4;b;\"a, b\";c;d\r\n"
                                "Q7;2026-12-17 10:25;'=SUMME;1;4;c;a;a;d\r\n";
    EXPECT_EQ(csv.toStdString(), expected.toStdString());

    // Every pseudonym a spreadsheet would run is guarded; ";" and quotes stay inside their cell.
    const struct {
        // The encoded form is decoded by readResults before the export sees it. In the fourth case
        // the quote is doubled and the cell enclosed. The last one already starts with an
        // apostrophe and still gets another.
        QByteArray encoded;
        const char *cell;
    } pseudonyms[] = {{"%2B1", "'+1"}, {"-2", "'-2"}, {"%40A1", "'@A1"}, {"%3Bx%22", "\";x\"\"\""}, {"%27%3D1", "''=1"}};
    for (const auto &p : pseudonyms) {
        const ResultsReading reading =
            readResults("VELBO-ERGEBNISSE 1\nFRAGEN 1\np\t2026-01-01 00:00\t" + p.encoded + "\t0\t1\t1::0\nENDE 1\n");
        ASSERT_TRUE(reading.results) << p.encoded.constData() << reading.error.toStdString();
        const QList<QByteArray> rows = writeResultsCsv(*reading.results).split('\n');
        // Row 0 is the header. Splitting at the line feed leaves the carriage return at the end of
        // the row, and the empty cell before it is question 1, answered with nothing.
        EXPECT_EQ(rows.value(1).toStdString(), "p;2026-01-01 00:00;" + std::string(p.cell) + ";0;1;\r")
            << p.encoded.constData();
    }
}

// The guard looks at the first visible character: if that is one of = + - @, an apostrophe goes
// before the whole cell, and the blanks or invisible characters stay in it. The last three cases
// must come out unchanged.
TEST(ResultsCsv, AFormulaBehindBlanksOrInvisibleCharactersIsGuardedToo)
{
    // The pseudonym as the server sends it (percent-encoded), and its cell.
    const struct {
        const char *what;
        QByteArray encoded;
        std::string cell;
    } cases[] = {
        {"no-break space", "%C2%A0%3D1%2B1", "'\u00A0=1+1"},
        {"ideographic space", "%E3%80%80%2BA1", "'\u3000+A1"},
        {"zero-width space", "%E2%80%8B-2", "'\u200B-2"},
        {"byte-order mark", "%20%EF%BB%BF%40A1", "' \uFEFF@A1"},
        {"word joiner and em space", "%E2%81%A0%E2%80%83%3D1", "'\u2060\u2003=1"},
        {"right-to-left mark", "%E2%80%8F%3DA", "'\u200F=A"},
        {"soft hyphen", "%C2%AD%3DA", "'\u00AD=A"},
        {"Hangul filler", "%E3%85%A4%3DA", "'\u3164=A"},
        {"plain space", "%20%20%3DA", "'  =A"},
        {"blanks before a name", "%C2%A0Tom", "\u00A0Tom"},
        {"a formula character later on", "A%3D1", "A=1"},
        {"a visible letter first", "%C3%A4-1", "\u00E4-1"},
    };
    for (const auto &c : cases) {
        const ResultsReading reading =
            readResults("VELBO-ERGEBNISSE 1\nFRAGEN 1\np\t2026-01-01 00:00\t" + c.encoded + "\t0\t1\t1::0\nENDE 1\n");
        ASSERT_TRUE(reading.results) << c.what << ": " << reading.error.toStdString();
        const QList<QByteArray> rows = writeResultsCsv(*reading.results).split('\n');
        EXPECT_EQ(rows.value(1).toStdString(), "p;2026-01-01 00:00;" + c.cell + ";0;1;\r") << c.what;
    }
}

TEST(ResultsCsv, RowsComeByTimeThenId)
{
    Results r;
    r.questionCount = 1;
    // Sent out of order on purpose. Four ids would sort differently by id alone, as z has the
    // earliest time and a the latest.
    const char *const sent[][2] = {{"k", "2026-12-17 10:25"}, {"b", "2026-12-17 10:25"}, {"z", "2026-12-16 23:59"},
                                   {"B", "2026-12-17 10:25"}, {"a", "2027-01-01 00:00"}};
    for (const auto &s : sent)
        r.submissions.push_back(
            {QString::fromLatin1(s[0]), QString::fromLatin1(s[1]), {}, 0, 1, {{1, {}, 0}}});
    QStringList ids;
    const QList<QByteArray> rows = writeResultsCsv(r).split('\n');
    // Starts behind the header and stops at the empty piece that follows the last line feed.
    for (qsizetype i = 1; i < rows.size() && !rows[i].isEmpty(); ++i)
        ids << QString::fromUtf8(rows[i].left(rows[i].indexOf(';')));
    // Ids of the same minute are ordered by character code, so capital B comes before b.
    EXPECT_EQ(ids, (QStringList{"z", "B", "b", "k", "a"}));
}

TEST(ResultsCsv, RefusesATableNoSpreadsheetCouldOpen)
{
    Results r;
    r.questionCount = MaxResultsQuestions;
    // The submissions hold no answers at all, yet the table is refused: its size follows from rows
    // and question columns, not from what the cells contain.
    for (int i = 0; i < 1000; ++i)
        r.submissions.push_back(scored(0, 0));
    EXPECT_THROW(writeResultsCsv(r), Failure);
    // With the question count unchanged, a tenth of the rows is accepted, so neither the columns
    // nor the rows alone decide.
    r.submissions.resize(100);
    EXPECT_NO_THROW(writeResultsCsv(r));
}
