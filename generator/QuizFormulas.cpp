/*
 * Keeps track of the formula cache a thread is using and checks a quiz's formulas before the run
 * writes anything. A FormulaScope puts its cache into a thread-local pointer and restores the
 * former one when it ends. The check passes title, questions, answers, feedback and explanations
 * through a single ProblemList, which collects the messages, counts those beyond the limit and
 * decides when to give up. An empty list means that no problem was found.
 */
#include "generator/QuizFormulas.h"

#include "formula/FormulaText.h"

#include <QElapsedTimer>
#include <QLocale>

namespace velbo {
namespace {

// Does not own the cache, which must outlive its scope. Other threads do not see it and need a
// scope of their own.
thread_local FormulaCache *activeFormulas = nullptr;

constexpr qsizetype NamedProblems = 20;
constexpr qsizetype ShownFormula = 80;

QString shownFormula(QStringView tex)
{
    // Never longer than 80 characters: a longer formula keeps its first 79 and gets the ellipsis
    // as the 80th.
    if (tex.size() <= ShownFormula)
        return tex.toString();
    return tex.left(ShownFormula - 1).toString() + QStringLiteral("…");
}

// The state of one whole check, shared by all its texts. budget must be set and clock started
// before the first call of check.
struct ProblemList {
    QStringList lines;
    qsizetype unnamed = 0;
    bool stopped = false;
    QElapsedTimer clock;
    std::chrono::milliseconds budget{0};

    // Checks the formulas of one text; where: "Frage 3", "Titel", ...
    void check(const QString &where, QStringView text, FormulaCache &formulas)
    {
        if (stopped || !mayHoldFormula(text))
            return;
        FormulaSpan span;
        for (qsizetype from = 0; !stopped && nextFormula(text, from, span); from = span.end) {
            // A readable formula skips the time test at the end of the loop, so a quiz without
            // problems is checked to its end, however long that takes.
            const FormulaResult &result = formulas.render(span.tex, span.display);
            if (result.ok())
                continue;
            // All three values go into one call of arg, which does not look for placeholders in
            // the inserted text: a "%1" inside a formula stays as typed.
            if (lines.size() < NamedProblems)
                lines << QStringLiteral("%1: die Formel „%2“ lässt sich nicht lesen: %3.")
                             .arg(where, shownFormula(span.tex), result.problem);
            else
                ++unnamed;
            // The run fails anyway: once a formula has run too long, or the
            // check has taken the time of one formula, the rest is not
            // worth the wait (a file full of slow formulas).
            stopped = result.timedOut || clock.elapsed() > budget.count();
        }
    }
};

} // namespace

// The former pointer is saved before the body overwrites it, which is what lets scopes nest.
FormulaScope::FormulaScope(FormulaCache &formulas) : m_previous(activeFormulas)
{
    activeFormulas = &formulas;
}

// Scopes must end in the reverse order of their creation, as local variables do; otherwise a
// pointer to an ended scope's cache could come back.
FormulaScope::~FormulaScope()
{
    activeFormulas = m_previous;
}

FormulaCache *FormulaScope::active()
{
    return activeFormulas;
}

QStringList formulaProblems(const QString &quizTitle, const QuestionRecords &questionRecords, FormulaCache &formulas,
                            const std::vector<int> &rowNumbers)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The clock runs from here over all texts and is not started again for each question or
    // problem.
    ProblemList problems;
    problems.budget = formulas.limits().timeLimit;
    problems.clock.start();
    problems.check(QStringLiteral("Titel"), quizTitle, formulas);
    for (std::size_t i = 0; i < questionRecords.size() && !problems.stopped; ++i) {
        const QuestionRec &rec = questionRecords[i];
        // With rowNumbers {2, 5} the second record is "Frage 5"; a third has no entry and is
        // "Frage 3". The German locale writes 1234 as "1.234".
        const QString question = QStringLiteral("Frage %1").arg(
            german.toString(qulonglong(i < rowNumbers.size() ? std::size_t(rowNumbers[i]) : i + 1)));
        problems.check(question, rec.question.text(), formulas);
        for (std::size_t k = 0; k < rec.answers.size(); ++k) {
            // The letter as the quiz shows it: a) to z), then what follows.
            const char32_t letter = char32_t(U'a' + k);
            problems.check(QStringLiteral("%1, Antwort %2)").arg(question, QString::fromUcs4(&letter, 1)),
                           rec.answers[k].text(), formulas);
        }
        if (rec.details.isEmpty())
            continue;
        const QuestionDetails &details = rec.details.get();
        // Feedback beyond the last answer belongs to no answer and is left out.
        for (std::size_t k = 0; k < details.feedback.size() && k < rec.answers.size(); ++k) {
            const char32_t letter = char32_t(U'a' + k);
            problems.check(QStringLiteral("%1, Rückmeldung zu Antwort %2)").arg(question, QString::fromUcs4(&letter, 1)),
                           details.feedback[k], formulas);
        }
        problems.check(QStringLiteral("%1, Erklärung").arg(question), details.explanation, formulas);
    }
    // Counts only what was found before a stop; the line after it then says that the rest is
    // unknown.
    if (problems.unnamed > 0)
        problems.lines << QStringLiteral("… und %1 weitere.").arg(german.toString(qlonglong(problems.unnamed)));
    if (problems.stopped)
        problems.lines << QStringLiteral("Die übrigen Formeln wurden nicht mehr geprüft.");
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
