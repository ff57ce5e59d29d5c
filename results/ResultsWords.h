#pragma once
// Counts in the words of the results' messages, singular and plural right.
#include <QString>

namespace velbo {

// "1 Einsendung", "3 Einsendungen".
inline QString submissionCount(qint64 count)
{
    return count == 1 ? QStringLiteral("1 Einsendung") : QStringLiteral("%1 Einsendungen").arg(count);
}

} // namespace velbo
