#pragma once
// "quiz.inc" with the quiz options (OptionQuizInc.cpp).
#include "generator/OutputFile.h"
#include "generator/QuizFiles.h"
#include "questions/QuestionRec.h"
#include "settings/QuizSettings.h"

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
// The same form with further fields (FormFields in QuizFiles.h).
void writeQuizInc(LineSink &outStrings, const QString &quizTitle, const QuestionRecords &questionRecords,
                const QuizOptions &options, const QByteArray &poolKey, const FormFields &fields);
void writeQuizInc(const QString &outputDirectory, const QString &quizTitle, const QuestionRecords &questionRecords,
                const QuizOptions &options, const QByteArray &poolKey = {});

} // namespace velbo
