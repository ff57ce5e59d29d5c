#include "app/DirectoryChooser.h"

#include "app/Velbo_MessageBox.h"
#include "tools/Error.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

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

protected:
    void showEvent(QShowEvent *event) override
    {
        QFileDialog::showEvent(event);
        if (m_ok)
            return;
        m_name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
            m_ok = buttons->button(QDialogButtonBox::Open);
        if (m_ok && m_name)
            m_ok->installEventFilter(this);
    }

    // The file dialog turns OK off while the typed name is nothing that
    // exists; here such a name is a directory to create, so OK stays on while
    // a name is typed, and accept() decides.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_ok && event->type() == QEvent::EnabledChange && !m_ok->isEnabled() && m_name
            && !m_name->text().trimmed().isEmpty())
            m_ok->setEnabled(true);
        return QFileDialog::eventFilter(watched, event);
    }

public:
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

private:
    QPointer<QLineEdit> m_name;
    QPointer<QPushButton> m_ok;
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
