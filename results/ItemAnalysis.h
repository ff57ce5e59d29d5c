#pragma once
// Item analysis of a quiz's results, per question: how hard it was
// (Lösungsquote: the mean points of the pupils shown it, as a share of its
// one point), whether it separates those who know the topic from those who
// do not (Trennschärfe: the Pearson correlation between the points on the
// question and the sum of the points on the other questions shown to the
// same pupil), how often each answer was chosen, and plain hints in German.
#include "results/ResultsFormat.h"
#include "results/ResultsStatistics.h"

#include <QString>
#include <optional>
#include <vector>

namespace velbo {

// The thresholds of the hints.
inline constexpr double VeryHardBelow = 0.20;     // Lösungsquote
inline constexpr double VeryEasyAbove = 0.90;     // Lösungsquote
inline constexpr double SeparatesFromAbout = 0.20; // Trennschärfe

enum class ItemHint {
    VeryHard,        // "sehr schwer"
    VeryEasy,        // "sehr leicht"
    CheckKey,        // "prüfen: Schlüssel falsch?" (Trennschärfe below 0)
    HardlySeparates, // "trennt kaum"
    Misconception,   // "häufige Fehlvorstellung?" (a wrong answer chosen more often than every right one)
};

struct ItemFigures {
    int question = 0; // from 1, in the order of the question file
    QString text;     // empty when the question file does not have it
    int shown = 0;    // pupils shown the question
    int empty = 0;    // of them, without any answer chosen
    std::optional<double> facility;       // 0 to 1; none when never shown
    std::optional<double> discrimination; // -1 to 1; none without spread on either side
    std::vector<int> chosen;              // per answer (a first): how often chosen
    std::vector<int> rightAnswers;        // from 1
    std::vector<QString> answers;         // the answer texts as far as known
    std::vector<ItemHint> hints;
    // chosen[answer - 1] / shown, 0 to 1; 0 when never shown.
    double share(int answer) const;
};

// keys may be shorter than the quiz's questions (a changed question file).
std::vector<ItemFigures> itemAnalysis(const Results &results, const std::vector<QuestionKey> &keys);

// "sehr schwer", … as the tab and the CSV write them.
QString hintText(ItemHint hint);
// All hints of a question joined by "; ", empty when there are none.
QString hintsText(const std::vector<ItemHint> &hints);
// Whether a hint says something may be wrong with the question itself.
bool isWarning(ItemHint hint);

// Numbers as the German tab and CSV write them: "66,7", "-0,125".
QString germanNumber(double value, int decimals);

} // namespace velbo
