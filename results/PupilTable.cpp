/*
 * Builds the rows of the pupil table from the submissions and words their marks. Each submission
 * is first copied into a row, its answers graded into marks by their points. The rows are then
 * ordered through a list of indices and moved into their final order at the end.
 */
#include "results/PupilTable.h"

#include <QCollator>
#include <algorithm>
#include <tuple>

namespace velbo {
namespace {

// Points are fractions in floating point, so both ends get a tolerance: 0.9999999999 still counts
// as right, 0.5 as partly right.
constexpr double FullPoint = 1 - 1e-9;
constexpr double NoPoint = 1e-9;

AnswerMark markOf(const AnsweredQuestion &a)
{
    // Comes before the points are looked at, so a question without a choice is empty whatever its
    // points.
    if (a.chosen.isEmpty())
        return AnswerMark::Empty;
    if (a.points >= FullPoint)
        return AnswerMark::Right;
    return a.points > NoPoint ? AnswerMark::Partly : AnswerMark::Wrong;
}

} // namespace

std::vector<PupilRow> pupilRows(const Results &results, const QSet<QString> &testRuns)
{
    std::vector<PupilRow> rows;
    rows.reserve(results.submissions.size());
    for (const Submission &s : results.submissions) {
        PupilRow &row = rows.emplace_back();
        row.id = s.id;
        row.pseudonym = s.pseudonym;
        row.time = s.time;
        row.points = s.points;
        row.maxPoints = s.maxPoints;
        row.testRun = testRuns.contains(s.id);
        // Questions missing from the submission keep NotShown. A negative count is raised to 0, as
        // it would turn into a huge size.
        row.marks.assign(std::max(results.questionCount, 0), AnswerMark::NotShown);
        // Questions count from 1 and the index is not checked, so a.question must lie between 1
        // and questionCount.
        for (const AnsweredQuestion &a : s.answers)
            row.marks[a.question - 1] = markOf(a);
    }
    // By pseudonym as a German reader orders names ("Kind2" before
    // "Kind10"), each name's key made once.
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    // Indices are sorted instead of rows, so that keys[i] goes on belonging to rows[i] during the
    // sort.
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        keys.push_back(collator.sortKey(rows[i].pseudonym));
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byName = keys[a].compare(keys[b]);
        if (byName != 0)
            return byName < 0;
        // Names that differ only in case compare equal and fall through to here; the time is
        // compared as text.
        return std::tie(rows[a].time, rows[a].id) < std::tie(rows[b].time, rows[b].id);
    });
    std::vector<PupilRow> sorted;
    sorted.reserve(rows.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(rows[i]));
    return sorted;
}

QString markText(AnswerMark mark)
{
    switch (mark) {
    case AnswerMark::NotShown:
        return QStringLiteral("nicht gezeigt");
    case AnswerMark::Empty:
        return QStringLiteral("leer");
    case AnswerMark::Wrong:
        return QStringLiteral("falsch");
    case AnswerMark::Partly:
        return QStringLiteral("teilweise");
    case AnswerMark::Right:
        return QStringLiteral("richtig");
    }
    return {};
}

QString markSymbol(AnswerMark mark)
{
    switch (mark) {
    case AnswerMark::NotShown:
        return {};
    case AnswerMark::Empty:
        return QStringLiteral("–");
    case AnswerMark::Wrong:
        return QStringLiteral("✗");
    case AnswerMark::Partly:
        return QStringLiteral("½");
    case AnswerMark::Right:
        return QStringLiteral("✓");
    }
    return {};
}

} // namespace velbo
