#pragma once
// Scrambling of the FTP password in the settings file.
#include <QString>
#include <cstdint>

namespace velbo {

// The key of the settings file (a build setting).
inline constexpr std::uint16_t SettingsScrambleKey = VELBO_SCRAMBLE_KEY;

// The text's UTF-8 bytes, scrambled, as upper-case hexadecimal digits.
QString scramble(const QString &text, std::uint16_t key);

// The plain text, or an empty text when the input is not well formed.
QString unscramble(const QString &scrambled, std::uint16_t key);

} // namespace velbo
