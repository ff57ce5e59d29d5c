#pragma once
// The chooser of the output directory: a directory dialog in which the user
// may also type the name of a directory that does not exist yet; such a
// directory is created, with its parents, after the user agreed.
#include "tools/DirectoryPath.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace velbo {

inline const QString CreateDirectoryQuestion =
    QStringLiteral("Das angegebene Verzeichnis ist nicht vorhanden. Soll es erstellt werden?");

// What the dialog's OK does with the chosen path. An existing directory is
// taken; a path that does not exist is created (with missing parents) when
// confirmCreate() agrees; otherwise, and for a path that names a file, the
// result is none and the dialog stays open. Throws velbo::Failure when the
// directory cannot be created.
std::optional<QString> acceptChosenDirectory(const QString &chosen, const std::function<bool()> &confirmCreate);

// Shows the dialog "Verzeichnis auswählen", starting at startDirectory (the
// current directory when that cannot be entered). The chosen directory, or
// none when the dialog was cancelled.
std::optional<QString> chooseDirectory(QWidget *parent, const QString &startDirectory);

// Tests replace the dialog: given the start directory, the seam returns the
// path the user chose or typed, or none for "Abbrechen"; acceptChosenDirectory
// then runs as on OK. An empty function removes the seam.
using DirectoryDialogSeam = std::function<std::optional<QString>(const QString &startDirectory)>;
void setDirectoryDialogSeam(DirectoryDialogSeam seam);

} // namespace velbo
