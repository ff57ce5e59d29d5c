#include "formula/FormulaText.h"

namespace velbo {
namespace {

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The position after the tag that begins at from ("<" before a letter, "/"
// or "!"), quotes respected; from itself when no tag begins there.
qsizetype skipTag(QStringView text, qsizetype from)
{
    const qsizetype n = text.size();
    if (from + 1 >= n)
        return from;
    const char16_t next = text[from + 1].unicode();
    if (!isAsciiLetter(next) && next != u'/' && next != u'!')
        return from;
    char16_t quote = 0;
    for (qsizetype i = from + 1; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return n; // cut off: the rest belongs to the tag
}

// The position of the closing delimiter of a formula whose text begins at
// from, or -1.
qsizetype findClose(QStringView text, qsizetype from, char16_t close)
{
    const qsizetype n = text.size();
    for (qsizetype i = from; i + 1 < n; ++i) {
        if (text[i] != u'\\')
            continue;
        if (text[i + 1] == close)
            return i;
        ++i; // the escaped character
    }
    return -1;
}

} // namespace

bool mayHoldFormula(QStringView text)
{
    qsizetype at = text.indexOf(u'\\');
    while (at >= 0 && at + 1 < text.size()) {
        const QChar next = text[at + 1];
        if (next == u'(' || next == u'[')
            return true;
        at = text.indexOf(u'\\', at + 1);
    }
    return false;
}

bool nextFormula(QStringView text, qsizetype from, FormulaSpan &span)
{
    const qsizetype n = text.size();
    qsizetype i = from;
    while (i + 1 < n) {
        const char16_t c = text[i].unicode();
        if (c == u'<') {
            const qsizetype after = skipTag(text, i);
            i = after > i ? after : i + 1;
            continue;
        }
        if (c != u'\\') {
            ++i;
            continue;
        }
        const char16_t next = text[i + 1].unicode();
        if (next == u'(' || next == u'[') {
            const char16_t close = next == u'(' ? u')' : u']';
            const qsizetype at = findClose(text, i + 2, close);
            if (at >= 0) {
                span.begin = i;
                span.end = at + 2;
                span.tex = text.mid(i + 2, at - i - 2);
                span.display = next == u'[';
                return true;
            }
        }
        i += 2; // an escaped character, or an opening without its close
    }
    return false;
}

} // namespace velbo
