#pragma once
// The formulas of one run: KaTeX starts with the first formula (a text
// without formulas never pays for it), and each formula is converted once.
// Kept from run to run, the formulas a run converted are there for the
// next one, which converts only what is new.
#include "formula/FormulaEngine.h"

#include <QHash>

namespace velbo {

class FormulaCache {
public:
    explicit FormulaCache(const FormulaLimits &limits = {});
    ~FormulaCache();

    const FormulaResult &render(QStringView tex, bool display);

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
    std::unique_ptr<FormulaEngine> m_engine;
    Results m_inline, m_display;
    Results m_earlierInline, m_earlierDisplay; // of the run before
};

} // namespace velbo
