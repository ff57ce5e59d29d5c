#pragma once
// The pictures of a generated quiz: found in the picture folder beside the
// question file and copied into the one beside the quiz files.
#include "questions/QuestionRec.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace velbo {

// Each picture of the questions that is not in the picture folder beside
// the question file in questionDirectory (ending in "/"), or is too large
// for the quiz, one line each naming its question: „Frage 3: das Bild
// „x.png“ fehlt im Ordner „…/quiz-bilder“.“ A question is named by the
// number of its row in the grid (rowNumbers[i] for record i; the record's
// own number where none is given). Pictures of names the quiz does not
// show are passed over.
QStringList missingPictures(const QuestionRecords &questionRecords, const QString &questionDirectory,
                            const std::vector<int> &rowNumbers = {});

// The message of a run stopped by them: nothing was written.
QString pictureFailureMessage(const QStringList &problems);

// Each picture of the questions in the picture folder beside the question
// file that is not one the quiz takes (see inspectPicture: also one placed
// there by hand), one line each naming its question and the reason, as
// missingPictures names them. Missing pictures are left to missingPictures.
QStringList refusedPictures(const QuestionRecords &questionRecords, const QString &questionDirectory,
                            const std::vector<int> &rowNumbers = {});

// The message of a run stopped by refused pictures: the quiz was not made.
QString refusedPictureMessage(const QStringList &problems);

// Copies the pictures the quiz uses into the picture folder of
// outputDirectory, each atomically (nothing to copy when both folders are
// the same), and returns their paths relative to outputDirectory
// ("quiz-bilder/x.png"), sorted. Throws velbo::Failure when one cannot be
// copied.
std::vector<QString> copyQuizPictures(const QuestionRecords &questionRecords, const QString &questionDirectory,
                                      const QString &outputDirectory);

} // namespace velbo
