// Results benchmark (not a test): a reply of SUBMISSIONS submissions to a
// quiz of QUESTIONS questions (four answers each), read, counted and
// written as CSV as "Ergebnisse abholen", the tab and the export do; prints
// the size and the time of each step, and the peak memory.
//   velbo-bench-results [SUBMISSIONS [QUESTIONS]]
#include "results/ResultsCsv.h"
#include "results/ResultsStatistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace velbo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int submissions = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int questions = argc > 2 ? std::atoi(argv[2]) : 20;
    QByteArray reply = "VELBO-ERGEBNISSE 1\nFRAGEN " + QByteArray::number(questions) + '\n';
    for (int s = 0; s < submissions; ++s) {
        reply += "t" + QByteArray::number(s) + "\t2026-12-17 10:23\tKind" + QByteArray::number(s % 1000) + "\t";
        QByteArray items;
        int points = 0;
        for (int q = 1; q <= questions; ++q) {
            const int chosen = (s * 7 + q * 3) % 4 + 1;
            points += chosen == 2;
            items += QByteArray::number(q) + ':' + QByteArray::number(chosen) + ':' + (chosen == 2 ? "1" : "0") +
                     (q < questions ? ";" : "");
        }
        reply += QByteArray::number(points) + '\t' + QByteArray::number(questions) + '\t' + items + '\n';
    }
    reply += "ENDE " + QByteArray::number(submissions) + '\n';

    QElapsedTimer clock;
    clock.start();
    const ResultsReading reading = readResults(reply);
    const qint64 readMs = clock.restart();
    if (!reading.results) {
        std::fprintf(stderr, "%s\n", qPrintable(reading.error));
        return 1;
    }
    const ResultsStatistics stats = resultsStatistics(*reading.results, {});
    const qint64 statsMs = clock.restart();
    const QByteArray csv = writeResultsCsv(*reading.results);
    const qint64 csvMs = clock.restart();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("reply %.1f MiB, %d submissions x %d questions\n", double(reply.size()) / (1 << 20), submissions,
                questions);
    std::printf("read %lld ms, statistics %lld ms, CSV %lld ms (%.1f MiB)\n", static_cast<long long>(readMs),
                static_cast<long long>(statsMs), static_cast<long long>(csvMs), double(csv.size()) / (1 << 20));
    std::printf("peak memory %ld MiB (histogram bars: %zu)\n", usage.ru_maxrss / 1024, stats.histogram.size());
    return 0;
}
