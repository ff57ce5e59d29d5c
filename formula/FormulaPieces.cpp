/*
 * Cuts a text at its formulas for the exports: HTML gathers in one string, and each formula that
 * renders ends that string as one piece and follows as a piece of its own.
 */
#include "formula/FormulaPieces.h"

#include "formula/FormulaText.h"

#include <utility>

namespace velbo {

std::vector<TextPiece> formulaPieces(const QString &text, FormulaCache &formulas)
{
    std::vector<TextPiece> pieces;
    if (!mayHoldFormula(text))
        return {{text, false}};
    FormulaSpan span;
    qsizetype from = 0;
    QString html;
    while (nextFormula(text, from, span)) {
        html += QStringView(text).mid(from, span.begin - from);
        const FormulaResult &result = formulas.render(span.tex, span.display);
        if (result.ok()) {
            // The HTML piece goes in even when it is empty, so "\(x\)" gives three pieces: empty
            // HTML, the formula, empty HTML.
            pieces.push_back({std::exchange(html, QString()), false});
            pieces.push_back({result.mathml, true});
        } else {
            html += QStringView(text).mid(span.begin, span.end - span.begin);
        }
        from = span.end;
    }
    html += QStringView(text).mid(from);
    pieces.push_back({html, false});
    return pieces;
}

FormulaPieces formulaPiecesWith(FormulaCache &formulas)
{
    return [&formulas](const QString &text) { return formulaPieces(text, formulas); };
}

} // namespace velbo
