/*
 * Works out the figures of the whole test in testFigures and words them in alphaText and
 * pointsFiguresText. The mean, median and deviation take in every submission, while alpha uses
 * only those that were shown all questions. A figure that cannot be given stays unset, and for
 * alpha alphaState holds the reason, so the text functions must look at these before they read a
 * value.
 */
#include "results/TestReliability.h"

#include "results/ItemAnalysis.h"
#include "results/ResultsStatistics.h"
#include "results/ResultsWords.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace velbo {
namespace {

// The variance of the total points at or below which they count as equal; it leaves room for
// rounding errors.
constexpr double NoSpread = 1e-12;

// The sample variance: the squared deviations over n - 1.
double sampleVariance(double sumOfSquares, int n)
{
    return sumOfSquares / (n - 1);
}

} // namespace

TestFigures testFigures(const Results &results)
{
    TestFigures figures;
    figures.pupils = int(results.submissions.size());
    figures.questions = results.questionCount;
    if (figures.pupils > 0) {
        std::vector<double> points;
        points.reserve(results.submissions.size());
        double sum = 0;
        for (const Submission &s : results.submissions) {
            points.push_back(s.points);
            sum += s.points;
        }
        const double mean = sum / figures.pupils;
        figures.mean = mean;
        // Puts only the middle value in place, with nothing larger before it. For 1, 2, 3, 4 that
        // is 3 at index 2; the largest before it is 2, so the median is 2.5. The points are
        // reordered by this, which the sum of squares below does not mind.
        const auto middle = points.begin() + figures.pupils / 2;
        std::nth_element(points.begin(), middle, points.end());
        double median = *middle;
        if (figures.pupils % 2 == 0)
            median = (median + *std::max_element(points.begin(), middle)) / 2;
        figures.median = median;
        // The sample variance divides by n - 1, so a single pupil has no deviation.
        if (figures.pupils > 1) {
            double squares = 0;
            for (const double p : points)
                squares += (p - mean) * (p - mean);
            figures.standardDeviation = std::sqrt(sampleVariance(squares, figures.pupils));
        }
        const double first = results.submissions.front().maxPoints;
        if (std::all_of(results.submissions.begin(), results.submissions.end(),
                        [first](const Submission &s) { return s.maxPoints == first; }))
            figures.maxPoints = first;
    }

    // Alpha over the pupils shown every question (the reader takes each
    // question at most once per submission).
    const int k = results.questionCount;
    std::vector<const Submission *> complete;
    // As no question comes twice in a submission, k answers mean that all k questions were shown.
    for (const Submission &s : results.submissions)
        if (k > 0 && int(s.answers.size()) == k)
            complete.push_back(&s);
    figures.alphaPupils = int(complete.size());
    // Also covers a quiz of no questions. Alpha divides by k - 1, and the figures set so far are
    // still returned.
    if (k < 2) {
        figures.alphaState = TestFigures::Alpha::OneQuestion;
        return figures;
    }
    // From here on complete is not empty and n is at least MinAlphaPupils, which front() and the
    // divisions by n and n - 1 rely on.
    if (figures.alphaPupils < MinAlphaPupils) {
        figures.alphaState = TestFigures::Alpha::TooFewPupils;
        return figures;
    }
    // One pass, each sum shifted by the first pupil's points: exactly zero
    // for equal points, no cancellation worth speaking of.
    const int n = figures.alphaPupils;
    std::vector<double> firstPoints(k, 0);
    for (const AnsweredQuestion &a : complete.front()->answers)
        firstPoints[a.question - 1] = a.points;
    // Added in the order of the questions, while each total below is added in the order the
    // answers came. Equal scores can therefore differ by a rounding error, which NoSpread absorbs.
    double firstTotal = 0;
    for (const double p : firstPoints)
        firstTotal += p;
    std::vector<double> itemSum(k, 0);
    std::vector<double> itemSumOfSquares(k, 0);
    double totalSum = 0;
    double totalSumOfSquares = 0;
    for (const Submission *s : complete) {
        double total = 0;
        for (const AnsweredQuestion &a : s->answers) {
            // The answers may come in any order, so the question number picks the sums, not the
            // position.
            const double d = a.points - firstPoints[a.question - 1];
            itemSum[a.question - 1] += d;
            itemSumOfSquares[a.question - 1] += d * d;
            total += a.points;
        }
        const double d = total - firstTotal;
        totalSum += d;
        totalSumOfSquares += d * d;
    }
    // Turns the shifted sums into squared deviations from the mean. Shifted points 0, 1, 1 give 2
    // - 2 * 2 / 3 = 2/3, the same as around their mean of 2/3.
    double itemSquares = 0;
    for (int q = 0; q < k; ++q)
        itemSquares += itemSumOfSquares[q] - itemSum[q] * itemSum[q] / n;
    const double totalSquares = totalSumOfSquares - totalSum * totalSum / n;
    // Equal totals would make the divisor of alpha zero or mere rounding noise.
    if (totalSquares / n <= NoSpread) {
        figures.alphaState = TestFigures::Alpha::NoSpread;
        return figures;
    }
    figures.alphaState = TestFigures::Alpha::Computed;
    // With 4 questions, item variances adding up to 0.8 and a total variance of 2, alpha is 4/3 *
    // (1 - 0.4) = 0.8. It can fall below 0 when the item variances add up to more than the total
    // variance.
    figures.alpha = double(k) / (k - 1) * (1 - sampleVariance(itemSquares, n) / sampleVariance(totalSquares, n));
    return figures;
}

QString alphaText(const TestFigures &figures)
{
    // "mit allen Fragen" is added only when some submissions were left out of alpha.
    const QString complete = figures.alphaPupils == figures.pupils
                                 ? submissionCount(figures.alphaPupils)
                                 : QStringLiteral("%1 mit allen Fragen").arg(submissionCount(figures.alphaPupils));
    switch (figures.alphaState) {
    case TestFigures::Alpha::Computed:
        return QStringLiteral("%1 (%2)").arg(germanNumber(*figures.alpha, 3), complete);
    case TestFigures::Alpha::TooFewPupils:
        return QStringLiteral("zu wenige Einsendungen (%1)").arg(complete);
    case TestFigures::Alpha::OneQuestion:
        return QStringLiteral("nicht bei nur einer Frage");
    case TestFigures::Alpha::NoSpread:
        return QStringLiteral("nicht berechenbar: alle haben dieselben Punkte (%1)").arg(complete);
    }
    return {};
}

QString pointsFiguresText(const TestFigures &figures)
{
    // mean and median are set together, so this one test covers both.
    if (!figures.mean)
        return QStringLiteral("keine Einsendungen");
    QStringList parts{QStringLiteral("Mittelwert %1").arg(germanNumber(*figures.mean, 2)),
                      QStringLiteral("Median %1").arg(germanNumber(*figures.median, 2))};
    if (figures.standardDeviation)
        parts << QStringLiteral("Standardabweichung %1").arg(germanNumber(*figures.standardDeviation, 2));
    QString text = parts.join(QStringLiteral(" · "));
    if (figures.maxPoints)
        text += QStringLiteral(" (von %1 Punkten)").arg(pointsText(*figures.maxPoints));
    return text;
}

} // namespace velbo
