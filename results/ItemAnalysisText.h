#pragma once
// The item analysis as text for a terminal ("velbo-cli results analysis"):
// the test's figures, then a table with a line per question, its columns
// as in the CSV file, aligned.
#include "results/ItemAnalysis.h"
#include "results/TestReliability.h"

#include <QString>

namespace velbo {

// leftOut: test runs left out of the figures (named when there are any).
QString itemAnalysisText(const std::vector<ItemFigures> &items, const TestFigures &test, int leftOut);

// "Einsendungen: 13 (2 Testläufe nicht mitgezählt)".
QString pupilsText(const TestFigures &test, int leftOut);

} // namespace velbo
