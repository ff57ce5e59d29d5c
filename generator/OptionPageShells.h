#pragma once
// "quiz.php", "result.php" and the preview page without PHP, with the quiz
// options (OptionPageShells.cpp).
#include "generator/OutputFile.h"
#include "generator/QuizFiles.h"
#include "questions/QuestionRec.h"
#include "settings/QuizSettings.h"

namespace velbo {

// "result.php" and "quiz.php"; accessible: current HTML with the language,
// the character set and a viewport for phones, and the quiz title as the
// page's title (the classic title when there is none).
void resultPhpLines(LineSink &outStrings, const QuizOptions &options, const QString &quizTitle = {});
void quizPhpLines(LineSink &outStrings, const QuizOptions &options, const QString &quizTitle = {});
void writePageShells(const QString &outputDirectory, const QuizOptions &options, const QString &quizTitle = {});

// A page of the quiz form that needs no PHP (the preview where no PHP is at
// hand): in the order typed, with a line saying that scoring needs a PHP
// server.
inline const QString StaticPreviewNote =
    QStringLiteral("Vorschau ohne PHP: Zum Auswerten der Antworten wird ein PHP-Server gebraucht.");
void staticQuizPage(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                    const QuizOptions &options);

} // namespace velbo
