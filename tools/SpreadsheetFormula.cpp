#include "tools/SpreadsheetFormula.h"

#include <QChar>

namespace velbo {
namespace {

bool isFormulaCharacter(char32_t c)
{
    return c == U'=' || c == U'+' || c == U'-' || c == U'@' || c == U'\t' || c == U'\r';
}

// Blank or invisible: every Unicode space and line separator, control and
// format characters (zero-width space and joiners, direction marks, the
// byte-order mark, soft hyphen), and the letters and marks that show
// nothing.
bool isInvisible(char32_t c)
{
    if (QChar::isSpace(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
        return true;
    default:
        break;
    }
    return c == U'\u034F' || c == U'\u115F' || c == U'\u1160' || c == U'\u3164' || c == U'\uFFA0' ||
           c == U'\u2800';
}

} // namespace

bool mayStartFormula(QStringView cell)
{
    for (qsizetype i = 0; i < cell.size(); ++i) {
        char32_t c = cell[i].unicode();
        if (cell[i].isHighSurrogate() && i + 1 < cell.size() && cell[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(cell[i], cell[i + 1]);
            ++i;
        }
        if (isFormulaCharacter(c))
            return true;
        if (!isInvisible(c))
            return false;
    }
    return false;
}

} // namespace velbo
