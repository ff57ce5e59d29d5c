// Any text as a colour of the settings file: either the German error or a
// colour whose settings text reads back as the same colour.
#include "settings/Colors.h"
#include "tools/Error.h"

#include <cstdlib>

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Color color;
    try {
        color = colorFromText(text);
    } catch (const Failure &f) {
        if (!f.message().endsWith(QStringLiteral("' ist kein gültiger Integerwert")))
            std::abort();
        return 0;
    }
    if (colorFromText(colorText(color)) != color)
        std::abort();
    const QString css = cssColor(color);
    if (css.isEmpty() || (css.startsWith(QLatin1Char('#')) && css.size() != 7))
        std::abort();
    return 0;
}
