// Item analysis benchmark (not a test): SUBMISSIONS submissions of a quiz of
// QUESTIONS questions (four answers each, partial points on every fifth),
// analysed as the tab and "velbo-cli results analysis" do: the figures per
// question, the test's figures with Cronbach's alpha, and the pupil table.
// Prints the time of each step, best of three runs.
//   velbo-bench-item-analysis [SUBMISSIONS [QUESTIONS]]
#include "results/ItemAnalysis.h"
#include "results/PupilTable.h"
#include "results/TestReliability.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velbo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int submissions = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int questions = argc > 2 ? std::atoi(argv[2]) : 50;
    Results results;
    results.questionCount = questions;
    results.submissions.reserve(submissions);
    std::vector<QuestionKey> keys(questions);
    for (QuestionKey &key : keys) {
        key.answerCount = 4;
        key.rightAnswers = {2};
    }
    for (int s = 0; s < submissions; ++s) {
        Submission &sub = results.submissions.emplace_back();
        sub.id = QStringLiteral("t%1").arg(s);
        sub.time = QStringLiteral("2026-12-17 10:23");
        sub.pseudonym = QStringLiteral("Kind%1").arg(s % 1000);
        sub.maxPoints = questions;
        // Abler pupils (by s) choose the right answer more often.
        const int ability = s % 7;
        for (int q = 1; q <= questions; ++q) {
            const int draw = (s * 7 + q * 3 + ability * q) % 11;
            const int chosen = draw < 4 + ability ? 2 : draw % 4 + 1;
            const double points = chosen == 2 ? 1 : (q % 5 == 0 && draw % 2 == 0 ? 0.5 : 0);
            sub.answers.push_back({q, {chosen}, points});
            sub.points += points;
        }
    }

    qint64 best[3] = {-1, -1, -1};
    double alpha = 0;
    std::size_t rows = 0;
    std::size_t analysed = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        const std::vector<ItemFigures> items = itemAnalysis(results, keys);
        const qint64 itemsNs = clock.nsecsElapsed();
        clock.restart();
        const TestFigures test = testFigures(results);
        const qint64 testNs = clock.nsecsElapsed();
        clock.restart();
        rows = pupilRows(results, {}).size();
        const qint64 pupilsNs = clock.nsecsElapsed();
        alpha = test.alpha.value_or(-1);
        analysed = items.size();
        const qint64 times[3] = {itemsNs, testNs, pupilsNs};
        for (int i = 0; i < 3; ++i)
            best[i] = best[i] < 0 ? times[i] : std::min(best[i], times[i]);
    }
    std::printf("%d submissions x %d questions (%zu analysed, alpha %.3f, %zu pupil rows)\n", submissions, questions,
                analysed, alpha, rows);
    std::printf("item analysis %.1f ms, test figures with alpha %.1f ms, pupil table %.1f ms (best of 3)\n",
                double(best[0]) / 1e6, double(best[1]) / 1e6, double(best[2]) / 1e6);
    return 0;
}
