#pragma once
// One cell of a CSV file for spreadsheets, written and read back: the
// apostrophe that keeps a spreadsheet from running a text as a formula.
#include <QString>
#include <QStringView>

namespace velbo {

// One cell of plain text as written: behind an apostrophe when a
// spreadsheet would read it as a formula, in quotes when it holds a
// separator, a quote or a line break.
QString csvCell(QString text);

// Whether a reader takes a leading apostrophe off the cell: before a
// formula character or before another apostrophe.
bool hasGuardApostrophe(QStringView cell);

} // namespace velbo
