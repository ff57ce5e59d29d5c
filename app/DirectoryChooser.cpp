#include "app/DirectoryChooser.h"

#include "app/Velbo_MessageBox.h"
#include "tools/Error.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace velbo {

namespace {

DirectoryDialogSeam &seam()
{
    static DirectoryDialogSeam s;
    return s;
}

bool askCreate()
{
    return TDAMessageBox::MessageDialog(QStringLiteral("Bestätigen"), CreateDirectoryQuestion, mtConfirmation,
                                        {mbYes, mbNo}, 0) == IDYES;
}

// The directory dialog with its OK button also accepting a new directory.
class DirectoryDialog : public QFileDialog {
public:
    DirectoryDialog(QWidget *parent, const QString &start)
        : QFileDialog(parent, QStringLiteral("Verzeichnis auswählen"), start)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::ShowDirsOnly);
        setFileMode(QFileDialog::Directory);
        setAcceptMode(QFileDialog::AcceptOpen);
        setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
        setLabelText(QFileDialog::FileName, QStringLiteral("Verzeichnisname:"));
        setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
        setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
        setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
        resize(640, 400);
    }

    QString chosen;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        if (const std::optional<QString> dir = acceptChosenDirectory(files.first(), askCreate)) {
            chosen = *dir;
            QDialog::accept();
        }
    }
};

} // namespace

std::optional<QString> acceptChosenDirectory(const QString &chosen, const std::function<bool()> &confirmCreate)
{
    if (chosen.isEmpty())
        return std::nullopt;
    const QFileInfo info(chosen);
    if (info.isDir())
        return chosen;
    if (info.exists())
        return std::nullopt; // a file of that name
    if (!confirmCreate())
        return std::nullopt;
    if (!QDir().mkpath(chosen))
        throw Failure(QStringLiteral("Das Verzeichnis \"%1\" kann nicht erstellt werden").arg(chosen));
    return chosen;
}

QString withTrailingDelimiter(const QString &directory)
{
    return directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
}

std::optional<QString> chooseDirectory(QWidget *parent, const QString &startDirectory)
{
    const QString start = QFileInfo(startDirectory).isDir() ? startDirectory : QDir::currentPath();
    if (seam()) {
        const std::optional<QString> typed = seam()(start);
        if (!typed)
            return std::nullopt;
        return acceptChosenDirectory(*typed, askCreate);
    }
    DirectoryDialog dialog(parent, start);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen;
}

void setDirectoryDialogSeam(DirectoryDialogSeam s)
{
    seam() = std::move(s);
}

} // namespace velbo
