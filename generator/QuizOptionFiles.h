#pragma once
// The generated files with the quiz options: shuffled answers and questions
// (chosen on the server by the PHP of "quiz.inc") and pages for phones and
// screen readers. With no option set, each of these writes the classic file.
#include "generator/OutputFile.h"
#include "questions/QuestionRec.h"
#include "settings/QuizSettings.h"

#include <cstddef>

namespace velbo {

// "quiz.inc". With shuffling, the form is PHP that puts the questions and
// (or) each question's answers into a random order for every visitor: the
// questions are numbered and the answers lettered a), b), ... as shown,
// while the field names and the values sent stay those of the classic
// form, so that "result.inc" scores them unchanged. Accessible: each
// question a fieldset with its text as the legend.
void writeQuizInc(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                const QuizOptions &options);
// With "Fragen je Besuch" (fewer than all questions), each visit is shown
// that many, drawn at random, signed with poolKey (see QuestionPool.h);
// "result.inc" needs the same key. Without a key every question is shown.
void writeQuizInc(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                const QuizOptions &options, const QByteArray &poolKey);
void writeQuizInc(const QString &outputDirectory, const QString &quizTitle, const QuestionRecords &questionRecords,
                const QuizOptions &options, const QByteArray &poolKey = {});

// "result.inc": the same scoring; accessible, its markup is valid HTML that
// the result page's styles apply to.
void writeResultInc(LineSink &outStrings, std::size_t count, const QuestionRecords &questionRecords,
                  const QuizOptions &options);
// With a pool and its key: only the questions drawn for the visit, out of
// how many were drawn (count must be the number of records).
void writeResultInc(LineSink &outStrings, std::size_t count, const QuestionRecords &questionRecords,
                  const QuizOptions &options, const QByteArray &poolKey);
void writeResultInc(const QString &outputDirectory, std::size_t count, const QuestionRecords &questionRecords,
                  const QuizOptions &options, const QByteArray &poolKey = {});

// "result.php" and "quiz.php"; accessible: current HTML with the language,
// the character set and a viewport for phones, and the quiz title as the
// page's title (the classic title when there is none).
void resultPhpLines(LineSink &outStrings, const QuizOptions &options, const QString &quizTitle = {});
void quizPhpLines(LineSink &outStrings, const QuizOptions &options, const QString &quizTitle = {});
void writePageShells(const QString &outputDirectory, const QuizOptions &options, const QString &quizTitle = {});

// The style sheet for the accessible pages: the same look, valid CSS, the
// page width as a maximum width.
void writeAccessibleStyleSheet(LineSink &outStrings, const QuizSettings &settings);

// A page of the quiz form that needs no PHP (the preview where no PHP is at
// hand): in the order typed, with a line saying that scoring needs a PHP
// server.
inline const QString StaticPreviewNote =
    QStringLiteral("Vorschau ohne PHP: Zum Auswerten der Antworten wird ein PHP-Server gebraucht.");
void staticQuizPage(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                    const QuizOptions &options);

} // namespace velbo
