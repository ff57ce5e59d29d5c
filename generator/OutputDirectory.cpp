/*
 * Checks that the output directory exists and then, by creating a temporary file in it, that it
 * takes new files; either failure throws with the path in the system's notation.
 */
#include "generator/OutputDirectory.h"

#include "tools/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace velbo {

void requireOutputDirectory(const QString &directory)
{
    const QString shown = QDir::toNativeSeparators(directory);
    if (!QFileInfo(directory).isDir())
        throw Failure(QStringLiteral("Das PHP-Verzeichnis \"%1\" ist nicht vorhanden. Bitte unter „Einstellungen“ "
                                     "ein vorhandenes Verzeichnis eintragen oder auswählen.")
                          .arg(shown));
    // Whether a file can be made there is known only by making one.
    QTemporaryFile probe(QDir(directory).filePath(QStringLiteral(".velbo-probe-XXXXXX")));
    // QTemporaryFile removes its file when probe goes out of scope.
    if (!probe.open())
        throw Failure(QStringLiteral("In das PHP-Verzeichnis \"%1\" kann nicht geschrieben werden.").arg(shown));
}

} // namespace velbo
