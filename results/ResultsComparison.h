#pragma once
// Two runs of the same quiz side by side (two classes, or before and after
// a lesson): per question the Lösungsquote of both.
#include "results/ItemAnalysis.h"

#include <QString>
#include <optional>
#include <vector>

namespace velbo {

struct FacilityPair {
    int question = 0; // from 1
    QString text;
    int shownFirst = 0;
    int shownSecond = 0;
    std::optional<double> first; // 0 to 1; none when not shown in that run
    std::optional<double> second;
};

// One row per question of the larger of the two quizzes.
std::vector<FacilityPair> compareFacility(const Results &first, const Results &second,
                                          const std::vector<QuestionKey> &keys);

// A table "Frage  Text  <first>  <second>  Differenz" with the facilities in
// percent, the difference in percentage points (second minus first).
QString comparisonText(const std::vector<FacilityPair> &pairs, const QString &firstName, const QString &secondName);

} // namespace velbo
