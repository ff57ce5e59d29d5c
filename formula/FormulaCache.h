#pragma once
// The formulas of one run: KaTeX starts with the first formula (a text
// without formulas never pays for it), and each formula is converted once.
// Kept from run to run, the formulas a run converted are there for the
// next one, which converts only what is new.
#include "formula/FormulaEngine.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <vector>

namespace velbo {

class FormulaCache {
public:
    explicit FormulaCache(const FormulaLimits &limits = {});
    ~FormulaCache();

    const FormulaResult &render(QStringView tex, bool display);

    // A formula to convert, with its delimiters' kind.
    struct Formula {
        QString tex;
        bool display = false;
    };
    // What convertAll reports and asks while it waits for its engines.
    struct Progress {
        // How many of the formulas given are done (from 0 to all of them,
        // a formula given twice or converted before counting as well).
        std::function<void(qsizetype done, qsizetype total)> onProgress;
        // Asked before each formula, also on the engines' threads: true
        // stops the conversion (what is converted by then is kept).
        std::function<bool()> stop;
    };
    // Converts the formulas not converted yet, each once, on several engines
    // at once (one per thread, each started for this call and ended with
    // it) when there are enough of them to pay for starting more engines.
    // Stops at a formula that cannot be read: the rest is converted one at
    // a time when asked for. Afterwards render() finds each converted
    // formula; the results are those of one engine converting them in turn.
    void convertAll(const std::vector<Formula> &formulas, const Progress &progress = {});

    // The engines convertAll may start (by default the processor's threads).
    void setMaxEngines(int engines) { m_maxEngines = std::max(1, engines); }
    int maxEngines() const { return m_maxEngines; }
    // Formulas per extra engine: fewer do not pay for its start.
    static constexpr qsizetype FormulasPerEngine = 150;

    const FormulaLimits &limits() const { return m_limits; }

    // Whether a formula has started the engine.
    bool started() const { return m_engine != nullptr; }

    // Ends a run: the engine goes (it belongs to the thread that started
    // it, so this is called there), the formulas the run converted without
    // a problem stay for the next run, and those of earlier runs that this
    // run did not use are let go.
    void endRun();

private:
    using Results = QHash<QString, FormulaResult>;
    FormulaLimits m_limits;
    // The result of a formula done in this run, from this run's results or
    // those the last run kept; null when it has not been converted.
    const FormulaResult *converted(const QString &key, bool display);

    int m_maxEngines;
    std::unique_ptr<FormulaEngine> m_engine;
    Results m_inline, m_display;
    Results m_earlierInline, m_earlierDisplay; // of the run before
};

} // namespace velbo
