#include "generator/GridFormulas.h"

#include "formula/FormulaCache.h"
#include "formula/FormulaText.h"
#include "questions/QuestionDetails.h"

namespace velbo {
namespace {

// Calls visit(text) for each text of the quiz that may hold a formula.
template <typename Visit>
void forEachText(const QString &quizTitle, const CellTable &grid, Visit visit)
{
    const auto offer = [&visit](const QString &text) {
        if (mayHoldFormula(text))
            visit(text);
    };
    offer(quizTitle);
    for (int row = 1; row < grid.rowCount(); ++row) {
        for (int col = 0; col < grid.columnCount(); ++col)
            offer(grid.cellText(col, row));
        const QuestionDetails &details = grid.rowDetails(row);
        for (const QString &feedback : details.feedback)
            offer(feedback);
        offer(details.explanation);
    }
}

} // namespace

void convertGridFormulas(const QString &quizTitle, const CellTable &grid, FormulaCache &formulas,
                         const GenerationControl &control)
{
    qsizetype total = 0;
    forEachText(quizTitle, grid, [&total](QStringView text) {
        FormulaSpan span;
        for (qsizetype from = 0; nextFormula(text, from, span); from = span.end)
            ++total;
    });
    if (total == 0)
        return;
    control.progress(0, total);
    qsizetype done = 0;
    bool readable = true;
    forEachText(quizTitle, grid, [&](QStringView text) {
        FormulaSpan span;
        for (qsizetype from = 0; readable && nextFormula(text, from, span); from = span.end) {
            control.stopIfCancelled();
            readable = formulas.render(span.tex, span.display).ok();
            control.progress(++done, total);
        }
    });
    control.stopIfCancelled();
}

} // namespace velbo
