#include "tools/CsvCell.h"

#include "tools/SpreadsheetFormula.h"

namespace velbo {

bool hasGuardApostrophe(QStringView cell)
{
    return cell.size() >= 2 && cell[0] == QLatin1Char('\'') &&
           (mayStartFormula(cell.mid(1)) || cell[1] == QLatin1Char('\''));
}

QString csvCell(QString text)
{
    // A cell a spreadsheet would run as a formula gets an apostrophe, as
    // would one the reader would take it off.
    if (mayStartFormula(text) || hasGuardApostrophe(text))
        text.prepend(QLatin1Char('\''));
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('\t')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace velbo
