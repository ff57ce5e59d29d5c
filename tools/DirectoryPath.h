#pragma once
// Directory paths as the program keeps them: ending in the delimiter "/".
#include <QString>

namespace velbo {

// A directory with the path delimiter "/" appended unless it ends with one
// (an empty path becomes "/").
QString withTrailingDelimiter(const QString &directory);

} // namespace velbo
