#pragma once
// Questions in and out: the format of a file found from its content, the
// import of a file's questions and the export of the grid's questions.
#include "exchange/ExchangeFormats.h"
#include "exchange/ExchangeQuestion.h"
#include "exchange/QtiText.h"

#include <QByteArrayView>
#include <optional>

namespace velbo {

class ImportBytes;

// The format of a file, from its content: XML when it begins with "<",
// Aiken when a line begins with "ANSWER:", GIFT when an answer part in { }
// is found, CSV otherwise.
ExchangeFormat detectFormat(QByteArrayView bytes);
ExchangeFormat detectFormat(const ImportBytes &bytes);

struct ImportResult {
    ExchangeFormat format = ExchangeFormat::Csv;
    ImportedQuestions questions;
    std::vector<SkippedItem> skipped;
    std::vector<SkippedItem> removed; // see ReadResult
    std::vector<SkippedItem> notes;   // see ReadResult
    int moreSkipped = 0;
    int moreRemoved = 0;
    int moreNotes = 0;
};

// The questions of a file in any of the formats. Texts become fragments of
// ours that show as they showed where they came from (see HtmlFragment.h).
// Pictures the file embeds go into the picture folder beside the question
// file in pictureDirectory (ending in "/"); without one they are not taken.
ImportResult importQuestions(QByteArrayView bytes, const QString &pictureDirectory = {});
ImportResult importQuestions(const ImportBytes &bytes, const QString &pictureDirectory = {});

// The same for the file at path, read a block at a time (never whole in
// memory); nothing when it cannot be read to its end (missing, no regular
// file, larger than MaxDataFileSize, a read error).
std::optional<ImportResult> importFile(const QString &path, const QString &pictureDirectory = {});

struct ExportResult {
    QByteArray bytes;
    int written = 0;
    std::vector<LeftOutQuestion> leftOut; // in grid order
    // Questions written without a part the format cannot hold; reason names
    // the part ("Rückmeldungen und Bilder nicht übernommen (CSV fasst nur Text)").
    std::vector<LeftOutQuestion> reduced;
};

// The questions of the table in the format; the ones the format cannot hold
// are left out and named, and so is what was left out of a question. The
// pictures are read from the picture folder beside the question file in
// pictureDirectory (Moodle XML embeds them, QTI packs them). formulas turns
// the formulas into MathML for QTI; without it they stay LaTeX.
ExportResult exportQuestions(const QuestionTable &table, const QString &title, ExchangeFormat format,
                             const QString &pictureDirectory = {}, const FormulaPieces &formulas = {});

// The same for questions that are not in a grid (row = position from 1).
ExportResult exportQuestions(const std::vector<GridQuestion> &questions, const QString &title, ExchangeFormat format,
                             const QString &pictureDirectory = {}, const FormulaPieces &formulas = {});

// Why the format cannot hold the question; empty when it can.
QString cannotHold(const ExchangeQuestion &question, ExchangeFormat format);

// "Zeile 3 („Wie heißt …?“): keine richtige Antwort markiert"
QString leftOutText(const LeftOutQuestion &q);

} // namespace velbo
