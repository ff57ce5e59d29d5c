/*
 * Runs two modal dialogs, one for the path of a picture and one for its alternative text, and
 * hands back an empty result when the user backs out. The two do not call each other: the caller
 * passes the name of the chosen file on to the second. A function kept in seam() can answer in
 * place of the first dialog. The picture itself is neither opened nor copied here.
 */
#include "app/PictureChooser.h"

#include "app/GermanFileDialog.h"

#include "questions/QuestionTable.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velbo {

namespace {

PictureFileSeam &seam()
{
    // Created on the first call and kept for the whole process. It starts empty, so the file
    // dialog is shown until a function is set.
    static PictureFileSeam s;
    return s;
}

// The longest text for a picture the dialog takes.
constexpr int MaxAltLength = 500;

} // namespace

void setPictureFileSeam(PictureFileSeam s)
{
    seam() = std::move(s);
}

QString choosePictureFile(QWidget *parent, const QString &startDirectory)
{
    // An empty std::function tests false. A set one answers before any widget is built, and its
    // path goes back as it is, without the name filter or the existing-file mode.
    if (seam())
        return seam()();
    QFileDialog dialog(parent, QStringLiteral("Bild wählen"), startDirectory);
    dialog.setObjectName(QStringLiteral("pictureFileDialog"));
    dialog.setAccessibleName(QStringLiteral("Bilddatei wählen"));
    useGermanLabels(dialog, QStringLiteral("Öffnen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("Bilder (*.png *.jpg *.jpeg *.gif *.webp *.svg)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

std::optional<QString> askAltText(QWidget *parent, const QString &fileName, const QString &current)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("altTextDialog"));
    dialog.setWindowTitle(QStringLiteral("Beschreibung des Bildes"));
    auto *column = new QVBoxLayout(&dialog);
    auto *question = new QLabel(QStringLiteral("Was zeigt das Bild „%1“? Der Text steht für alle, die das Bild "
                                               "nicht sehen, und wird vorgelesen.")
                                    .arg(fileName),
                                &dialog);
    question->setObjectName(QStringLiteral("altTextQuestion"));
    question->setWordWrap(true);
    // A file name may hold characters such as < and &, which the label could otherwise take for
    // rich text.
    question->setTextFormat(Qt::PlainText);
    auto *label = new QLabel(QStringLiteral("&Alternativtext:"), &dialog);
    label->setObjectName(QStringLiteral("altTextLabel"));
    auto *edit = new QLineEdit(current, &dialog);
    edit->setObjectName(QStringLiteral("altTextEdit"));
    edit->setAccessibleName(QStringLiteral("Alternativtext"));
    edit->setMaxLength(MaxAltLength);
    edit->setMinimumWidth(380);
    label->setBuddy(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName(QStringLiteral("altTextButtons"));
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("altTextOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("altTextCancel"));
    column->addWidget(question);
    column->addWidget(label);
    column->addWidget(edit);
    column->addWidget(buttons);
    // A picture is not taken without its text.
    const auto fits = [edit, ok] { ok->setEnabled(!isBlank(edit->text())); };
    QObject::connect(edit, &QLineEdit::textChanged, &dialog, fits);
    // textChanged is not emitted for the text the field starts with, so the first state of OK is
    // set here: disabled for an empty current, enabled for "Ein Haus".
    fits();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The text is tested again, so a blank one counts as cancelled even if the dialog was
    // accepted.
    if (dialog.exec() != QDialog::Accepted || isBlank(edit->text()))
        return std::nullopt;
    return singleLine(edit->text()).trimmed();
}

} // namespace velbo
