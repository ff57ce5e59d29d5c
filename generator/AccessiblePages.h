#pragma once
// "result.inc" with the quiz options and the style sheet for phones and
// screen readers (AccessiblePages.cpp).
#include "generator/OutputFile.h"
#include "generator/QuizFiles.h"
#include "questions/QuestionRec.h"
#include "settings/QuizSettings.h"

#include <cstddef>

namespace velbo {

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

// The style sheet for the accessible pages: the same look, valid CSS, the
// page width as a maximum width.
void writeAccessibleStyleSheet(LineSink &outStrings, const QuizSettings &settings);

} // namespace velbo
