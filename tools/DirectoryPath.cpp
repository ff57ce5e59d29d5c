/*
 * Appends the slash only where it is missing, so a second call changes nothing.
 */
#include "tools/DirectoryPath.h"

namespace velbo {

QString withTrailingDelimiter(const QString &directory)
{
    return directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
}

} // namespace velbo
