#pragma once
// The figures of the test as a whole: how many pupils, their mean, median
// and standard deviation of the points, and Cronbach's alpha (for points of
// 0 or 1 the same as KR-20) over the pupils shown every question.
#include "results/ResultsFormat.h"

#include <QString>
#include <optional>

namespace velbo {

// Below this many pupils shown every question, alpha says too little.
inline constexpr int MinAlphaPupils = 10;

struct TestFigures {
    int pupils = 0;
    std::optional<double> mean;
    std::optional<double> median;
    std::optional<double> standardDeviation; // of a sample: from two pupils
    std::optional<double> maxPoints;          // when it was the same for all
    int questions = 0;
    int alphaPupils = 0; // shown every question
    enum class Alpha { Computed, TooFewPupils, OneQuestion, NoSpread } alphaState = Alpha::TooFewPupils;
    std::optional<double> alpha;
};

TestFigures testFigures(const Results &results);

// "0,745 (10 Einsendungen mit allen Fragen)", "zu wenige Einsendungen (7 mit allen Fragen)".
QString alphaText(const TestFigures &figures);
// "Mittelwert 2,15 · Median 2,50 · Standardabweichung 1,68 (von 5 Punkten)".
QString pointsFiguresText(const TestFigures &figures);

} // namespace velbo
