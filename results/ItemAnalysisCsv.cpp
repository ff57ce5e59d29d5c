/*
 * Turns the figures of the item analysis into the bytes of a CSV file. It first finds the largest
 * number of answers of any question, which fixes the columns, then writes a header, a row per
 * question and a closing row for Cronbachs Alpha. Rows are joined without further quoting, so a
 * cell of free text has to pass through csvCell before it reaches appendRow.
 */
#include "results/ItemAnalysisCsv.h"

#include "tools/CsvCell.h"
#include "results/ResultsStatistics.h"
#include "results/ResultsWords.h"

#include <QStringList>
#include <algorithm>

namespace velbo {
namespace {

// Cells of text go through csvCell; numbers are the program's own and are
// written as they are (a negative one must stay a number).
void appendRow(QByteArray &out, const QStringList &cells)
{
    // The decimal comma needs no quoting because the separator is a semicolon.
    out += cells.join(QLatin1Char(';')).toUtf8();
    out += "\r\n";
}

} // namespace

// 2 of 3 pupils give "66,7"; the percent sign is left to the caller, as the terminal table adds
// one and the CSV does not.
QString percentText(double share)
{
    return germanNumber(100 * share, 1);
}

QByteArray writeItemAnalysisCsv(const std::vector<ItemFigures> &items, const TestFigures &test)
{
    int answers = 0;
    for (const ItemFigures &item : items)
        answers = std::max(answers, int(item.chosen.size()));
    QByteArray out("\xEF\xBB\xBF");
    QStringList header{QStringLiteral("Frage"), QStringLiteral("Text"), QStringLiteral("Gezeigt"),
                       QStringLiteral("Leer"), QStringLiteral("Lösungsquote"), QStringLiteral("Trennschärfe")};
    for (int a = 1; a <= answers; ++a)
        header << csvCell(QStringLiteral("Anteil %1)").arg(answerLetter(a)));
    header << QStringLiteral("Hinweis");
    appendRow(out, header);
    for (const ItemFigures &item : items) {
        QStringList row{QString::number(item.question), csvCell(item.text), QString::number(item.shown),
                        QString::number(item.empty), item.facility ? percentText(*item.facility) : QString(),
                        item.discrimination ? germanNumber(*item.discrimination, 3) : QString()};
        // A question with 3 answers in a quiz with up to 4 gets an empty fourth cell, which keeps
        // the hint in its column.
        for (int a = 1; a <= answers; ++a)
            row << (a <= int(item.chosen.size()) && item.shown > 0 ? percentText(item.share(a)) : QString());
        row << csvCell(hintsText(item.hints));
        appendRow(out, row);
    }
    // Only the wording for a missing alpha goes through csvCell; a number stays bare.
    const QString value = test.alpha ? germanNumber(*test.alpha, 3)
                          : test.alphaState == TestFigures::Alpha::TooFewPupils
                              ? QStringLiteral("zu wenige Einsendungen")
                              : csvCell(alphaText(test));
    appendRow(out, {QStringLiteral("Cronbachs Alpha"), value,
                    csvCell(QStringLiteral("%1 mit allen Fragen").arg(submissionCount(test.alphaPupils)))});
    return out;
}

} // namespace velbo
