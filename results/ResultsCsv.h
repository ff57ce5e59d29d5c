#pragma once
// The results for a spreadsheet in German settings: UTF-8 with byte-order
// mark, ";", CR LF, one row per submission, ordered by time and then id,
// with the columns
// "Einsendung;Zeit;Kürzel;Punkte;von;Frage 1;…;Frage N"; a question's cell
// holds the answers chosen as letters ("a, c"), empty when none was chosen
// or the question was not shown. Points are written with a decimal comma.
// Every cell is formula-safe as in the question export (also behind
// leading blanks and invisible characters).
#include "results/ResultsFormat.h"

#include <QByteArray>

namespace velbo {

// A table of more than this many cells (rows times columns) is refused: a
// spreadsheet could not open it, and a hostile list could make it huge.
inline constexpr qint64 MaxResultsCsvCells = 10'000'000;

// Throws velbo::Failure when the table would be larger.
QByteArray writeResultsCsv(const Results &results);

} // namespace velbo
