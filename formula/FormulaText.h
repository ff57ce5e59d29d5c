#pragma once
// Where a text holds formulas: LaTeX between "\(" and "\)" (in the line)
// or "\[" and "\]" (a line of its own).
#include <QStringView>

namespace velbo {

struct FormulaSpan {
    qsizetype begin = 0; // the opening backslash
    qsizetype end = 0;   // after the closing delimiter
    QStringView tex;     // between the delimiters
    bool display = false;
};

// Whether the text may hold a formula at all: a cheap test before the scan.
bool mayHoldFormula(QStringView text);

// The first formula at or after from, false when there is none. A backslash
// escapes the character after it, so "\\(" opens nothing; an opening
// delimiter without its closing one is text. Inside the formula a
// backslash pair is skipped ("\\" is a line break of LaTeX), so "\\)" does
// not close it. Tags of the HTML text ("<img alt='\(x\)'>") hold no formula.
bool nextFormula(QStringView text, qsizetype from, FormulaSpan &span);

} // namespace velbo
