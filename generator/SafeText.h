#pragma once
// How typed texts go into the generated files.
#include "generator/OutputFile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace velbo {

// Text for the HTML of the quiz pages, pure ASCII: the seven German special
// letters as named entities ("&auml;", "&szlig;"), every other character
// above U+007F as a decimal character reference ("&#233;"), and "<?" as
// "&lt;?" so that no typed text opens PHP code. Other HTML, such as <b>,
// stays. While a FormulaScope is active (generator/QuizFormulas.h), each
// formula that can be read is its MathML.
QByteArray htmlText(QStringView text);

// Backslash, double quote and dollar sign escaped with a backslash, for a PHP
// double-quoted string.
QByteArray phpDoubleQuoted(QByteArrayView ascii);

// The two above, appended to a line (the writers of the large files).
void appendHtmlText(LineBuilder &out, QStringView text);
void appendPhpDoubleQuoted(LineBuilder &out, QByteArrayView ascii);

// A decimal number.
void appendNumber(LineBuilder &out, std::uint64_t value);
QByteArray numberText(std::uint64_t value);

} // namespace velbo
