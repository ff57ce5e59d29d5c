/*
 * Runs the item analysis on both result sets with the same question keys, joins the two lists by
 * position and prints the joined list as aligned plain text. compareFacility does the joining and
 * comparisonText the printing, so the rows of the first are the input of the second. Nothing is
 * kept between calls. A facility missing in one run stays an empty optional on the way and ends as
 * a dash in the table.
 */
#include "results/ResultsComparison.h"

#include "results/ItemAnalysisCsv.h"

#include <QStringList>
#include <algorithm>

namespace velbo {
namespace {

// The ellipsis counts too: a text of 30 characters is cut to 23 plus "…".
constexpr int TextWidth = 24;

QString facilityCell(const std::optional<double> &facility, int shown)
{
    return facility ? QStringLiteral("%1 % (%2)").arg(percentText(*facility)).arg(shown) : QStringLiteral("–");
}

} // namespace

std::vector<FacilityPair> compareFacility(const Results &first, const Results &second,
                                          const std::vector<QuestionKey> &keys)
{
    const std::vector<ItemFigures> a = itemAnalysis(first, keys);
    const std::vector<ItemFigures> b = itemAnalysis(second, keys);
    // The longer list sets the number of rows: with 10 and 12 questions, rows 11 and 12 hold
    // figures of the second run only.
    std::vector<FacilityPair> pairs(std::max(a.size(), b.size()));
    for (std::size_t q = 0; q < pairs.size(); ++q) {
        FacilityPair &pair = pairs[q];
        pair.question = int(q) + 1;
        if (q < a.size()) {
            pair.text = a[q].text;
            pair.shownFirst = a[q].shown;
            pair.first = a[q].facility;
        }
        if (q < b.size()) {
            if (pair.text.isEmpty())
                pair.text = b[q].text;
            pair.shownSecond = b[q].shown;
            pair.second = b[q].facility;
        }
    }
    return pairs;
}

QString comparisonText(const std::vector<FacilityPair> &pairs, const QString &firstName, const QString &secondName)
{
    std::vector<QStringList> rows{{QStringLiteral("Frage"), QStringLiteral("Text"), firstName, secondName,
                                   QStringLiteral("Differenz")}};
    for (const FacilityPair &pair : pairs) {
        // A line break inside a question would tear its table row apart; simplified() turns it
        // into a space.
        const QString flat = pair.text.simplified();
        // The difference needs both facilities: 0.5 and 0.75 give "+" and the text for 0.25. Equal
        // values get a "+" as well.
        rows.push_back({QString::number(pair.question),
                        flat.size() <= TextWidth ? flat : flat.left(TextWidth - 1) + QStringLiteral("…"),
                        facilityCell(pair.first, pair.shownFirst), facilityCell(pair.second, pair.shownSecond),
                        pair.first && pair.second
                            ? QStringLiteral("%1%2").arg(*pair.second >= *pair.first ? QStringLiteral("+")
                                                                                     : QString(),
                                                         percentText(*pair.second - *pair.first))
                            : QStringLiteral("–")});
    }
    // One entry per column; the header and the question rows have five cells each.
    std::vector<int> widths(5, 0);
    for (const QStringList &row : rows)
        for (int c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], int(row[c].size()));
    QString out = QStringLiteral("Lösungsquote (gezeigt) je Frage\n");
    for (const QStringList &row : rows) {
        QStringList cells;
        for (int c = 0; c < row.size(); ++c)
            cells << (c == 1 ? row[c].leftJustified(widths[c]) : row[c].rightJustified(widths[c]));
        out += cells.join(QStringLiteral("  ")) + QLatin1Char('\n');
    }
    return out;
}

} // namespace velbo
