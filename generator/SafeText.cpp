/*
 * Turns text into ASCII HTML and escapes such HTML for PHP double-quoted strings. Text enters
 * through appendHtmlText, which has formulas rendered as MathML while a FormulaScope is active and
 * passes everything else to appendPlainHtmlText. There ASCII is copied as it stands, tags
 * included, except for the "<" of "<?"; other characters become entities or numeric references.
 * Quotes, backslashes and dollar signs are untouched until appendPhpDoubleQuoted, which therefore
 * has to run after the HTML step.
 */
#include "generator/SafeText.h"

#include "formula/FormulaText.h"
#include "generator/QuizFormulas.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velbo {
namespace {

// The entity for the seven German special letters, or null.
const char *umlautEntity(char32_t cp)
{
    switch (cp) {
    case U'ä': return "&auml;";
    case U'ö': return "&ouml;";
    case U'ü': return "&uuml;";
    case U'Ä': return "&Auml;";
    case U'Ö': return "&Ouml;";
    case U'Ü': return "&Uuml;";
    case U'ß': return "&szlig;";
    default: return nullptr;
    }
}

// The reference is decimal: U+20AC gives "&#8364;".
void appendCharReference(LineBuilder &out, char32_t cp)
{
    out.append("&#");
    appendNumber(out, cp);
    out.append(';');
}

void appendEscaped(LineBuilder &out, char32_t cp)
{
    if (const char *entity = umlautEntity(cp))
        out.append(QByteArrayView(entity));
    else
        appendCharReference(out, cp);
}

// Eight bytes at a time: whether any of them equals one of the given bytes.
inline std::uint64_t load8(const char *p)
{
    // memcpy allows an address of any alignment, but eight bytes must be readable at p.
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr std::uint64_t Ones = 0x0101010101010101ULL;
constexpr std::uint64_t Highs = 0x8080808080808080ULL;

inline std::uint64_t zeroByteBits(std::uint64_t v)
{
    // Subtracting 1 sets the top bit of a zero byte, and ~v drops bytes that had it set before. A
    // borrow can also mark a 0x01 byte above a zero one, so the result tells whether there is a
    // zero byte, not where.
    return (v - Ones) & ~v & Highs;
}

inline bool anyOf(std::uint64_t v, unsigned char a, unsigned char b, unsigned char c)
{
    // XOR with a byte repeated eight times turns each match into zero, so one search for zero
    // bytes finds it.
    return (zeroByteBits(v ^ (Ones * a)) | zeroByteBits(v ^ (Ones * b)) | zeroByteBits(v ^ (Ones * c))) != 0;
}

#if defined(__SSE2__)
// Whether the eight characters at p are ASCII and none is "<".
inline bool plainAscii8(const char16_t *p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    // A character is ASCII when no bit of 0xFF80 is set; "ä" (0x00E4) leaves 0x0080 and fails.
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128());
    const __m128i lt = _mm_cmpeq_epi16(v, _mm_set1_epi16('<'));
    // The mask has two bits per character, so 0xFFFF means that all eight passed.
    return _mm_movemask_epi8(_mm_andnot_si128(lt, ascii)) == 0xFFFF;
}
#endif

QByteArray toByteArray(const LineBuilder &b)
{
    return b.view().toByteArray();
}

// The text without looking for formulas.
void appendPlainHtmlText(LineBuilder &out, QStringView text);

// Markup made here (the MathML of a formula) as ASCII: tags as they are,
// characters above U+007F as references.
void appendMarkup(LineBuilder &out, QStringView markup)
{
    const qsizetype n = markup.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = markup[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        char32_t cp = c;
        // A surrogate pair is one character: the inner ++i consumes its second half, and a lone
        // half becomes U+FFFD.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(markup[i + 1].unicode()))
            cp = QChar::surrogateToUcs4(c, markup[++i].unicode());
        else if (QChar::isSurrogate(c))
            cp = 0xFFFD;
        appendEscaped(out, cp);
    }
}

// The text with each formula that can be read as MathML; one that cannot
// stays as typed.
void appendWithFormulas(LineBuilder &out, QStringView text, FormulaCache &formulas)
{
    FormulaSpan span;
    qsizetype from = 0;
    while (nextFormula(text, from, span)) {
        appendPlainHtmlText(out, text.mid(from, span.begin - from));
        const FormulaResult &result = formulas.render(span.tex, span.display);
        // A formula that fails is written from span.begin to span.end, so its delimiters stay in
        // the text too.
        if (result.ok())
            appendMarkup(out, result.mathml);
        else
            appendPlainHtmlText(out, text.mid(span.begin, span.end - span.begin));
        from = span.end;
    }
    appendPlainHtmlText(out, text.mid(from));
}

} // namespace

void appendHtmlText(LineBuilder &out, QStringView text)
{
    FormulaCache *formulas = FormulaScope::active();
    if (formulas && mayHoldFormula(text))
        appendWithFormulas(out, text, *formulas);
    else
        appendPlainHtmlText(out, text);
}

void appendNumber(LineBuilder &out, std::uint64_t value)
{
    // The largest 64-bit value has 20 digits, so 24 bytes suffice. Digits are filled in from the
    // end, and the do loop runs once even for 0, giving "0".
    char buf[24];
    char *const end = buf + sizeof buf;
    char *p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(p, std::size_t(end - p));
}

QByteArray numberText(std::uint64_t value)
{
    LineBuilder b;
    appendNumber(b, value);
    return b.view().toByteArray();
}

namespace {

void appendPlainHtmlText(LineBuilder &out, QStringView text)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // A stretch of plain ASCII goes over one byte per character.
        qsizetype end = i;
#if defined(__SSE2__)
        while (end + 8 <= n && plainAscii8(data + end))
            end += 8;
#endif
        // Finishes what the blocks of eight left over. A "<" ends the run only before "?", so
        // "a<b" is copied whole.
        while (end < n && data[end] < 0x80 && !(data[end] == u'<' && end + 1 < n && data[end + 1] == u'?'))
            ++end;
        if (end > i) {
            char *p = out.extend(std::size_t(end - i));
            for (qsizetype k = i; k < end; ++k)
                *p++ = char(data[k]);
            i = end;
            if (i == n)
                break;
        }
        const char16_t c = data[i];
        if (c == u'<') { // the "<" of "<?"
            out.append("&lt;");
            ++i;
            continue;
        }
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(data[i + 1])) {
            // Both halves make one reference: D83D DE00 is U+1F600 and gives "&#128512;".
            cp = QChar::surrogateToUcs4(c, data[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            cp = 0xFFFD; // half of a pair: no character of its own
        }
        appendEscaped(out, cp);
        ++i;
    }
}

} // namespace

QByteArray htmlText(QStringView text)
{
    LineBuilder out;
    appendHtmlText(out, text);
    return toByteArray(out);
}

void appendPhpDoubleQuoted(LineBuilder &out, QByteArrayView ascii)
{
    const char *data = ascii.data();
    const qsizetype n = ascii.size();
    // Start of the bytes not yet copied. For a"b the quote at 1 writes a and a backslash, then the
    // last append writes "b from run = 1.
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        while (i + 8 <= n && !anyOf(load8(data + i), '\\', '"', '$'))
            i += 8;
        // The jumps of eight can land exactly on n, where data[i] would lie past the end.
        if (i >= n)
            break;
        const char c = data[i];
        if (c != '\\' && c != '"' && c != '$')
            continue;
        out.append(data + run, std::size_t(i - run));
        out.append('\\');
        run = i; // the character itself goes with the next run
    }
    out.append(data + run, std::size_t(n - run));
}

QByteArray phpDoubleQuoted(QByteArrayView ascii)
{
    LineBuilder out;
    appendPhpDoubleQuoted(out, ascii);
    return toByteArray(out);
}

} // namespace velbo
