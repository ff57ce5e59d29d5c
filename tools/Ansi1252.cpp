#include "tools/Ansi1252.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velbo {
namespace {

// Code points of the bytes 80..9F; the undefined ones map to themselves.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for a code point, or -1 when the code page lacks it.
int unicodeToAnsi(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[size_t(i)] == cp)
            return 0x80 + i;
    return -1;
}

// Converts characters while each has a byte of its own; returns how many.
// Without out it only counts. Plain stretches (below 0x80 and A0..FF) go
// eight characters at a time.
qsizetype directPrefix(const char16_t *src, qsizetype n, char *out)
{
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i highPart = _mm_set1_epi16(short(0xFF00));
        const __m128i c1Part = _mm_set1_epi16(short(0xFFE0));
        const __m128i c1 = _mm_set1_epi16(short(0x0080));
        // Whether the eight characters at p all have a byte of their own,
        // which then go to q.
        auto block = [&](const char16_t *p, char *q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i latin1 = _mm_cmpeq_epi16(_mm_and_si128(v, highPart), zero);
            const __m128i control = _mm_cmpeq_epi16(_mm_and_si128(v, c1Part), c1);
            if (_mm_movemask_epi8(_mm_andnot_si128(control, latin1)) != 0xFFFF)
                return false;
            if (q)
                _mm_storel_epi64(reinterpret_cast<__m128i *>(q), _mm_packus_epi16(v, v));
            return true;
        };
        while (i + 8 <= n && block(src + i, out ? out + i : nullptr))
            i += 8;
        // A tail shorter than a block goes as the last eight characters,
        // some of them once more.
        if (i < n && i + 8 > n && n >= 8 && block(src + n - 8, out ? out + n - 8 : nullptr))
            return n;
#endif
        // One block (or the tail) character by character.
        const qsizetype blockEnd = std::min(n, i + 8);
        for (; i < blockEnd; ++i) {
            const int b = unicodeToAnsi(src[i]);
            if (b < 0)
                return i;
            if (out)
                out[i] = char(b);
        }
    }
    return n;
}

void widen(const unsigned char *src, qsizetype n, char16_t *out)
{
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i c1Part = _mm_set1_epi8(char(0xE0));
        const __m128i c1 = _mm_set1_epi8(char(0x80));
        // Sixteen bytes without one of 80..9F map to the same code points.
        auto block = [&](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + at));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, c1Part), c1)) != 0)
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at + 8), _mm_unpackhi_epi8(v, zero));
            return true;
        };
        while (i + 16 <= n && block(i))
            i += 16;
        if (i < n && i + 16 > n && n >= 16 && block(n - 16))
            return;
#endif
        const qsizetype blockEnd = std::min(n, i + 16);
        for (; i < blockEnd; ++i)
            out[i] = ansiToUnicode(src[i]);
    }
}

} // namespace

char16_t ansiToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return char16_t(byte);
}

qsizetype toAnsiDirect(QStringView text, char *out)
{
    return directPrefix(text.utf16(), text.size(), out);
}

QByteArray toAnsi(QStringView text)
{
    const char16_t *src = text.utf16();
    const qsizetype n = text.size();
    QByteArray out(n, Qt::Uninitialized);
    qsizetype i = directPrefix(src, n, out.data());
    qsizetype o = i;
    while (i < n) {
        // A character without a byte of its own; a pair of surrogates is one.
        const char16_t c = src[i++];
        if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(src[i]))
            ++i;
        out[o++] = '?';
        const qsizetype k = directPrefix(src + i, n - i, out.data() + o);
        i += k;
        o += k;
    }
    out.truncate(o);
    return out;
}

QString fromAnsi(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    widen(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
          reinterpret_cast<char16_t *>(out.data()));
    return out;
}

bool isAnsiRepresentable(QStringView text)
{
    return directPrefix(text.utf16(), text.size(), nullptr) == text.size();
}

} // namespace velbo
