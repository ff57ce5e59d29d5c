/*
 * Switches to Qt's own dialog before setting the labels, since a native dialog need not honour
 * them, and leaves file mode, filters and start directory to the caller.
 */
#include "app/GermanFileDialog.h"

namespace velbo {

void useGermanLabels(QFileDialog &dialog, const QString &acceptText)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, acceptText);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    dialog.resize(700, 440);
}

} // namespace velbo
