#pragma once
// LaTeX to MathML with KaTeX, compiled into the program, run in a JavaScript
// engine of its own. Formulas come from question files and imports, so each
// run is bounded: the length of the formula, KaTeX's macro expansions and
// sizes, and the time (a watchdog interrupts the engine).
#include <QString>
#include <QStringView>

#include <chrono>
#include <memory>

namespace velbo {

struct FormulaLimits {
    qsizetype maxLength = 2000;  // characters of one formula
    int maxExpand = 1000;        // KaTeX's maxExpand: macro expansions
    double maxSize = 20;         // KaTeX's maxSize: largest size in em
    std::chrono::milliseconds timeLimit{5000}; // for one formula
};

struct FormulaResult {
    QString mathml;  // the filtered <math> element
    QString problem; // why there is none, in German
    bool timedOut = false; // stopped by the time limit
    bool ok() const { return problem.isEmpty(); }
};

class FormulaEngine {
public:
    // Loads KaTeX: the cost of the first formula of a run.
    explicit FormulaEngine(const FormulaLimits &limits = {});
    ~FormulaEngine();
    FormulaEngine(const FormulaEngine &) = delete;
    FormulaEngine &operator=(const FormulaEngine &) = delete;

    // The formula as MathML, inline or as a block (display).
    FormulaResult toMathML(QStringView tex, bool display);

    const FormulaLimits &limits() const { return m_limits; }

private:
    struct State;
    FormulaLimits m_limits;
    std::unique_ptr<State> m_state;
};

} // namespace velbo
