#pragma once
// The German name of a colour, for what the colour picker shows and
// announces: each of the 40 colours of the drop-down by its own name
// ("Weiß", "Hellblau", "Grau 50 %"), any other colour by its parts
// ("Rot 18, Grün 52, Blau 86").
#include "settings/Colors.h"

#include <QString>

namespace velbo {

QString germanColorName(Color color);

} // namespace velbo
