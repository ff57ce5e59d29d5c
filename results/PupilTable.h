#pragma once
// The results pupil by pupil: pseudonym, time, points and per question
// whether the choice was right, partly right, wrong or left empty; rows of
// test runs marked.
#include "results/ResultsFormat.h"

#include <QSet>
#include <QString>
#include <vector>

namespace velbo {

enum class AnswerMark { NotShown, Empty, Wrong, Partly, Right };

struct PupilRow {
    QString id;
    QString pseudonym;
    QString time;
    double points = 0;
    double maxPoints = 0;
    bool testRun = false;
    std::vector<AnswerMark> marks; // per question of the quiz
};

// One row per submission, by pseudonym, then time, then id.
std::vector<PupilRow> pupilRows(const Results &results, const QSet<QString> &testRuns);

// "richtig", "teilweise", "falsch", "leer", "nicht gezeigt".
QString markText(AnswerMark mark);
// "✓", "½", "✗", "–", "" as the table shows them beside the text.
QString markSymbol(AnswerMark mark);

} // namespace velbo
