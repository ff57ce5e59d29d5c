#include "generator/SafeText.h"

#include "tools/Ansi1252.h"

#include <array>
#include <cstring>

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

// What each Windows-1252 byte above 7F becomes in the HTML text.
struct HighByteTable {
    std::array<QByteArray, 128> text;
    HighByteTable()
    {
        LineBuilder b;
        for (int c = 0x80; c < 0x100; ++c) {
            b.clear();
            appendEscaped(b, ansiToUnicode(static_cast<unsigned char>(c)));
            text[size_t(c - 0x80)] = b.view().toByteArray();
        }
    }
};

const HighByteTable &highBytes()
{
    static const HighByteTable table;
    return table;
}

// Eight bytes at a time: whether any of them is above 7F or equals one of
// the given ASCII bytes.
inline std::uint64_t load8(const char *p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr std::uint64_t Ones = 0x0101010101010101ULL;
constexpr std::uint64_t Highs = 0x8080808080808080ULL;

inline std::uint64_t zeroByteBits(std::uint64_t v)
{
    return (v - Ones) & ~v & Highs;
}

inline bool anyHighOr(std::uint64_t v, unsigned char a)
{
    return ((v & Highs) | zeroByteBits(v ^ (Ones * a))) != 0;
}

inline bool anyOf(std::uint64_t v, unsigned char a, unsigned char b, unsigned char c)
{
    return (zeroByteBits(v ^ (Ones * a)) | zeroByteBits(v ^ (Ones * b)) | zeroByteBits(v ^ (Ones * c))) != 0;
}

QByteArray toByteArray(const LineBuilder &b)
{
    return b.view().toByteArray();
}

} // namespace

void appendNumber(LineBuilder &out, std::uint64_t value)
{
    char buf[24];
    char *const end = buf + sizeof buf;
    char *p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(p, std::size_t(end - p));
}

void appendHtmlText(LineBuilder &out, QByteArrayView ansiBytes)
{
    const char *data = ansiBytes.data();
    const qsizetype n = ansiBytes.size();
    const HighByteTable *table = nullptr;
    qsizetype run = 0; // start of the bytes not yet appended
    for (qsizetype i = 0; i < n; ++i) {
        // Plain stretches are skipped a word at a time.
        while (i + 8 <= n && !anyHighOr(load8(data + i), '<'))
            i += 8;
        if (i >= n)
            break;
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 0x80 && c != '<')
            continue;
        if (c == '<') {
            if (i + 1 < n && data[i + 1] == '?') {
                out.append(data + run, std::size_t(i - run));
                out.append("&lt;");
                run = i + 1;
            }
            continue;
        }
        out.append(data + run, std::size_t(i - run));
        if (!table)
            table = &highBytes();
        out.append(table->text[c - 0x80]);
        run = i + 1;
    }
    out.append(data + run, std::size_t(n - run));
}

QByteArray htmlText(QByteArrayView ansiBytes)
{
    LineBuilder out;
    appendHtmlText(out, ansiBytes);
    return toByteArray(out);
}

QByteArray htmlText(const QString &text)
{
    LineBuilder out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (c == u'<' && i + 1 < n && text[i + 1] == QLatin1Char('?'))
                out.append("&lt;");
            else
                out.append(char(c));
            continue;
        }
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            cp = 0xFFFD; // half of a pair: no character of its own
        }
        appendEscaped(out, cp);
    }
    return toByteArray(out);
}

void appendPhpDoubleQuoted(LineBuilder &out, QByteArrayView ascii)
{
    const char *data = ascii.data();
    const qsizetype n = ascii.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        while (i + 8 <= n && !anyOf(load8(data + i), '\\', '"', '$'))
            i += 8;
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
