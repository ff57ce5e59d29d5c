/*
 * Both widths share one parser, which gathers an unsigned magnitude under a limit chosen by base
 * and sign and applies the sign at the end. Whatever does not fit the form or the range gives an
 * empty result, never a clipped number.
 */
#include "tools/IntegerText.h"

#include <limits>

namespace velbo {
namespace {

// Parses into an unsigned magnitude no larger than limit (decimal) or
// hexLimit (hexadecimal); the result carries the sign.
std::optional<qint64> parse(QStringView s, quint64 posLimit, quint64 negLimit, quint64 hexLimit, int bits)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < s.size() && (s[i] == QLatin1Char('$') || s[i] == QLatin1Char('x') || s[i] == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == QLatin1Char('0') && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    // Empty text, a sign alone or a prefix alone, such as "0x", is no number.
    if (i >= s.size())
        return std::nullopt;
    quint64 value = 0;
    const quint64 limit = hex ? hexLimit : (negative ? negLimit : posLimit);
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        const quint64 base = hex ? 16 : 10;
        // Tests before multiplying, so value cannot overflow. With limit 2147483647 and value
        // 214748364, the digit 7 passes, as 2147483640 / 10 is 214748364; the digit 8 gives
        // 214748363 and is refused.
        if (value > (limit - quint64(digit)) / base)
            return std::nullopt;
        value = value * base + quint64(digit);
    }
    if (hex) {
        // A hexadecimal number fills the width and is read as two's complement.
        qint64 v;
        if (bits == 32)
            v = qint64(qint32(quint32(value)));
        else
            v = qint64(value);
        // Negated as unsigned, because the smallest qint64 has no positive counterpart;
        // "-$FFFFFFFF" in 32 bits gives 1.
        return negative ? qint64(0 - quint64(v)) : v;
    }
    // The magnitude 2^63 does not fit a qint64, so it cannot be converted first and then negated.
    if (negative)
        return value == (quint64(1) << 63) ? std::numeric_limits<qint64>::min() : -qint64(value);
    return qint64(value);
}

} // namespace

std::optional<qint32> parseInt32(QStringView text)
{
    const auto v = parse(text, 0x7FFFFFFFull, 0x80000000ull, 0xFFFFFFFFull, 32);
    if (!v)
        return std::nullopt;
    return qint32(*v);
}

std::optional<qint64> parseInt64(QStringView text)
{
    return parse(text, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 64);
}

} // namespace velbo
