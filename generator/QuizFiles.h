#pragma once
// The four kinds of generated file.
#include "generator/OutputFile.h"
#include "questions/QuestionRec.h"
#include "settings/QuizSettings.h"

namespace velbo {

// "quiz.inc": the form with the title, one block per question, the submit button.
void genQuizInc(LineSink &outStrings, const QString &Title, const QuestionArr &Questions_Rec);
void genQuizInc(const QString &questions_Path, const QString &Title, const QuestionArr &Questions_Rec);

// "result.inc": the PHP fragment that scores a submitted quiz.
void genResultInc(LineSink &outStrings, std::uint16_t count, const QuestionArr &Questions_Rec);
void genResultInc(const QString &questions_Path, std::uint16_t count, const QuestionArr &Questions_Rec);

// Shown in "result.inc" for a question without a valid right answer.
inline const QString NoRightAnswerText = QStringLiteral("(keine richtige Antwort festgelegt)");

// "result.php" and "quiz.php", the page shells.
void resultPhpLines(LineSink &outStrings);
void quizPhpLines(LineSink &outStrings);
void genPHP_Files(const QString &questions_Path);

// "style.css" from the look of the settings.
void genCSS_File(LineSink &outStrings, const QuizSettings &settings);
void genCSS_File(const QString &questions_Path, const QuizSettings &settings);

} // namespace velbo
