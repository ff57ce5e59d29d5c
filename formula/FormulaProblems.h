#pragma once
// Why a formula cannot be read, in German, from KaTeX's English message.
#include <QString>

namespace velbo {

// The reason for a message of KaTeX's ParseError ("KaTeX parse error:
// Expected '}', got 'EOF' at end of input: \frac{1}{" -> "es fehlt „}“ vor
// dem Ende der Formel"); the position (from 0, -1 when unknown) names
// the place where no known message fits. errorName: the JavaScript error's
// name ("ParseError", "RangeError" when KaTeX ran out of stack).
QString formulaParseProblem(const QString &errorName, const QString &katexMessage, int position);

QString formulaTooLongProblem(qsizetype maxLength);
QString formulaTimeProblem(qint64 milliseconds);
QString formulaEngineProblem();

} // namespace velbo
