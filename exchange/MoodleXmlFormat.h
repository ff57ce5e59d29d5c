#pragma once
// Moodle XML: <quiz> with <question type="multichoice"> items, each with its
// <name>, <questiontext> and <answer fraction="...">; the texts are plain
// text or HTML.
#include "exchange/ExchangeQuestion.h"

#include <QByteArrayView>

namespace velbo {

class ImportBytes;

// Multiple-choice questions with one right answer (single, or exactly one
// answer at fraction 100) become questions; other types are skipped with the
// line of their <question>. Not well-formed XML gives what was read before
// the fault and a skipped item naming it.
ReadResult readMoodleXml(QByteArrayView bytes);
ReadResult readMoodleXml(const ImportBytes &bytes);

// The questions as a Moodle XML file (UTF-8), texts as plain text.
QByteArray writeMoodleXml(const std::vector<ExchangeQuestion> &questions);

} // namespace velbo
