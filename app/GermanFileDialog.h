#pragma once
// The program's own file dialog in German, the same for every file it asks for.
#include <QFileDialog>

namespace velbo {

// Qt's dialog (not the desktop's, whose texts follow the desktop's language)
// with German labels, acceptText on its accept button, and a size that shows
// whole file names.
void useGermanLabels(QFileDialog &dialog, const QString &acceptText);

} // namespace velbo
