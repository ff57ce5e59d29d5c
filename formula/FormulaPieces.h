#pragma once
// The formulas of exported texts as MathML, for formats that carry it
// (QTI): a text split into its HTML and its formulas.
#include "exchange/QtiText.h"
#include "formula/FormulaCache.h"

namespace velbo {

// The text in pieces: HTML, and each formula that can be read as MathML
// (in the MathML namespace); one that cannot stays as typed.
std::vector<TextPiece> formulaPieces(const QString &text, FormulaCache &formulas);

// formulaPieces with these formulas, for the exports; the cache must
// outlive the export.
FormulaPieces formulaPiecesWith(FormulaCache &formulas);

} // namespace velbo
