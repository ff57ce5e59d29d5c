#pragma once
// Formulas in the texts of a quiz: written as MathML while a run's scope is
// active, and checked before anything is written.
#include "formula/FormulaCache.h"
#include "questions/QuestionRec.h"

#include <QStringList>

namespace velbo {

// While it lives, the texts the writers put into the quiz (htmlText and
// appendHtmlText) show their formulas as MathML from these formulas;
// without a scope a formula stays as it was typed.
class FormulaScope {
public:
    explicit FormulaScope(FormulaCache &formulas);
    ~FormulaScope();
    FormulaScope(const FormulaScope &) = delete;
    FormulaScope &operator=(const FormulaScope &) = delete;

    // The formulas of the innermost scope of this thread, or null.
    static FormulaCache *active();

private:
    FormulaCache *m_previous;
};

// Every formula of the title and the questions (their answers, feedback and
// explanations) that cannot be read, one
// line each, naming its question: „Frage 3: die Formel „\frac{1}{“ lässt
// sich nicht lesen: es fehlt „}“ vor dem Ende der Formel.“ The first 20,
// then how many more. Stops after a formula that took too long, or once
// the check after a problem has taken longer than one formula may (then a
// last line says that the rest was not checked). A question
// is named by the number of its row in the grid (rowNumbers[i] for record
// i; the record's own number where none is given).
QStringList formulaProblems(const QString &quizTitle, const QuestionRecords &questionRecords, FormulaCache &formulas,
                            const std::vector<int> &rowNumbers = {});

// The message of a run stopped by them: nothing was written.
QString formulaFailureMessage(const QStringList &problems);

} // namespace velbo
