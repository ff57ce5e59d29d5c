#pragma once
// velbo-cli import and export: questions from and to GIFT, Aiken, Moodle XML
// and CSV, with the question file "fragen.txt" of the working directory.
#include "cli/CliCommands.h"

namespace velbo::cli {

// Reads the questions of file (format found from its content) into
// "fragen.txt" of workDir, after its questions or (replace) instead of
// them, and saves it as the program does. Skipped items go to err.
// 0 done, 1 "fragen.txt" cannot be written, 2 file unreadable, no question
// found or "fragen.txt" defective.
int importQuestionsFile(const QString &workDir, Streams io, const QString &file, bool replace);

// Writes the questions of "fragen.txt" in workDir to file in the format
// named by key ("gift", "aiken", "moodlexml", "csv"); the questions the
// format cannot hold are named on err. 0 done, 1 file cannot be written,
// 2 no or defective "fragen.txt" or no question to export, 64 unknown format.
int exportQuestionsFile(const QString &workDir, Streams io, const QString &key, const QString &file);

} // namespace velbo::cli
