/*
 * Turns KaTeX's English error text into a German clause. formulaParseProblem strips the frame
 * around the message, then tries anchored patterns in turn and puts the captured tokens into
 * German wording; the first that fits returns. When none fits, the position is named, and without
 * a position a general clause remains. The other functions word the problems that have no KaTeX
 * message.
 */
#include "formula/FormulaProblems.h"

#include <QLocale>
#include <QRegularExpression>

namespace velbo {
namespace {

QString quoted(const QString &s)
{
    return QStringLiteral("„") + s + QStringLiteral("“");
}

// KaTeX's token for the end of the formula.
QString token(const QString &s)
{
    return s == u"EOF" ? QStringLiteral("das Ende der Formel") : quoted(s);
}

} // namespace

QString formulaParseProblem(const QString &errorName, const QString &katexMessage, int position)
{
    // The name alone decides here: this error is the JavaScript engine's own, so its message has
    // none of the KaTeX forms below.
    if (errorName == u"RangeError")
        return QStringLiteral("sie ist zu tief verschachtelt (ruft sich ein Befehl selbst auf?)");
    QString raw = katexMessage;
    raw.remove(QRegularExpression(QStringLiteral("^KaTeX parse error: ")));
    // The tail quotes part of the formula, which may hold line breaks, so the dot has to match
    // those too. If the tail stayed, the patterns ending in "$" would not fit: "Expected '}', got
    // 'EOF' at end of input: \frac{1}{" has to become "Expected '}', got 'EOF'".
    raw.remove(QRegularExpression(QStringLiteral(" at (end of input|position \\d+): .*$"),
                                  QRegularExpression::DotMatchesEverythingOption));
    QRegularExpressionMatch m;
    if ((m = QRegularExpression(QStringLiteral("^Unexpected end of input in a macro argument, expected '(.*)'$"))
                 .match(raw))
            .hasMatch())
        return QStringLiteral("es fehlt %1 vor dem Ende der Formel").arg(quoted(m.captured(1)));
    if ((m = QRegularExpression(QStringLiteral("^Expected '(.*)', got '(.*)'$")).match(raw)).hasMatch()) {
        // The parser was ready for the end but met another token: "x}" gives "Expected 'EOF', got
        // '}'", so the brace is one too many.
        if (m.captured(1) == u"EOF")
            return QStringLiteral("%1 ist zu viel").arg(quoted(m.captured(2)));
        if (m.captured(2) == u"EOF")
            return QStringLiteral("es fehlt %1 vor dem Ende der Formel").arg(quoted(m.captured(1)));
        return QStringLiteral("erwartet wird %1, da steht aber %2").arg(token(m.captured(1)), token(m.captured(2)));
    }
    if ((m = QRegularExpression(QStringLiteral("^Undefined control sequence: (.*)$")).match(raw)).hasMatch())
        return QStringLiteral("den Befehl %1 gibt es nicht").arg(quoted(m.captured(1)));
    if ((m = QRegularExpression(QStringLiteral("^\\\\(?:re)?newcommand\\{(.*)\\} attempting to redefine")).match(raw))
            .hasMatch())
        return QStringLiteral("den Befehl %1 gibt es schon (\\renewcommand ersetzt ihn)").arg(quoted(m.captured(1)));
    // Both texts go into one call of arg, which fills the markers in a single pass; with chained
    // calls a "%2" inside the first captured text would be taken for a marker.
    if ((m = QRegularExpression(QStringLiteral("^Mismatch: (.*) matched by (.*)$")).match(raw)).hasMatch())
        return QStringLiteral("%1 endet mit %2").arg(quoted(m.captured(1)), quoted(m.captured(2)));
    if (raw.startsWith(u"Too many expansions"))
        return QStringLiteral("zu viele Ersetzungen (ruft sich ein Befehl selbst auf?)");
    if (raw == u"Double superscript")
        return QStringLiteral("zwei Hochstellungen „^“ hintereinander");
    if (raw == u"Double subscript")
        return QStringLiteral("zwei Tiefstellungen „_“ hintereinander");
    // KaTeX names the mode in which the function failed, so the German text names the other one:
    // "math" becomes "nur im Text".
    if ((m = QRegularExpression(QStringLiteral("^Can't use function '(.*)' in (math|text) mode$")).match(raw))
            .hasMatch())
        return QStringLiteral("%1 geht hier nicht (%2)")
            .arg(quoted(m.captured(1)), m.captured(2) == u"math" ? QStringLiteral("nur im Text")
                                                                  : QStringLiteral("nur in der Formel"));
    if ((m = QRegularExpression(QStringLiteral("^Expected group after '(.*)'$")).match(raw)).hasMatch())
        return QStringLiteral("nach %1 fehlt etwas").arg(quoted(m.captured(1)));
    if (position >= 0)
        return QStringLiteral("Fehler bei Zeichen %1").arg(position + 1);
    return QStringLiteral("sie ist kein gültiges LaTeX");
}

QString formulaTooLongProblem(qsizetype maxLength)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    return QStringLiteral("sie ist länger als %1 Zeichen").arg(german.toString(qlonglong(maxLength)));
}

QString formulaTimeProblem(qint64 milliseconds)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // Three significant digits without trailing zeros: 5000 gives "5", 2500 gives "2,5".
    const double seconds = double(milliseconds) / 1000.0;
    return QStringLiteral("sie braucht zu lange (mehr als %1 Sekunden)")
        .arg(german.toString(seconds, 'g', 3));
}

QString formulaEngineProblem()
{
    return QStringLiteral("der Formelsatz (KaTeX) ließ sich nicht starten");
}

} // namespace velbo
