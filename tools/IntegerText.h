#pragma once
// Integers as the program reads them from its files: optional leading
// spaces, an optional sign, then decimal digits or hexadecimal digits after
// "$", "x" or "0x" (either case), and nothing after them.
#include <QStringView>
#include <optional>

namespace velbo {

// Within the signed 32-bit range; a hexadecimal number may use all 32 bits
// (FFFFFFFF reads as -1).
std::optional<qint32> parseInt32(QStringView text);

// The same in 64 bits.
std::optional<qint64> parseInt64(QStringView text);

} // namespace velbo
