#include "tools/Ansi1252.h"

#include <array>
#include <cerrno>
#include <iconv.h>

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

// Best-fit substitute of one character through iconv's transliteration.
QByteArray bestFit(char32_t cp)
{
    iconv_t cd = iconv_open("CP1252//TRANSLIT", "UTF-32LE");
    if (cd == iconv_t(-1))
        return QByteArrayLiteral("?");
    char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), char((cp >> 16) & 0xFF), char((cp >> 24) & 0xFF)};
    char out[16];
    char *inPtr = in;
    char *outPtr = out;
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    QByteArray result(out, qsizetype(sizeof out - outLeft));
    if (rc == size_t(-1) || result.isEmpty())
        return QByteArrayLiteral("?");
    return result;
}

} // namespace

char16_t ansiToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return char16_t(byte);
}

QByteArray toAnsi(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
        }
        const int b = unicodeToAnsi(cp);
        if (b >= 0)
            out.append(char(b));
        else
            out.append(bestFit(cp));
    }
    return out;
}

QString fromAnsi(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char ch : bytes)
        *dst++ = QChar(ansiToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

bool isAnsiRepresentable(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            continue;
        if (c.isSurrogate() || unicodeToAnsi(c.unicode()) < 0)
            return false;
    }
    return true;
}

} // namespace velbo
