#pragma once
// velbo-cli results: the results a quiz collected, fetched with the
// address of "Velbo.ini" and the secret of the keychain, kept as
// "ergebnisse.txt" in the working directory.
#include "cli/CliCommands.h"

#include <QStringList>

namespace velbo::cli {

// arguments: "fetch", "show", "delete" or "export" and the file.
// "delete" deletes on the server only when confirmed (--ja); with local
// (--lokal) it deletes "ergebnisse.txt" instead, also only when confirmed.
int results(const QString &workDir, Streams io, const QStringList &arguments, bool confirmed, bool local);

} // namespace velbo::cli
