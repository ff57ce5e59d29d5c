#include "formula/FormulaCache.h"

namespace velbo {

FormulaCache::FormulaCache(const FormulaLimits &limits) : m_limits(limits) {}

FormulaCache::~FormulaCache() = default;

const FormulaResult &FormulaCache::render(QStringView tex, bool display)
{
    Results &done = display ? m_display : m_inline;
    const QString key = tex.toString();
    const auto found = done.constFind(key);
    if (found != done.constEnd())
        return *found;
    Results &earlier = display ? m_earlierDisplay : m_earlierInline;
    if (const auto kept = earlier.find(key); kept != earlier.end()) {
        FormulaResult result = std::move(*kept);
        earlier.erase(kept);
        return *done.insert(key, std::move(result));
    }
    if (!m_engine)
        m_engine = std::make_unique<FormulaEngine>(m_limits);
    return *done.insert(key, m_engine->toMathML(tex, display));
}

void FormulaCache::endRun()
{
    m_engine.reset();
    // A formula that failed (perhaps only its time ran out on a busy
    // machine) is tried again next time.
    const auto keepConverted = [](Results &done, Results &earlier) {
        done.removeIf([](Results::iterator entry) { return !entry.value().ok(); });
        earlier = std::move(done);
        done = Results();
    };
    keepConverted(m_inline, m_earlierInline);
    keepConverted(m_display, m_earlierDisplay);
}

} // namespace velbo
