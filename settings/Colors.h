#pragma once
// Colours as the settings file and the style sheet write them.
#include "settings/QuizSettings.h"

#include <QString>
#include <array>

namespace velbo {

struct NamedColor {
    const char *name; // "Aliceblue" ... "Yellowgreen", then "Null"
    Color value;
};

// The 148 named colours: the 147 CSS colour keywords in alphabetical order
// (alpha FF), then "Null" (00000000).
const std::array<NamedColor, 148> &namedColors();

// The 40 preset colours of the colour pickers, in their order.
const std::array<Color, 40> &presetColors();

// A name of the table, or "#" and eight upper-case hexadecimal digits.
QString colorText(Color color);

// Reads a name (also with the prefix "cla" or "cl", any case), or a number
// (decimal, or hexadecimal after "#", "$", "x" or "0x"); the low 32 bits are
// the colour. Throws velbo::Failure "'%s' ist kein gültiger Integerwert".
Color colorFromText(const QString &text);

// The style sheet's text: a name, or "#" and six digits (alpha left out).
QString cssColor(Color color);

} // namespace velbo
