/*
 * Lays out the item analysis as plain text in columns. The lines with the test's figures come
 * first, and without questions they are the whole output. Otherwise all cells are built as
 * strings, header included, then the widths are measured over all rows, and only then are the
 * lines padded and joined. Numbers are formatted by the same functions as in the CSV.
 */
#include "results/ItemAnalysisText.h"

#include "results/ItemAnalysisCsv.h"
#include "results/ResultsStatistics.h"

#include <QStringList>
#include <algorithm>

namespace velbo {
namespace {

// Counts the ellipsis too: a text of 30 characters is cut to 23 plus "…".
constexpr int TextWidth = 24;

QString cut(const QString &text)
{
    // Line breaks and runs of spaces become single spaces, since a break inside a cell would tear
    // the table row apart.
    const QString flat = text.simplified();
    return flat.size() <= TextWidth ? flat : flat.left(TextWidth - 1) + QStringLiteral("…");
}

} // namespace

QString pupilsText(const TestFigures &test, int leftOut)
{
    QString text = QStringLiteral("Einsendungen: %1").arg(test.pupils);
    if (leftOut == 1)
        text += QStringLiteral(" (1 Testlauf nicht mitgezählt)");
    else if (leftOut > 1)
        text += QStringLiteral(" (%1 Testläufe nicht mitgezählt)").arg(leftOut);
    return text;
}

QString itemAnalysisText(const std::vector<ItemFigures> &items, const TestFigures &test, int leftOut)
{
    QString out = pupilsText(test, leftOut) + QLatin1Char('\n');
    out += QStringLiteral("Punkte: ") + pointsFiguresText(test) + QLatin1Char('\n');
    out += QStringLiteral("Cronbachs Alpha: ") + alphaText(test) + QLatin1Char('\n');
    // The figures above still appear when there are no questions to tabulate.
    if (items.empty())
        return out;

    int answers = 0;
    for (const ItemFigures &item : items)
        answers = std::max(answers, int(item.chosen.size()));
    std::vector<QStringList> rows;
    QStringList header{QStringLiteral("Frage"), QStringLiteral("Text"), QStringLiteral("Gezeigt"),
                       QStringLiteral("Leer"), QStringLiteral("Lösungsquote"), QStringLiteral("Trennschärfe")};
    for (int a = 1; a <= answers; ++a)
        header << answerLetter(a) + QLatin1Char(')');
    header << QStringLiteral("Hinweis");
    rows.push_back(header);
    for (const ItemFigures &item : items) {
        QStringList row{QString::number(item.question), cut(item.text), QString::number(item.shown),
                        QString::number(item.empty),
                        item.facility ? percentText(*item.facility) + QStringLiteral(" %") : QStringLiteral("–"),
                        item.discrimination ? germanNumber(*item.discrimination, 3) : QStringLiteral("–")};
        // Each row gets a cell for every answer column, blank where the question has fewer answers
        // or was never shown. A right answer carries its tick only beside a share.
        for (int a = 1; a <= answers; ++a) {
            QString share;
            if (a <= int(item.chosen.size()) && item.shown > 0) {
                share = percentText(item.share(a)) + QStringLiteral(" %");
                if (std::find(item.rightAnswers.begin(), item.rightAnswers.end(), a) != item.rightAnswers.end())
                    share += QStringLiteral(" ✓");
            }
            row << share;
        }
        row << hintsText(item.hints);
        rows.push_back(row);
    }
    // Sized by the header and indexed by the cells of every row, so a row must not have more cells
    // than the header.
    std::vector<int> widths(header.size(), 0);
    for (const QStringList &row : rows)
        for (int c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], int(row[c].size()));
    for (const QStringList &row : rows) {
        QStringList cells;
        for (int c = 0; c < row.size(); ++c) {
            // The last column is not padded, which spares the lines trailing spaces.
            const bool last = c == row.size() - 1;
            // Text and hint to the left, numbers to the right.
            cells << (c == 1 ? row[c].leftJustified(widths[c]) : last ? row[c] : row[c].rightJustified(widths[c]));
        }
        out += cells.join(QStringLiteral("  ")) + QLatin1Char('\n');
    }
    return out;
}

} // namespace velbo
