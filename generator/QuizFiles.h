#pragma once
// The four kinds of generated file.
#include "generator/OutputFile.h"
#include "questions/QuestionRec.h"
#include "settings/QuizSettings.h"

#include <cstddef>
#include <cstdint>

namespace velbo {

// The answer letters: the character with code 97 plus the answer's position
// ("a" for the first). Codes 80..9F stand for the Windows-1252 characters of
// those bytes, as a browser reads a character reference to them, so that the
// letter "result.inc" compares with is the one the browser posts.
char32_t answerLetter(std::uint64_t code);

// "quiz.inc": the form with the title, one block per question, the submit button.
void writeQuizInc(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords);
void writeQuizInc(const QString &outputDirectory, const QString &quizTitle, const QuestionRecords &questionRecords);

// "result.inc": the PHP fragment that scores a submitted quiz. count is the
// number of records; it is not cut to 16 bits, so the question numbers match
// those of "quiz.inc" for a quiz of any size.
void writeResultInc(LineSink &outStrings, std::size_t count, const QuestionRecords &questionRecords);
void writeResultInc(const QString &outputDirectory, std::size_t count, const QuestionRecords &questionRecords);

// Shown in "result.inc" for a question without a valid right answer.
inline const QString NoRightAnswerText = QStringLiteral("(keine richtige Antwort festgelegt)");

// "result.php" and "quiz.php", the page shells.
void resultPhpLines(LineSink &outStrings);
void quizPhpLines(LineSink &outStrings);
void writePageShells(const QString &outputDirectory);

// "style.css" from the look of the settings (valid CSS for the accessible pages).
void writeStyleSheet(LineSink &outStrings, const QuizSettings &settings);
void writeStyleSheet(const QString &outputDirectory, const QuizSettings &settings);

} // namespace velbo
