#pragma once
// "result.inc" of a quiz whose questions carry details: questions with
// several right answers (check boxes), scored all or nothing or in parts,
// and per question the pupil's choice, whether it was right, the feedback of
// the chosen answers and the explanation. None of it is in "quiz.inc".
#include "generator/OutputFile.h"
#include "questions/QuestionRec.h"
#include "settings/QuizOptions.h"

#include <QByteArray>

namespace velbo {

// Whether a question is scored in parts: with several right answers, as
// its own scoring says, or else as the quiz option "Teilpunkte" says.
bool scoresInParts(const QuestionRec &rec, const QuizOptions &options);

// The scoring, for any page that needs it: the PHP closures
//   $chosenOf($q, $sent): the letters chosen (letter => true) of what the
//     form sent for question $q, or null when it is not answered;
//   $pointsOf($q, $chosen): its points as a reduced fraction array(p, d);
//   $addPoints($x, $y), $pointsText($x) ("2 1/2"), $pointsWord($x) ("Punkt"
//     up to one point, else "Punkte");
// and "$quiz", per question array(right letters, in parts 0/1, check boxes
// 0/1, question HTML, answers letter => array(HTML, feedback HTML),
// explanation HTML, right answers HTML).
void appendDetailedScoring(LineSink &out, const QuestionRecords &questionRecords, const QuizOptions &options);

// Whether "result.inc" writes the scoring itself or finds it written above
// it (by the collection of results, which stores the points it gives).
enum class ScoringCode : bool { Write, Written };

// The whole "result.inc": every question, in the order shown with shuffled
// questions, or with a pool (poolKey not empty) the signed questions drawn.
void writeDetailedResultInc(LineSink &out, const QuestionRecords &questionRecords, const QuizOptions &options,
                          const QByteArray &poolKey, ScoringCode scoring = ScoringCode::Write);

} // namespace velbo
