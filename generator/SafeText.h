#pragma once
// How typed texts go into the generated files.
#include <QByteArray>
#include <QString>

namespace velbo {

// Text for the HTML of the quiz pages, pure ASCII: the umlaut entities of
// UmlautsToHTML, every other character above U+007F as a decimal character
// reference ("&#233;"), and "<?" as "&lt;?" so that no typed text opens PHP
// code. Other HTML, such as <b>, stays.
QByteArray htmlText(const QString &text);

// The same for a record text (Windows-1252 bytes).
QByteArray htmlText(QByteArrayView ansiBytes);

// Backslash, double quote and dollar sign escaped with a backslash, for a PHP
// double-quoted string.
QByteArray phpDoubleQuoted(QByteArrayView ascii);

} // namespace velbo
