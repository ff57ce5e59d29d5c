#pragma once
// Aiken, as Moodle reads it: a question on one line, the choices "A) ..." or
// "A. ..." on their own lines, then "ANSWER: X"; blank lines between
// questions are optional.
#include "exchange/ExchangeQuestion.h"

#include <QByteArrayView>

namespace velbo {

class ImportBytes;

ReadResult readAiken(const QString &text);
// The same for the bytes of a file, decoded a piece at a time.
ReadResult readAikenBytes(QByteArrayView bytes);
ReadResult readAikenBytes(const ImportBytes &bytes);

// Why Aiken cannot hold the question; empty when it can (a right answer and
// at most 26 choices are needed).
QString aikenCannotHold(const ExchangeQuestion &question);

QByteArray writeAiken(const std::vector<ExchangeQuestion> &questions);

} // namespace velbo
