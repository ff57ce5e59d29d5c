// Any text as a scrambled password: never a crash, and whatever comes out
// scrambles back to the digits it came from when it was valid UTF-8.
#include "tools/Scramble.h"

#include <QStringDecoder>
#include <cstdlib>

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const std::uint16_t key = std::uint16_t(data[0] | (data[1] << 8));
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const QString plain = unscramble(input, key);
    if (plain.isEmpty())
        return 0;
    const QString digits = input.left(input.size() / 2 * 2).toUpper();
    // The plain bytes were valid UTF-8 exactly when the text encodes back to them.
    const QString again = scramble(plain, key);
    if (again.size() == digits.size() && again != digits)
        std::abort();
    if (unscramble(again, key) != plain)
        std::abort();
    return 0;
}
