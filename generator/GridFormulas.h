#pragma once
// The formulas of the grid, converted ahead of a run while nothing has been
// written yet: the slow part of a quiz with many formulas, with its
// progress and the chance to cancel it.
#include "generator/GenerationControl.h"
#include "questions/CellTable.h"

#include <QString>

namespace velbo {

class FormulaCache;

// Converts every formula of the title, the cells and the rows' feedback and
// explanations, each once, on several engines at once when there are many
// (FormulaCache::convertAll), reporting the progress to control; stops at
// the first formula that cannot be read (the run's check names it then).
// Throws GenerationCancelled when control is cancelled.
void convertGridFormulas(const QString &quizTitle, const CellTable &grid, FormulaCache &formulas,
                         const GenerationControl &control);

} // namespace velbo
