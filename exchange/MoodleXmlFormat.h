#pragma once
// Moodle XML: <quiz> with <question type="multichoice"> items, each with its
// <name>, <questiontext> and <answer fraction="...">; the texts are plain
// text or HTML.
#include "exchange/ExchangeQuestion.h"

#include <QByteArrayView>
#include <map>

namespace velbo {

class ImportBytes;

// Multiple-choice questions become questions by the rule of buildQuestion
// (their fractions say which answers are right), with the feedback of each
// answer and the general feedback as the explanation; other types are
// skipped with the line of their <question>. The first picture of the
// question text and of each answer that the file embeds (<file> with
// @@PLUGINFILE@@ in an <img>) goes into the picture folder beside the
// question file in pictureDirectory (ending in "/"; empty: pictures are not
// taken); what was not taken is a note. Not well-formed XML gives what was
// read before the fault and a skipped item naming it.
ReadResult readMoodleXml(QByteArrayView bytes, const QString &pictureDirectory = {});
ReadResult readMoodleXml(const ImportBytes &bytes, const QString &pictureDirectory = {});

// The questions as a Moodle XML file (UTF-8), texts as HTML; the pictures
// embedded from pictureBytes (by file name; a picture missing there is left out).
QByteArray writeMoodleXml(const std::vector<ExchangeQuestion> &questions,
                          const std::map<QString, QByteArray> &pictureBytes = {});

} // namespace velbo
