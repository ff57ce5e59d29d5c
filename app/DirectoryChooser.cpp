#include "app/DirectoryChooser.h"

#include "app/MessageBoxes.h"
#include "tools/Error.h"

#include <QDir>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QEvent>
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

// The question whether to create the directory, in front of the chooser
// (none: the chooser is replaced by the test seam).
bool askCreate(QWidget *chooser)
{
    return question(chooser, QStringLiteral("Bestätigen"), CreateDirectoryQuestion, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::Yes)
           == QMessageBox::Yes;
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
        // "OK" also takes a name that does not exist yet: the file dialog
        // greys it out for such a name, so it is switched on again.
        if (auto *buttons = findChild<QDialogButtonBox *>())
            m_ok = buttons->button(QDialogButtonBox::Open);
        m_name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (m_ok && m_name)
            m_ok->installEventFilter(this);
    }

    QString chosen;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        const std::optional<QString> dir =
            acceptChosenDirectory(files.first(), [this] { return askCreate(this); });
        // A chooser closed meanwhile stays closed, and nothing is chosen.
        if (dir && isVisible()) {
            chosen = *dir;
            QDialog::accept();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_ok && event->type() == QEvent::EnabledChange && !m_ok->isEnabled()
            && !m_name->text().trimmed().isEmpty())
            QMetaObject::invokeMethod(
                this,
                [ok = QPointer<QPushButton>(m_ok), name = QPointer<QLineEdit>(m_name)] {
                    if (ok && name && !name->text().trimmed().isEmpty())
                        ok->setEnabled(true);
                },
                Qt::QueuedConnection);
        return QFileDialog::eventFilter(watched, event);
    }

private:
    QPushButton *m_ok = nullptr;
    QLineEdit *m_name = nullptr;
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

std::optional<QString> chooseDirectory(QWidget *parent, const QString &startDirectory)
{
    const QString start = QFileInfo(startDirectory).isDir() ? startDirectory : QDir::currentPath();
    if (seam()) {
        const std::optional<QString> typed = seam()(start);
        if (!typed)
            return std::nullopt;
        return acceptChosenDirectory(*typed, [] { return askCreate(nullptr); });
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
