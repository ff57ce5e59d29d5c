#include "formula/FormulaCache.h"

namespace velbo {

FormulaCache::FormulaCache(const FormulaLimits &limits) : m_limits(limits) {}

FormulaCache::~FormulaCache() = default;

const FormulaResult &FormulaCache::render(QStringView tex, bool display)
{
    QHash<QString, FormulaResult> &done = display ? m_display : m_inline;
    const QString key = tex.toString();
    const auto found = done.constFind(key);
    if (found != done.constEnd())
        return *found;
    if (!m_engine)
        m_engine = std::make_unique<FormulaEngine>(m_limits);
    return *done.insert(key, m_engine->toMathML(tex, display));
}

} // namespace velbo
