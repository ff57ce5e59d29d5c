#pragma once
// The question pool: each visit of the quiz is shown a few of its questions,
// drawn at random on the server, and only those are scored. The form carries
// the questions drawn ("order") and their signature ("signatur"), an
// HMAC-SHA256 under a key that only the server's "quiz.inc" and "result.inc"
// hold; a form whose questions are not the ones drawn is not scored.
#include "generator/OutputFile.h"
#include "questions/QuestionRec.h"

#include <QByteArray>
#include <cstddef>

namespace velbo {

// A new key for one generation: 32 bytes from the system's random source,
// as 64 hexadecimal digits.
QByteArray newPoolKey();

// The PHP of "quiz.inc" that replaces "$quiz" (count questions) by drawn of
// them at random; keepOrder: the drawn ones in their own order, otherwise in
// the random order of the draw.
void appendPoolDraw(LineSink &out, std::size_t drawn, std::size_t count, bool keepOrder);

// The PHP that echoes the hidden fields with the numbers in "$order" and
// their signature.
void appendPoolFields(LineSink &out, const QByteArray &key);

// The PHP of "result.inc" that sets "$order" to the numbers of the form's
// questions when their signature is right and they are drawn numbers of
// count questions, none twice; otherwise to an empty list. The caller
// compares its size with drawn.
void appendSignedOrder(LineSink &out, std::size_t drawn, std::size_t count, const QByteArray &key);

// "result.inc" of a pool: the signed questions scored out of drawn, the right
// answers listed in the order shown; accessible: with the markup of the
// pages for phones and screen readers.
void writePoolResultInc(LineSink &out, const QuestionRecords &questionRecords, std::size_t drawn, const QByteArray &key,
                      bool accessible);

// Said on the result page for a form that does not carry the questions drawn.
inline const QString PoolFormRejectedText =
    QStringLiteral("Dieses Formular wird nicht gewertet: Die Auswahl der Fragen fehlt oder wurde verändert. "
                   "Bitte rufen Sie das Quiz neu auf.");

} // namespace velbo
