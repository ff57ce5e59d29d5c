#pragma once
// What the question grid shows of a row's details: a small picture on a
// text that has a picture, a mark on the number of a row with feedback, an
// explanation or its own points mode, and the words that say the same to a
// screen reader and in the tool tip.
#include "questions/QuestionDetails.h"

#include <QIcon>
#include <QString>

namespace velbo {

// Said of a text that has a picture.
inline const QString WithPictureText = QStringLiteral("mit Bild");

// The picture of a question (column 0) or of an answer (column 1 on) of a
// row with these details; empty when the text has none.
const Picture &pictureOfCell(const QuestionDetails &details, int column);

// What the row's number says beyond it: "mit Rückmeldung, mit Erklärung,
// Teilpunkte"; empty for a row without any of them.
QString rowDetailsSummary(const QuestionDetails &details);

// The drawn markers (made while the application runs).
QIcon makePictureMarker();
QIcon makeDetailsMarker();

} // namespace velbo
