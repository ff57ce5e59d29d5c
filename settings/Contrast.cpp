/*
 * Measures the title, header and question colours against the page background and words a German
 * warning for those that are too close to it. Luminance feeds the ratio, the ratio selects the
 * shortfalls, and warning and advice each compute that list afresh from the settings, so no state
 * is kept between calls.
 */
#include "settings/Contrast.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace velbo {
namespace {

// Undoes the sRGB encoding of one byte: 0 gives 0.0 and 255 gives 1.0, with a straight line for
// the darkest values and a power curve above.
double channel(unsigned value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(Color color)
{
    // The weights add up to 1, so black has luminance 0 and white 1.
    return 0.2126 * channel((color >> 16) & 0xFF) + 0.7152 * channel((color >> 8) & 0xFF)
           + 0.0722 * channel(color & 0xFF);
}

double contrastRatio(Color a, Color b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Taking the larger luminance on top makes the order of the arguments irrelevant and the
    // result at least 1; the 0.05 also keeps black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<ContrastShortfall> lowContrastPairs(const QuizSettings &settings)
{
    const struct {
        const char *pair;
        const char *name;
        Color text;
    } pairs[] = {
        {"Titel/Hintergrund", "den Titel", settings.look.titleColor},
        {"Überschriften/Hintergrund", "die Überschriften", settings.look.headerColor},
        {"Fragen/Hintergrund", "die Fragen", settings.look.questionColor},
    };
    std::vector<ContrastShortfall> low;
    for (const auto &p : pairs) {
        const double ratio = contrastRatio(p.text, settings.look.pageBackground);
        // Compares the uncut ratio; exactly 4.5 passes.
        if (ratio < MinimumTextContrast)
            low.push_back({QString::fromUtf8(p.pair), ratio, QString::fromUtf8(p.name), p.text});
    }
    return low;
}

QString ratioText(double ratio)
{
    // 4.49 becomes 44.9, is floored to 44 and shows as "4,4:1".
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
    return QStringLiteral("Zu wenig Kontrast (unter 4,5:1): ") + parts.join(QStringLiteral("; ")) + QLatin1Char('\n')
           + contrastAdvice(settings);
}

QString contrastAdvice(const QuizSettings &settings)
{
    // Each text goes the way that can reach 4.5:1 on this background: the
    // way it already lies (darker or lighter than the background) when that
    // is possible, else the other. On every background black or white
    // reaches it, so one of the two ways is always open.
    const Color black = 0xFF000000, white = 0xFFFFFFFF;
    const Color background = settings.look.pageBackground;
    // Black reaches 4.5 from a background luminance of 0.175 upwards, white up to about 0.183, so
    // the ranges overlap slightly and leave no gap.
    const bool darkerHelps = contrastRatio(black, background) >= MinimumTextContrast;
    const bool lighterHelps = contrastRatio(white, background) >= MinimumTextContrast;
    QStringList darker, lighter;
    for (const ContrastShortfall &s : lowContrastPairs(settings)) {
        const bool isDarker = relativeLuminance(s.text) <= relativeLuminance(background);
        // Black text on 0xFF333333 is already the darker one, but black reaches only about 1.7:1
        // there, so the advice is a lighter colour. Equal luminance counts as darker.
        if (darkerHelps && (isDarker || !lighterHelps))
            darker << s.textName;
        else
            lighter << s.textName;
    }
    // The list is taken by value because takeLast shortens it; three names give "den Titel, die
    // Überschriften und die Fragen".
    const auto names = [](QStringList list) {
        // "den Titel und die Fragen"
        if (list.size() < 2)
            return list.join(QString());
        const QString last = list.takeLast();
        return list.join(QStringLiteral(", ")) + QStringLiteral(" und ") + last;
    };
    QStringList advice;
    if (!darker.isEmpty())
        advice << QStringLiteral("für %1 eine dunklere Farbe wählen").arg(names(darker));
    if (!lighter.isEmpty())
        advice << QStringLiteral("für %1 eine hellere Farbe wählen").arg(names(lighter));
    if (advice.isEmpty())
        return {};
    return QStringLiteral("Abhilfe: ") + advice.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace velbo
