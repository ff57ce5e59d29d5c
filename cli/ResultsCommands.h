#pragma once
// velbo-cli results: the results a quiz collected, fetched with the
// address of "Velbo.ini" and the secret of the keychain, kept as
// "ergebnisse.txt" in the working directory.
#include "cli/CliCommands.h"

#include <QStringList>

namespace velbo::cli {

// arguments: "fetch", "show", "analysis", "delete" or "export" and the file.
// "analysis" leaves out the submissions marked as test runs and writes the
// table also to csvFile when one is given; "compare" and two results files
// sets their Lösungsquote side by side.
// "delete" deletes on the server only when confirmed (--ja); with local
// (--lokal) it deletes "ergebnisse.txt" instead, also only when confirmed.
int results(const QString &workDir, Streams io, const QStringList &arguments, bool confirmed, bool local,
            const QString &csvFile = {});

} // namespace velbo::cli
