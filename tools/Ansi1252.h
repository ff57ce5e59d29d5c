#pragma once
// Windows-1252 stands in for the ANSI code page of the question file, the
// record texts, the settings file and the generated files.
#include <QByteArray>
#include <QString>

namespace velbo {

// Text to Windows-1252, for text that fits the code page (see
// isAnsiRepresentable); a character the code page lacks becomes "?".
QByteArray toAnsi(QStringView text);

// Windows-1252 to text. Every byte maps: the five bytes the code page leaves
// undefined (81, 8D, 8F, 90, 9D) become the control characters of the same
// number, as Windows does.
QString fromAnsi(QByteArrayView bytes);

// Converts the leading characters that have a byte of their own in
// Windows-1252 into out, one byte each, and returns how many they are; out
// has room for text.size() bytes. text.size() means the whole text went in
// and toAnsi(text) would give the same bytes.
qsizetype toAnsiDirect(QStringView text, char *out);

// True when toAnsi(text) loses nothing.
bool isAnsiRepresentable(QStringView text);

// The Unicode code point of one Windows-1252 byte.
char16_t ansiToUnicode(unsigned char byte);

} // namespace velbo
