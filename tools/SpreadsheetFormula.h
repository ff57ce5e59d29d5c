#pragma once
// Whether a spreadsheet could read a text cell as a formula: it starts with
// "=", "+", "-", "@", a tab or a carriage return, also behind any blanks or
// invisible characters (no-break space, ideographic space, zero-width and
// other format characters, fillers that show nothing), which a spreadsheet
// may drop or a reader does not see.
#include <QStringView>

namespace velbo {

bool mayStartFormula(QStringView cell);

} // namespace velbo
