#pragma once
// The formulas of one run: KaTeX starts with the first formula (a text
// without formulas never pays for it), and each formula is converted once.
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

private:
    FormulaLimits m_limits;
    std::unique_ptr<FormulaEngine> m_engine;
    QHash<QString, FormulaResult> m_inline, m_display;
};

} // namespace velbo
