// Any text as a text with formulas and as the MathML of one: the scan finds
// formulas in order inside the text, and the allow-list gives one <math>
// element of allowed elements and plain attributes, which it passes again
// unchanged.
#include "formula/FormulaText.h"
#include "formula/MathMLFilter.h"
#include "tools/HtmlTokenizer.h"

#include <cstdlib>

using namespace velbo;

namespace {

void checkScan(const QString &text)
{
    FormulaSpan span;
    qsizetype from = 0;
    while (nextFormula(text, from, span)) {
        if (span.begin < from || span.end > text.size() || span.end < span.begin + 4)
            std::abort();
        if (text[span.begin] != u'\\' || text[span.end - 2] != u'\\')
            std::abort();
        if (span.tex.data() != text.constData() + span.begin + 2 || span.tex.size() != span.end - span.begin - 4)
            std::abort();
        if (!mayHoldFormula(text))
            std::abort();
        from = span.end;
    }
}

void checkFilter(const QString &markup)
{
    const QString once = filterMathML(markup);
    if (once.isEmpty())
        return;
    if (!once.startsWith(QStringLiteral("<math")) || !once.endsWith(QStringLiteral("</math>")))
        std::abort();
    if (filterMathML(once) != once)
        std::abort();
    HtmlTokenizer tokens(once);
    HtmlToken token;
    int depth = 0;
    while (tokens.next(token)) {
        if (token.kind == HtmlToken::Kind::Other)
            std::abort(); // no comment, no doctype
        if (token.kind == HtmlToken::Kind::StartTag) {
            if (token.name == u"script" || token.name == u"style" || token.name.contains(u':'))
                std::abort();
            if (token.name == u"math" && depth != 0)
                std::abort();
            ++depth;
            for (const HtmlAttribute &a : token.attributes)
                if (a.name.startsWith(u"on") || a.name == u"href" || a.name == u"style" || a.name == u"class" ||
                    a.value.contains(u'(') || a.value.contains(u';'))
                    std::abort();
        } else if (token.kind == HtmlToken::Kind::EndTag) {
            if (--depth < 0)
                std::abort();
        }
    }
    if (depth != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkScan(text);
    checkFilter(text);
    return 0;
}
