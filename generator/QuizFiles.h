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

// Fields a form of "quiz.inc" carries besides the questions: lines right
// after its opening and right before its end (none for a quiz on its own;
// collecting results adds its token, the pseudonym and a last field).
struct FormFields {
    QList<QByteArray> first;
    QList<QByteArray> last;
};

// "quiz.inc": the form with the title, one block per question, the submit
// button. The writers of the files on disk, with the quiz options, are in
// generator/QuizOptionFiles.h; with no option set they write these.
void writeQuizInc(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                const FormFields &fields = {});

// "result.inc": the PHP fragment that scores a submitted quiz. count is the
// number of records; it is not cut to 16 bits, so the question numbers match
// those of "quiz.inc" for a quiz of any size.
void writeResultInc(LineSink &outStrings, std::size_t count, const QuestionRecords &questionRecords);

// Shown in "result.inc" for a question without a valid right answer.
inline const QString NoRightAnswerText = QStringLiteral("(keine richtige Antwort festgelegt)");

// "result.php" and "quiz.php", the page shells (writePageShells of
// generator/QuizOptionFiles.h writes them).
void resultPhpLines(LineSink &outStrings);
void quizPhpLines(LineSink &outStrings);

// "style.css" from the look of the settings (valid CSS for the accessible pages).
void writeStyleSheet(LineSink &outStrings, const QuizSettings &settings);
void writeStyleSheet(const QString &outputDirectory, const QuizSettings &settings);

} // namespace velbo
