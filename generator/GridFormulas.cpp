/*
 * Gathers the formulas of the title and of the grid rows into one list and hands it to the cache's
 * convertAll in a single call, so that progress and cancelling cover the whole quiz.
 */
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
    // Starts at 1: row 0 is skipped, its cells as well as its details.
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
    std::vector<FormulaCache::Formula> found;
    forEachText(quizTitle, grid, [&found](QStringView text) {
        FormulaSpan span;
        // Each search starts where the last formula ended, so a text with two formulas gives two
        // entries.
        for (qsizetype from = 0; nextFormula(text, from, span); from = span.end)
            found.push_back({span.tex.toString(), span.display});
    });
    if (found.empty())
        return;
    FormulaCache::Progress progress;
    progress.onProgress = [&control](qsizetype done, qsizetype total) { control.progress(done, total); };
    progress.stop = [&control] { return control.cancelled(); };
    formulas.convertAll(found, progress);
    // A cancel only makes convertAll stop; this turns it into GenerationCancelled, so that the
    // caller does not carry on.
    control.stopIfCancelled();
}

} // namespace velbo
