#include "tools/Scramble.h"
#include "tools/HexDigit.h"

#include <QByteArray>

namespace velbo {
namespace {

// The key moves on after every byte, fed by the scrambled byte:
// K = (c + K) * Multiplier + Addend, all modulo 65536.
constexpr std::uint16_t Multiplier = 52845;
constexpr std::uint16_t Addend = 22719;

std::uint16_t nextKey(std::uint16_t key, unsigned char scrambled)
{
    return std::uint16_t((unsigned(scrambled) + key) * unsigned(Multiplier) + Addend);
}

} // namespace

QString scramble(const QString &text, std::uint16_t key)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(static_cast<unsigned char>(b) ^ (key >> 8));
        out += QLatin1Char(digits[c >> 4]);
        out += QLatin1Char(digits[c & 0x0F]);
        key = nextKey(key, c);
    }
    return out;
}

QString unscramble(const QString &scrambled, std::uint16_t key)
{
    const qsizetype count = scrambled.size() / 2; // an odd last character is never read
    QByteArray plain;
    plain.reserve(count);
    for (qsizetype j = 0; j < count; ++j) {
        const int high = hexDigitValue(scrambled[2 * j].unicode());
        const int low = hexDigitValue(scrambled[2 * j + 1].unicode());
        if (high < 0 || low < 0)
            return {};
        const auto c = static_cast<unsigned char>(high * 16 + low);
        plain += static_cast<char>(c ^ (key >> 8));
        key = nextKey(key, c);
    }
    return QString::fromUtf8(plain);
}

} // namespace velbo
