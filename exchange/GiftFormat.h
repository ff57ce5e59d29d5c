#pragma once
// GIFT, the multiple-choice part: questions separated by blank lines, "//"
// comments, an optional ::name:: and [format] tag, answers in { } with "="
// for the right and "~" for a wrong one, "#" feedback, escapes with "\".
#include "exchange/ExchangeQuestion.h"

#include <QByteArrayView>

namespace velbo {

class ImportBytes;

// Reads multiple-choice questions with one right answer (or none marked);
// every other kind of item is skipped with its line and kind. Feedback and
// names are dropped.
ReadResult readGift(const QString &text);
// The same for the bytes of a file, decoded a piece at a time.
ReadResult readGiftBytes(QByteArrayView bytes);
ReadResult readGiftBytes(const ImportBytes &bytes);

// Why GIFT cannot hold the question as one of ours; empty when it can.
QString giftCannotHold(const ExchangeQuestion &question);

// The questions as a GIFT file (UTF-8, no byte-order mark); the title, when
// not empty, as a comment at the top.
QByteArray writeGift(const std::vector<ExchangeQuestion> &questions, const QString &title);

} // namespace velbo
