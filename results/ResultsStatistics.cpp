/*
 * Counts a set of submissions into figures per question and a histogram of the scores, then turns
 * both into German text. questionKeys prepares what the question file knows of each question,
 * resultsStatistics joins that with the submissions by question number, and statisticsText puts
 * the summaries together from the result alone. The counting indexes straight by question and
 * answer number, so both must start at 1 and a question number must not exceed questionCount. The
 * scores are decimals rounded to six places, which is why comparisons with whole points and
 * fractions allow a small difference.
 */
#include "results/ResultsStatistics.h"

#include "questions/QuestionFile.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace velbo {
namespace {

// A little under 1, so that a full point that lost its last binary digits in arithmetic still
// counts as fully right.
constexpr double FullPoint = 1 - 1e-9;
constexpr int MaxPointBars = 20;
constexpr int MaxPointsDenominator = 100;
// Half the last place of the points as the list writes them (six after the dot).
constexpr double SamePoints = 5e-7;

int percent(double part, double whole)
{
    // Rounds to the nearest whole number: 2 of 3 gives 66.67 and so 67. A whole of 0 gives 0
    // instead of a division by zero.
    return whole > 0 ? int(std::lround(100.0 * part / whole)) : 0;
}

QString times(int count)
{
    return QStringLiteral("%1-mal").arg(count);
}

} // namespace

std::vector<QuestionKey> questionKeys(const QuestionRecords &records)
{
    std::vector<QuestionKey> keys;
    keys.reserve(records.size());
    for (const QuestionRec &rec : records) {
        QuestionKey &key = keys.emplace_back();
        key.text = rec.question.text();
        key.answerCount = int(rec.answers.size());
        key.rightAnswers = rightAnswersOf(rec);
        for (const RecordText &answer : rec.answers)
            key.answers.push_back(answer.text());
    }
    return keys;
}

std::vector<QuestionKey> questionKeys(const CellTable &grid)
{
    // As the quiz is generated: through the lines of the question file.
    return questionKeys(recordsOfLines(questionFileLines(grid, QString()).mid(2)));
}

int QuestionStatistics::rightPercent() const
{
    return percent(fullyRight, shown);
}

ResultsStatistics resultsStatistics(const Results &results, const std::vector<QuestionKey> &keys)
{
    ResultsStatistics stats;
    stats.submissions = int(results.submissions.size());

    // Sized by the quiz and not by the keys: a question without a key keeps an empty text but is
    // still counted, and keys beyond questionCount are ignored.
    stats.questions.resize(results.questionCount);
    for (int q = 0; q < results.questionCount; ++q) {
        QuestionStatistics &question = stats.questions[q];
        question.question = q + 1;
        if (q < int(keys.size())) {
            question.text = keys[q].text;
            question.rightAnswers = keys[q].rightAnswers;
            question.answers = keys[q].answers;
            // Starts a zero for each known answer, so that answers nobody chose still show up as
            // "0-mal".
            question.chosen.assign(std::clamp(keys[q].answerCount, 0, MaxResultsAnswers), 0);
        }
    }
    for (const Submission &s : results.submissions)
        for (const AnsweredQuestion &a : s.answers) {
            QuestionStatistics &question = stats.questions[a.question - 1];
            ++question.shown;
            if (a.points >= FullPoint)
                ++question.fullyRight;
            for (const int answer : a.chosen) {
                // An answer number beyond the key's count, or any answer of a question without a
                // key, lengthens the list. With three counters, answer 5 makes it five long, and
                // answer 4 stands at 0.
                if (answer > int(question.chosen.size()))
                    question.chosen.resize(answer, 0);
                ++question.chosen[answer - 1];
            }
        }

    // The check for an empty list must come first, because front() needs an element. Without
    // submissions the result is false, and the histogram becomes ten steps that all stand at 0.
    const bool sameWholeMaximum =
        !results.submissions.empty() &&
        std::all_of(results.submissions.begin(), results.submissions.end(), [&](const Submission &s) {
            return s.maxPoints == results.submissions.front().maxPoints && s.maxPoints == std::floor(s.maxPoints);
        }) &&
        results.submissions.front().maxPoints <= MaxPointBars;
    stats.histogramInPoints = sameWholeMaximum;
    if (sameWholeMaximum) {
        const int maximum = int(results.submissions.front().maxPoints);
        // Scores strictly between two whole points, per lower whole point.
        struct Between {
            int count = 0;
            double least = 0;
            double most = 0;
        };
        // A maximum of 3 has four whole points (0 to 3) but only three gaps between them, so
        // between is one shorter than whole.
        std::vector<int> whole(maximum + 1, 0);
        std::vector<Between> between(maximum);
        for (const Submission &s : results.submissions) {
            // Scores outside the range are counted at its ends; otherwise they would index past
            // the bars.
            const double points = std::clamp(s.points, 0.0, double(maximum));
            const double nearest = std::round(points);
            // A score of 1.9999998 counts as 2 and not as one between 1 and 2. With a maximum of
            // 4, a score of 2.5 is no whole point and goes to between[2].
            if (std::abs(points - nearest) < SamePoints) {
                ++whole[int(nearest)];
                continue;
            }
            Between &b = between[std::min(int(std::floor(points)), maximum - 1)];
            // The first score of a gap sets both ends. Compared with the initial 0, least would
            // stay 0 for good.
            b.least = b.count == 0 ? points : std::min(b.least, points);
            b.most = b.count == 0 ? points : std::max(b.most, points);
            ++b.count;
        }
        for (int p = 0; p <= maximum; ++p) {
            stats.histogram.push_back({QString::number(p), whole[p]});
            if (p < maximum && between[p].count > 0) {
                const QString least = pointsText(between[p].least);
                const QString most = pointsText(between[p].most);
                // The texts are compared, not the numbers, so scores that read the same share a
                // plain label. Scores 1.333333 and 1.666667 give "1 1/3–1 2/3".
                stats.histogram.push_back({least == most ? least : least + QStringLiteral("–") + most, between[p].count});
            }
        }
    } else {
        for (int step = 0; step < 10; ++step)
            stats.histogram.push_back(
                {step < 9 ? QStringLiteral("%1–%2 %").arg(step * 10).arg(step * 10 + 9) : QStringLiteral("90–100 %"),
                 0});
        for (const Submission &s : results.submissions) {
            const double share = s.maxPoints > 0 ? s.points / s.maxPoints : 0;
            // 7 of 25 points are a share of 0.28, which falls in step 2, "20–29 %". The small
            // addition keeps a share on a border from slipping into the step below, and the clamp
            // puts a full score (step 10) into the last bar.
            ++stats.histogram[std::clamp(int(std::floor(share * 10 + 1e-9)), 0, 9)].count;
        }
    }
    return stats;
}

QString pointsText(double points)
{
    // Adding the tolerance before floor lifts 2.9999999 to 3. part is then slightly negative,
    // which the next test takes as a whole number.
    const double whole = std::floor(points + SamePoints);
    const double part = points - whole;
    if (part < SamePoints)
        return QString::number(qint64(whole));
    // The smallest denominator that gives the points as the list holds them.
    for (int denominator = 2; denominator <= MaxPointsDenominator; ++denominator) {
        // For 1.333333 the part is 0.333333: halves give 1/2, too far off, then thirds give 1/3,
        // within the tolerance, so the text is "1 1/3". Counting upwards yields the reduced
        // fraction, since 1/3 is met before 2/6.
        const double numerator = std::round(part * denominator);
        if (numerator >= 1 && numerator < denominator && std::abs(numerator / denominator - part) < 2 * SamePoints)
            return (whole > 0 ? QString::number(qint64(whole)) + QLatin1Char(' ') : QString()) +
                   QStringLiteral("%1/%2").arg(qint64(numerator)).arg(denominator);
    }
    return resultsDecimal(points).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString answerLetter(int answer)
{
    // Answer 2 gives "b", answer 27 gives "27".
    return answer >= 1 && answer <= 26 ? QString(QChar(u'a' + answer - 1)) : QString::number(answer);
}

QString questionSummary(const QuestionStatistics &question)
{
    QString text = QStringLiteral("Frage %1: ").arg(question.question);
    if (question.shown == 0)
        return text + QStringLiteral("nicht gezeigt");
    text += QStringLiteral("%1 % richtig (%2 gezeigt)").arg(question.rightPercent()).arg(times(question.shown));
    QStringList answers;
    for (int i = 0; i < int(question.chosen.size()); ++i) {
        QString item = answerLetter(i + 1) + QStringLiteral(") ") + times(question.chosen[i]);
        // rightAnswers counts from 1 while i counts from 0, hence i + 1.
        if (std::find(question.rightAnswers.begin(), question.rightAnswers.end(), i + 1) != question.rightAnswers.end())
            item += QStringLiteral(" (richtig)");
        answers << item;
    }
    // Without a key and without a chosen answer there is nothing to list, and the text ends after
    // the number of times shown.
    if (!answers.isEmpty())
        text += QStringLiteral("; ") + answers.join(QStringLiteral(", "));
    return text;
}

QString histogramSummary(const ResultsStatistics &statistics)
{
    QStringList bars;
    for (const HistogramBar &bar : statistics.histogram)
        bars << bar.label + QStringLiteral(": ") + times(bar.count);
    return (statistics.histogramInPoints ? QStringLiteral("Punkte: ") : QStringLiteral("Anteil der Punkte: ")) +
           bars.join(QStringLiteral(", "));
}

QString statisticsText(const ResultsStatistics &statistics)
{
    QString text = QStringLiteral("Einsendungen: %1\n").arg(statistics.submissions);
    // Without submissions the bars and percentages would all be 0, so the text stops at the count.
    if (statistics.submissions == 0)
        return text;
    text += histogramSummary(statistics) + QLatin1Char('\n');
    for (const QuestionStatistics &question : statistics.questions)
        text += questionSummary(question) + QLatin1Char('\n');
    return text;
}

} // namespace velbo
