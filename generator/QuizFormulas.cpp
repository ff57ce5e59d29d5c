#include "generator/QuizFormulas.h"

#include "formula/FormulaText.h"

#include <QLocale>

namespace velbo {
namespace {

thread_local FormulaCache *activeFormulas = nullptr;

constexpr qsizetype NamedProblems = 20;
constexpr qsizetype ShownFormula = 80;

QString shownFormula(QStringView tex)
{
    if (tex.size() <= ShownFormula)
        return tex.toString();
    return tex.left(ShownFormula - 1).toString() + QStringLiteral("…");
}

struct ProblemList {
    QStringList lines;
    qsizetype unnamed = 0;
    bool timedOut = false;

    // Checks the formulas of one text; where: "Frage 3", "Titel", ...
    void check(const QString &where, QStringView text, FormulaCache &formulas)
    {
        if (timedOut || !mayHoldFormula(text))
            return;
        FormulaSpan span;
        for (qsizetype from = 0; !timedOut && nextFormula(text, from, span); from = span.end) {
            const FormulaResult &result = formulas.render(span.tex, span.display);
            if (result.ok())
                continue;
            if (lines.size() < NamedProblems)
                lines << QStringLiteral("%1: die Formel „%2“ lässt sich nicht lesen: %3.")
                             .arg(where, shownFormula(span.tex), result.problem);
            else
                ++unnamed;
            // One formula that runs too long is enough to stop: the next
            // ones may do the same.
            timedOut = result.timedOut;
        }
    }
};

} // namespace

FormulaScope::FormulaScope(FormulaCache &formulas) : m_previous(activeFormulas)
{
    activeFormulas = &formulas;
}

FormulaScope::~FormulaScope()
{
    activeFormulas = m_previous;
}

FormulaCache *FormulaScope::active()
{
    return activeFormulas;
}

QStringList formulaProblems(const QString &Title, const QuestionArr &Questions_Rec, FormulaCache &formulas,
                            const std::vector<int> &rowNumbers)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    ProblemList problems;
    problems.check(QStringLiteral("Titel"), Title, formulas);
    for (std::size_t i = 0; i < Questions_Rec.size() && !problems.timedOut; ++i) {
        const QuestionRec &rec = Questions_Rec[i];
        const QString question = QStringLiteral("Frage %1").arg(
            german.toString(qulonglong(i < rowNumbers.size() ? std::size_t(rowNumbers[i]) : i + 1)));
        problems.check(question, rec.Header.text(), formulas);
        for (std::size_t k = 0; k < rec.questions.size(); ++k) {
            // The letter as the quiz shows it: a) to z), then what follows.
            const char32_t letter = char32_t(U'a' + k);
            problems.check(QStringLiteral("%1, Antwort %2)").arg(question, QString::fromUcs4(&letter, 1)),
                           rec.questions[k].text(), formulas);
        }
    }
    if (problems.unnamed > 0)
        problems.lines << QStringLiteral("… und %1 weitere.").arg(german.toString(qlonglong(problems.unnamed)));
    return problems.lines;
}

QString formulaFailureMessage(const QStringList &problems)
{
    const QString head = problems.size() == 1
                             ? QStringLiteral("Das Quiz wurde nicht erstellt: Eine Formel lässt sich nicht lesen.")
                             : QStringLiteral("Das Quiz wurde nicht erstellt: Formeln lassen sich nicht lesen.");
    return head + QStringLiteral("\n\n") + problems.join(QLatin1Char('\n'));
}

} // namespace velbo
