#pragma once
// What a teacher wants to see of the results: how many sent the quiz, how
// the scores spread, and per question how many got it fully right and how
// often each answer was chosen (a wrong answer many chose shows what to
// teach again).
#include "questions/CellTable.h"
#include "questions/QuestionRec.h"
#include "results/ResultsFormat.h"

#include <QString>
#include <vector>

namespace velbo {

// What the question file says of a question: its text, its number of
// answers and its right answers (from 1).
struct QuestionKey {
    QString text;
    int answerCount = 0;
    std::vector<int> rightAnswers;
    std::vector<QString> answers; // the answer texts, answer a first
};
std::vector<QuestionKey> questionKeys(const QuestionRecords &records);
// The same of the questions a table would write to the question file.
std::vector<QuestionKey> questionKeys(const CellTable &grid);

struct QuestionStatistics {
    int question = 0;           // from 1
    QString text;               // empty when the question file does not have it
    int shown = 0;              // submissions in which the question was shown
    int fullyRight = 0;         // of them, with the full point
    std::vector<int> chosen;    // per answer (answer a first): how often it was chosen
    std::vector<int> rightAnswers; // from 1, as the question file marks them
    std::vector<QString> answers;  // their texts as far as the question file has them
    // fullyRight / shown in percent, rounded; 0 when never shown.
    int rightPercent() const;
};

struct HistogramBar {
    QString label; // "3", "2 1/2" or "1 1/3–1 2/3" (points), or "40–49 %"
    int count = 0;
};

struct ResultsStatistics {
    int submissions = 0;
    bool histogramInPoints = false; // else in steps of ten percent
    std::vector<HistogramBar> histogram;
    std::vector<QuestionStatistics> questions; // every question of the quiz, in order
};

// The histogram is in points when every submission had the same whole
// maximum of at most 20 points: a bar for each whole point, and between two
// whole points a bar for the scores that lie between them where there are
// any, labelled with their points ("2 1/2"), or their least and most
// ("1 1/3–1 2/3"). Else it shows the share of the maximum in steps of ten
// percent (100 % with 90–99 %).
// keys may be shorter than the quiz's questions (a changed question file).
ResultsStatistics resultsStatistics(const Results &results, const std::vector<QuestionKey> &keys);

// Points as the quiz's result page writes them: "2", "2 1/2", "1/3"; a
// fraction with a denominator above 100 as the decimal of the list
// ("2,713").
QString pointsText(double points);

// "a", "b", … "z", then the number: an answer's name as the quiz shows it.
QString answerLetter(int answer);

// "Frage 2: 40 % richtig (5-mal gezeigt); a) 3-mal, b) 12-mal (richtig), c) 0-mal"
QString questionSummary(const QuestionStatistics &question);
// "Punkte: 0: 1-mal, 1: 3-mal, 2: 5-mal"
QString histogramSummary(const ResultsStatistics &statistics);
// The whole statistics as text, line by line.
QString statisticsText(const ResultsStatistics &statistics);

} // namespace velbo
