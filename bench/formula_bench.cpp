// Benchmark of formulas in the generation run.
//   velbo-bench-formula start [runs]   the cost of the first formula: KaTeX
//                                       loaded into a new engine, then one
//                                       formula, then a second one
//   velbo-bench-formula quiz [runs]    generation of a 50-question quiz with
//                                       one formula per question (each run
//                                       starts its own engine)
//   velbo-bench-formula plain [runs]   the same quiz without formulas
//   velbo-bench-formula performula [formulas] [runs]
//                                       the cost of one formula in a run of
//                                       a quiz with that many formulas (one
//                                       per question, all different), over
//                                       the same quiz without formulas: a
//                                       first run, and a second one that
//                                       keeps the formulas of the first (as
//                                       the window does); compare
//                                       bench/katex_node.mjs
// Prints the median of the runs in milliseconds and the peak resident memory.
#include "formula/FormulaCache.h"
#include "formula/FormulaEngine.h"
#include "generator/GenerationRun.h"
#include "questions/QuestionTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <vector>

using namespace velbo;

namespace {

constexpr int Questions = 50;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QuestionTable quiz(bool formulas)
{
    QuestionTable grid;
    grid.setRowCount(Questions + 1);
    for (int q = 1; q <= Questions; ++q) {
        grid.setCellText(0, q, formulas ? QStringLiteral("Was ist \\(\\frac{%1}{%2} + \\sqrt{x_%1^2}\\)?").arg(q).arg(q + 1)
                                        : QStringLiteral("Was ist %1 geteilt durch %2 plus die Wurzel?").arg(q).arg(q + 1));
        for (int a = 1; a <= 4; ++a) {
            grid.setCellText(a, q, QStringLiteral("Antwort %1").arg(a));
            grid.addCheckBox(a, q, a == 1 + q % 4);
        }
    }
    return grid;
}

int generation(bool formulas, int runs)
{
    const QuestionTable grid = quiz(formulas);
    QTemporaryDir dir;
    QuizSettings settings;
    settings.includeFilesOnly = false;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QuestionData data;
        data.title = QStringLiteral("Formeln");
        QElapsedTimer t;
        t.start();
        generateIncludeFiles(data, grid, dir.path() + QLatin1Char('/'), settings.options);
        generatePageFiles(settings, dir.path() + QLatin1Char('/'), data.title);
        times.push_back(ms(t));
    }
    std::printf("%s: %.2f ms (median of %d), peak RSS %ld KiB\n",
                formulas ? "quiz with 50 formulas" : "quiz without formulas", median(times), runs, peakKiB());
    return 0;
}

QuestionTable distinctFormulas(int questions, bool formulas)
{
    QuestionTable grid;
    grid.setRowCount(questions + 1);
    for (int q = 1; q <= questions; ++q) {
        grid.setCellText(0, q, formulas ? QStringLiteral("Was ist \\(\\frac{%1}{%2} + \\sqrt{x_{%1}^2}\\)?").arg(q).arg(q + 1)
                                        : QStringLiteral("Was ist %1 geteilt durch %2 plus die Wurzel?").arg(q).arg(q + 1));
        for (int a = 1; a <= 4; ++a) {
            grid.setCellText(a, q, QStringLiteral("Antwort %1").arg(a));
            grid.addCheckBox(a, q, a == 1 + q % 4);
        }
    }
    return grid;
}

int perFormula(int formulas, int runs)
{
    const QuestionTable withFormulas = distinctFormulas(formulas, true);
    const QuestionTable plain = distinctFormulas(formulas, false);
    QTemporaryDir dir;
    const QString out = dir.path() + QLatin1Char('/');
    const auto timed = [&out](const QuestionTable &grid, FormulaCache *kept) {
        QuestionData data;
        data.title = QStringLiteral("Formeln");
        GenerationControl control;
        control.formulas = kept;
        QElapsedTimer t;
        t.start();
        generateQuizFiles(data, grid, out, QuizOptions{}, out, nullptr, &control);
        return ms(t);
    };
    std::vector<double> firsts, seconds, plains;
    for (int i = 0; i < runs; ++i) {
        FormulaCache kept;
        plains.push_back(timed(plain, nullptr));
        firsts.push_back(timed(withFormulas, &kept));
        seconds.push_back(timed(withFormulas, &kept));
    }
    const double base = median(plains);
    std::printf("per formula in a run of %d formulas: first run %.3f ms, next run %.3f ms "
                "(quiz without formulas %.0f ms; medians of %d), peak RSS %ld KiB\n",
                formulas, (median(firsts) - base) / formulas, (median(seconds) - base) / formulas, base, runs, peakKiB());
    return 0;
}

int start(int runs)
{
    std::vector<double> starts, firsts, seconds;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        FormulaEngine engine;
        starts.push_back(ms(t));
        t.restart();
        if (!engine.toMathML(u"\\frac{1}{2}", false).ok())
            return 1;
        firsts.push_back(ms(t));
        t.restart();
        if (!engine.toMathML(u"\\sqrt{x_2^2}", false).ok())
            return 1;
        seconds.push_back(ms(t));
    }
    std::printf("engine start: %.2f ms, first formula: %.2f ms, second formula: %.2f ms (medians of %d), "
                "peak RSS %ld KiB\n",
                median(starts), median(firsts), median(seconds), runs, peakKiB());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (argc > 1 && std::strcmp(argv[1], "start") == 0)
        return start(runs);
    if (argc > 1 && std::strcmp(argv[1], "quiz") == 0)
        return generation(true, runs);
    if (argc > 1 && std::strcmp(argv[1], "plain") == 0)
        return generation(false, runs);
    if (argc > 1 && std::strcmp(argv[1], "performula") == 0)
        return perFormula(argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000, argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
    std::fprintf(stderr, "usage: velbo-bench-formula start|quiz|plain [runs] | performula [formulas] [runs]\n");
    return 2;
}
