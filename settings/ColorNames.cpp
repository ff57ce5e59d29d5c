/*
 * Finds a German name for a colour by scanning a fixed table for the exact 32-bit value, and
 * otherwise describes its red, green and blue in words, with the opacity added when it is not
 * full.
 */
#include "settings/ColorNames.h"

#include <array>

namespace velbo {
namespace {

// The colour includes alpha, so a translucent white (0x80FFFFFF) does not match "Weiß" and is
// described by its parts.
struct PresetName {
    Color color;
    const char *name; // UTF-8
};

// In the order of the drop-down, eight to a row.
constexpr std::array<PresetName, 40> PresetNames = {{
    {0xFF000000, "Schwarz"},     {0xFF003399, "Dunkelblau"},    {0xFF003333, "Dunkelblaugrün"},
    {0xFF003300, "Dunkelgrün"},  {0xFF663300, "Braun"},         {0xFF000080, "Marineblau"},
    {0xFF353333, "Dunkelgrau"},  {0xFF333333, "Grau 80 %"},     {0xFF800000, "Dunkelrot"},
    {0xFFFF6600, "Orange"},      {0xFF808000, "Olivgrün"},      {0xFF008000, "Grün"},
    {0xFF008080, "Blaugrün"},    {0xFF0000FF, "Blau"},          {0xFF666699, "Blaugrau"},
    {0xFF808080, "Grau 50 %"},   {0xFFFF0000, "Rot"},           {0xFFFF9900, "Hellorange"},
    {0xFF99CC00, "Gelbgrün"},    {0xFF339966, "Meergrün"},      {0xFF33CCCC, "Aquamarin"},
    {0xFF3366FF, "Hellblau"},    {0xFF800080, "Violett"},       {0xFF999999, "Grau 40 %"},
    {0xFFFF00FF, "Pink"},        {0xFFFFCC00, "Gold"},          {0xFFFFFF00, "Gelb"},
    {0xFF00FF00, "Leuchtgrün"},  {0xFF00FFFF, "Türkis"},        {0xFF00CCFF, "Himmelblau"},
    {0xFF993366, "Pflaume"},     {0xFFC0C0C0, "Grau 25 %"},     {0xFFFF99CC, "Rosa"},
    {0xFFFFCC99, "Sand"},        {0xFFFFFF99, "Hellgelb"},      {0xFFCCFFCC, "Hellgrün"},
    {0xFFCCFFFF, "Helltürkis"},  {0xFF99CCFF, "Blassblau"},     {0xFFCC99FF, "Lavendel"},
    {0xFFFFFFFF, "Weiß"},
}};

} // namespace

QString germanColorName(Color color)
{
    for (const PresetName &preset : PresetNames)
        if (preset.color == color)
            return QString::fromUtf8(preset.name);
    // Moves the wanted byte to the bottom and masks the rest: for 0xFF123456, shift 16 gives 18,
    // shift 8 gives 52 and shift 0 gives 86.
    const auto part = [color](int shift) { return QString::number((color >> shift) & 0xFF); };
    QString name = QStringLiteral("Rot %1, Grün %2, Blau %3").arg(part(16), part(8), part(0));
    const Color alpha = color >> 24;
    // Adding 127, half of 255, before the integer division rounds to the nearest percent: alpha
    // 128 gives 12927 / 255 = 50. Alpha 254 gives 25527 / 255 = 100, so a colour just short of
    // opaque still gets the suffix.
    if (alpha != 0xFF)
        name += QStringLiteral(", Deckkraft %1 %").arg((alpha * 100 + 127) / 255);
    return name;
}

} // namespace velbo
