#include "settings/Contrast.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace velbo {
namespace {

double channel(unsigned value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(Color color)
{
    return 0.2126 * channel((color >> 16) & 0xFF) + 0.7152 * channel((color >> 8) & 0xFF)
           + 0.0722 * channel(color & 0xFF);
}

double contrastRatio(Color a, Color b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<ContrastShortfall> lowContrastPairs(const QuizSettings &settings)
{
    const struct {
        const char *pair;
        Color text;
    } pairs[] = {
        {"Titel/Hintergrund", settings.PHPTitleColor},
        {"Überschriften/Hintergrund", settings.PHPHeaderColor},
        {"Fragen/Hintergrund", settings.PHPQuestionColor},
    };
    std::vector<ContrastShortfall> low;
    for (const auto &p : pairs) {
        const double ratio = contrastRatio(p.text, settings.PHPPageBGColor);
        if (ratio < MinimumTextContrast)
            low.push_back({QString::fromUtf8(p.pair), ratio});
    }
    return low;
}

QString ratioText(double ratio)
{
    const double cut = std::floor(ratio * 10.0) / 10.0;
    return QString::number(cut, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(":1");
}

QString contrastWarning(const QuizSettings &settings)
{
    QStringList parts;
    for (const ContrastShortfall &s : lowContrastPairs(settings))
        parts << s.pair + QLatin1Char(' ') + ratioText(s.ratio);
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Zu wenig Kontrast (unter 4,5:1): ") + parts.join(QStringLiteral("; "));
}

} // namespace velbo
