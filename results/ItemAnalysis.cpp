/*
 * Works out for each question how its points and chosen answers came out over all submissions, and
 * turns the figures into German hints. itemAnalysis first makes one entry per question, then goes
 * through the submissions once to count answers and gather Sums, and only then derives facility
 * and discrimination, from which, with the counts, addHints picks the hints. Questions and answers
 * are numbered from 1 while the vectors start at 0, hence the - 1 in the indexing.
 */
#include "results/ItemAnalysis.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace velbo {
namespace {

// A spread below this (mean square of the deviations) is none: the points
// are written with six decimals.
constexpr double NoSpread = 1e-12;
// A figure this close to a threshold counts as on it, whatever the rounding.
constexpr double OnThreshold = 1e-9;

// Sums of the points shifted by the first pupil's (the points on the
// question, x, and on the other questions shown, y): one pass, no
// cancellation worth speaking of, and exactly zero spread for equal points.
struct Sums {
    int n = 0;
    double points = 0; // unshifted, for the mean
    double firstX = 0;
    double firstY = 0;
    double x = 0;
    double y = 0;
    double xx = 0;
    double yy = 0;
    double xy = 0;
    void add(double px, double py)
    {
        // The first pair becomes the origin, so its own differences are 0. Points 2 and 4 give dx
        // 0 and 2, x = 2 and xx = 4; sxx is then 4 - 2 * 2 / 2 = 2, the same as from the
        // deviations -1 and 1 around the mean 3.
        if (n++ == 0) {
            firstX = px;
            firstY = py;
        }
        points += px;
        const double dx = px - firstX;
        const double dy = py - firstY;
        x += dx;
        y += dy;
        xx += dx * dx;
        yy += dy * dy;
        xy += dx * dy;
    }
    // The sums of squares and products of the deviations from the means.
    double sxx() const { return xx - x * x / n; }
    double syy() const { return yy - y * y / n; }
    double sxy() const { return xy - x * y / n; }
};

void addHints(ItemFigures &item)
{
    // Asks whether there is a figure, not whether it is zero: a facility of 0 is still compared.
    if (item.facility) {
        if (*item.facility < VeryHardBelow - OnThreshold)
            item.hints.push_back(ItemHint::VeryHard);
        else if (*item.facility > VeryEasyAbove + OnThreshold)
            item.hints.push_back(ItemHint::VeryEasy);
    }
    if (item.discrimination) {
        if (*item.discrimination < -OnThreshold)
            item.hints.push_back(ItemHint::CheckKey);
        else if (*item.discrimination < SeparatesFromAbout - OnThreshold)
            item.hints.push_back(ItemHint::HardlySeparates);
    }
    // Without a key nothing can be called wrong. With answer 1 right and counts of 3, 7 and 5,
    // mostRight is 3 and mostWrong 7, which gives the hint; a tie gives none.
    if (!item.rightAnswers.empty()) {
        int mostRight = 0;
        int mostWrong = 0;
        for (int a = 1; a <= int(item.chosen.size()); ++a) {
            const bool right = std::find(item.rightAnswers.begin(), item.rightAnswers.end(), a) != item.rightAnswers.end();
            int &most = right ? mostRight : mostWrong;
            most = std::max(most, item.chosen[a - 1]);
        }
        if (mostWrong > mostRight)
            item.hints.push_back(ItemHint::Misconception);
    }
}

} // namespace

double ItemFigures::share(int answer) const
{
    if (shown == 0 || answer < 1 || answer > int(chosen.size()))
        return 0;
    return double(chosen[answer - 1]) / shown;
}

std::vector<ItemFigures> itemAnalysis(const Results &results, const std::vector<QuestionKey> &keys)
{
    std::vector<ItemFigures> items(std::max(results.questionCount, 0));
    for (int q = 0; q < int(items.size()); ++q) {
        ItemFigures &item = items[q];
        item.question = q + 1;
        if (q < int(keys.size())) {
            item.text = keys[q].text;
            item.rightAnswers = keys[q].rightAnswers;
            item.answers = keys[q].answers;
            item.chosen.assign(std::clamp(keys[q].answerCount, 0, MaxResultsAnswers), 0);
        }
    }

    std::vector<Sums> sums(items.size());
    for (const Submission &s : results.submissions) {
        // The total is needed before the second loop, which takes the question's own points off
        // it; left in, they would push each question towards agreeing with the rest.
        double total = 0;
        for (const AnsweredQuestion &a : s.answers)
            total += a.points;
        for (const AnsweredQuestion &a : s.answers) {
            ItemFigures &item = items[a.question - 1];
            ++item.shown;
            if (a.chosen.isEmpty())
                ++item.empty;
            for (const int answer : a.chosen) {
                // A question without a key starts with no counters, and an answer beyond the known
                // ones adds some, beginning at 0.
                if (answer > int(item.chosen.size()))
                    item.chosen.resize(answer, 0);
                ++item.chosen[answer - 1];
            }
            sums[a.question - 1].add(a.points, total - a.points);
        }
    }

    for (std::size_t q = 0; q < items.size(); ++q) {
        ItemFigures &item = items[q];
        const Sums &sum = sums[q];
        if (sum.n > 0)
            item.facility = sum.points / sum.n;
        // The correlation of x and y. With one pupil, or no spread on either side, it has no
        // meaning and discrimination stays unset. The clamp takes off what rounding puts beyond -1
        // or 1.
        if (sum.n > 1 && sum.sxx() / sum.n > NoSpread && sum.syy() / sum.n > NoSpread)
            item.discrimination = std::clamp(sum.sxy() / std::sqrt(sum.sxx() * sum.syy()), -1.0, 1.0);
        addHints(item);
    }
    return items;
}

QString hintText(ItemHint hint)
{
    switch (hint) {
    case ItemHint::VeryHard:
        return QStringLiteral("sehr schwer");
    case ItemHint::VeryEasy:
        return QStringLiteral("sehr leicht");
    case ItemHint::CheckKey:
        return QStringLiteral("prüfen: Schlüssel falsch?");
    case ItemHint::HardlySeparates:
        return QStringLiteral("trennt kaum");
    case ItemHint::Misconception:
        return QStringLiteral("häufige Fehlvorstellung?");
    }
    return {};
}

QString hintsText(const std::vector<ItemHint> &hints)
{
    QStringList texts;
    for (const ItemHint hint : hints)
        texts << hintText(hint);
    return texts.join(QStringLiteral("; "));
}

bool isWarning(ItemHint hint)
{
    return hint == ItemHint::CheckKey || hint == ItemHint::Misconception;
}

QString germanNumber(double value, int decimals)
{
    // For -0.0004 with three decimals the text is "-0.000": four zeros in six characters, which is
    // all but the sign and the point, so the sign goes and "0,000" is returned.
    QString text = QString::number(value, 'f', decimals);
    // No "-0,000" for a value that rounds to zero.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 1 - (decimals > 0))
        text.remove(0, 1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace velbo
