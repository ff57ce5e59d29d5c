/*
 * Builds the whole table in memory and returns its bytes. The size is checked before anything is
 * allocated; then the header and the submissions are made as lists of strings. appendRow alone
 * turns such a list into bytes, so escaping, separator and line end are the same in every row.
 */
#include "results/ResultsCsv.h"

#include "results/ResultsStatistics.h"
#include "tools/CsvCell.h"
#include "tools/Error.h"

#include <QStringList>
#include <algorithm>
#include <tuple>

namespace velbo {
namespace {

QString germanDecimal(double value)
{
    return resultsDecimal(value).replace(QLatin1Char('.'), QLatin1Char(','));
}

void appendRow(QByteArray &out, const QStringList &cells)
{
    QStringList written;
    written.reserve(cells.size());
    // Cells are escaped before they are joined, so csvCell does not see the separators between
    // them.
    for (const QString &cell : cells)
        written << csvCell(cell);
    out += written.join(QLatin1Char(';')).toUtf8();
    out += "\r\n";
}

} // namespace

QByteArray writeResultsCsv(const Results &results)
{
    // Counted in 64 bits and with the header row: 100 questions make 105 columns, so 95,237
    // submissions just fit (9,999,990 cells).
    const qint64 columns = 5 + qint64(results.questionCount);
    if (columns * (qint64(results.submissions.size()) + 1) > MaxResultsCsvCells)
        throw Failure(QStringLiteral("Die Ergebnisse sind für eine Tabelle zu groß (%1 Einsendungen zu %2 Fragen).")
                          .arg(results.submissions.size())
                          .arg(results.questionCount));
    QByteArray out("\xEF\xBB\xBF");
    QStringList header{QStringLiteral("Einsendung"), QStringLiteral("Zeit"), QStringLiteral("Kürzel"),
                       QStringLiteral("Punkte"), QStringLiteral("von")};
    for (int q = 1; q <= results.questionCount; ++q)
        header << QStringLiteral("Frage %1").arg(q);
    appendRow(out, header);
    // By time, then id: the order in which the class sent them, whatever
    // order the list has.
    std::vector<const Submission *> ordered;
    // Pointers are sorted instead of submissions: the caller's list keeps its order and no answers
    // are copied.
    ordered.reserve(results.submissions.size());
    for (const Submission &s : results.submissions)
        ordered.push_back(&s);
    // Times of the form "YYYY-MM-DD HH:MM" compare as text in the order of the calendar.
    std::sort(ordered.begin(), ordered.end(), [](const Submission *a, const Submission *b) {
        return std::tie(a->time, a->id) < std::tie(b->time, b->id);
    });
    for (const Submission *sent : ordered) {
        const Submission &s = *sent;
        QStringList row{s.id, s.time, s.pseudonym, germanDecimal(s.points), germanDecimal(s.maxPoints)};
        for (int q = 0; q < results.questionCount; ++q)
            row << QString();
        for (const AnsweredQuestion &a : s.answers) {
            QStringList letters;
            for (const int answer : a.chosen)
                letters << answerLetter(answer);
            // Five fixed cells come first, so question 1 lands at index 5. The number must lie
            // between 1 and questionCount, which readResults checks, or the index leaves the row.
            row[5 + a.question - 1] = letters.join(QStringLiteral(", "));
        }
        appendRow(out, row);
    }
    return out;
}

} // namespace velbo
