#pragma once
// The HTML of a question and its answers with what a question may carry
// beyond its texts: the note for several right answers and the pictures.
#include "generator/OutputFile.h"
#include "questions/QuestionRec.h"

#include <QString>

namespace velbo {

// Shown with a question whose answers are check boxes.
inline const QString SeveralAnswersNote = QStringLiteral("Mehrere Antworten möglich");

// Whether any question carries details: then the quiz is written with
// them (check boxes, pictures, feedback on the result page); otherwise the
// files are those of a quiz without them.
bool usesQuestionDetails(const QuestionRecords &questionRecords);

// `<img src="quiz-bilder/NAME" width="W" height="H" alt="ALT">`, nothing for
// a picture whose name is not a plain file of the picture folder.
void appendPictureTag(LineBuilder &out, const Picture &picture);

// The question's text, its picture on a line of its own and, with
// several right answers and withNote, the note.
void appendQuestionHtml(LineBuilder &out, const QuestionRec &rec, bool withNote);

// The text of answer `index` (from 0) with its picture after it.
void appendAnswerHtml(LineBuilder &out, const QuestionRec &rec, std::size_t index);

// A text as the value of an HTML attribute, pure ASCII: "&", "<", ">" and
// the double quote as references, every character above U+007F as a decimal
// character reference, control characters as spaces.
void appendAttributeText(LineBuilder &out, QStringView text);

} // namespace velbo
