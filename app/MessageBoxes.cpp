/*
 * Builds message boxes on the stack, shows them, waits in a local event loop until they are closed
 * and turns the button pressed into the caller's answer. A function that shows a box first
 * describes it in a ShownBox; question, information and showError then leave the building to
 * showBox, while choice and trustQuestion build their own box, because their button texts come
 * from the caller. Both ways end in run, which takes the answer from the user or, when a seam is
 * set, from that function. The seam is the only state that outlives a call.
 */
#include "app/MessageBoxes.h"

#include "tools/Error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <utility>
#include <vector>

namespace velbo {

namespace {

MessageBoxSeam &seam()
{
    static MessageBoxSeam s;
    return s;
}

// The window a box belongs to: centred on it and kept above it. While a
// modal dialog is open, that dialog, which would block the box otherwise;
// while the parent's window is hidden (at start), the active window.
QWidget *ownerOf(QWidget *parent)
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (parent && parent->window()->isVisible())
        return parent->window();
    // Null when no window of the program is active; the box then has no owner.
    return QApplication::activeWindow();
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    const char *text; // UTF-8
};

const ButtonSpec ButtonOk{QMessageBox::Ok, "OK"};
const ButtonSpec ButtonCancel{QMessageBox::Cancel, "Abbrechen"};
const ButtonSpec ButtonYes{QMessageBox::Yes, "Ja"};
const ButtonSpec ButtonNo{QMessageBox::No, "Nein"};

// The button sets the question box understands, compared as exact sets.
std::vector<ButtonSpec> buttonsFor(QMessageBox::StandardButtons set)
{
    if (set == (QMessageBox::Ok | QMessageBox::Cancel))
        return {ButtonOk, ButtonCancel};
    if (set == (QMessageBox::Yes | QMessageBox::No))
        return {ButtonYes, ButtonNo};
    if (set == (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel))
        return {ButtonYes, ButtonNo, ButtonCancel};
    return {ButtonOk}; // no caller passes another set
}

// The information icon stands in for none: a question always shows one.
QMessageBox::Icon questionIcon(QMessageBox::Icon icon)
{
    return icon == QMessageBox::NoIcon ? QMessageBox::Information : icon;
}

// Widgets belong to the GUI thread, so running a box elsewhere ends in a Failure. Without an
// application object there is no thread to compare with and the check passes.
void requireMainThread()
{
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        throw Failure(QStringLiteral("Meldungen müssen im Haupt-UI-Thread angezeigt werden."));
}

// Acts on the box as a user would, so run reads the result in the same way for both. An answer
// without a matching button presses nothing; run closes the box afterwards.
void carryOut(QMessageBox &box, const ShownBox &shown, BoxAnswer answer)
{
    QMessageBox::StandardButton which = QMessageBox::NoButton;
    switch (answer) {
    case BoxAnswer::Button1:
    case BoxAnswer::Button2:
    case BoxAnswer::Button3: {
        // Button2 gives index 1, the second text; value() yields an empty string past the end, as
        // for Button3 on a box with two buttons. The search goes by text because box.buttons()
        // need not keep the order in which they were added.
        const QString text = shown.buttons.value(int(answer) - int(BoxAnswer::Button1));
        for (QAbstractButton *b : box.buttons())
            if (!text.isEmpty() && b->text() == text) {
                b->click();
                return;
            }
        return;
    }
    case BoxAnswer::Ok:
        which = QMessageBox::Ok;
        break;
    case BoxAnswer::Cancel:
        which = QMessageBox::Cancel;
        break;
    case BoxAnswer::Yes:
        which = QMessageBox::Yes;
        break;
    case BoxAnswer::No:
        which = QMessageBox::No;
        break;
    case BoxAnswer::Escape: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &press);
        return;
    }
    case BoxAnswer::CloseButton:
        box.close();
        return;
    }
    if (QAbstractButton *b = box.button(which))
        b->click();
}

// Shows the box and waits, in a local event loop, until it is closed.
// Returns the standard button that closed it, or NoButton.
QMessageBox::StandardButton run(QMessageBox &box, const ShownBox &shown)
{
    requireMainThread();
    box.setWindowModality(shown.modality);
    // The seam may close the box before the loop starts, and a quit() at that point has no effect
    // on a later exec(). The flag keeps run from waiting forever in that case.
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    box.show();
    if (seam()) {
        carryOut(box, shown, seam()(shown));
        if (!finished)
            box.done(QMessageBox::NoButton); // an answer the box has no button for
    }
    if (!finished)
        loop.exec(QEventLoop::DialogExec);
    box.hide();
    QAbstractButton *clicked = box.clickedButton();
    // Buttons added with a text and a role have no standard value and give NoButton here, which is
    // why choice looks at clickedButton() itself.
    return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

// Takes shown by value to complete it with the button texts and the box's address, which is valid
// only until this function returns. The list of buttons must not be empty: its first entry becomes
// the default when defaultButton is not in it, as with Cancel for a box of Yes and No.
QMessageBox::StandardButton showBox(ShownBox shown, const std::vector<ButtonSpec> &buttons, QWidget *owner,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(shown.icon, shown.caption, shown.text, QMessageBox::NoButton, owner);
    shown.window = &box;
    box.setTextFormat(Qt::PlainText);
    bool defaultShown = false;
    for (const ButtonSpec &entry : buttons) {
        QAbstractButton *b = box.addButton(entry.button);
        b->setText(QString::fromUtf8(entry.text));
        shown.buttons << b->text();
        defaultShown = defaultShown || entry.button == defaultButton;
    }
    box.setDefaultButton(defaultShown ? defaultButton : buttons.front().button);
    return run(box, shown);
}

} // namespace

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon)
{
    ShownBox shown;
    shown.kind = BoxKind::Question;
    shown.caption = title;
    shown.text = text;
    shown.icon = questionIcon(icon);
    // The other windows stay usable; a dialog waits, so that it cannot be
    // closed under the question.
    QWidget *const owner = ownerOf(parent);
    // Window-modal only when the owner is the parent's own dialog; another owner picked by
    // ownerOf, or a null parent, gives a non-modal box.
    shown.modality = qobject_cast<QDialog *>(owner) && owner == (parent ? parent->window() : nullptr)
                         ? Qt::WindowModal
                         : Qt::NonModal;
    const QMessageBox::StandardButton pressed = showBox(shown, buttonsFor(buttons), owner, defaultButton);
    // Callers can get Cancel even from a set without it, for example when a seam answers a box of
    // Yes and No with BoxAnswer::Cancel.
    return pressed == QMessageBox::NoButton ? QMessageBox::Cancel : pressed;
}

int choice(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
           const QStringList &buttons, int escapeIndex)
{
    ShownBox shown;
    shown.kind = BoxKind::Question;
    shown.caption = title;
    shown.text = text;
    shown.icon = questionIcon(icon);
    shown.modality = Qt::ApplicationModal;
    QMessageBox box(shown.icon, shown.caption, shown.text, QMessageBox::NoButton, ownerOf(parent));
    shown.window = &box;
    box.setTextFormat(Qt::PlainText);
    // What the box says can be selected and copied (an address, a fingerprint).
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    std::vector<QAbstractButton *> made;
    for (int i = 0; i < buttons.size(); ++i) {
        made.push_back(box.addButton(buttons[i], i == escapeIndex ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
        shown.buttons << buttons[i];
    }
    if (!made.empty()) {
        box.setDefaultButton(qobject_cast<QPushButton *>(made.front()));
        if (escapeIndex >= 0 && escapeIndex < int(made.size()))
            box.setEscapeButton(made[size_t(escapeIndex)]);
    }
    run(box, shown);
    // Compares the buttons themselves, so two with the same text still give different indexes.
    // Without a match the result is escapeIndex, even when that is no valid index.
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return int(i);
    return escapeIndex;
}

bool trustQuestion(QWidget *parent, const QString &title, const QString &text, const QString &yesText,
                   const QString &noText)
{
    ShownBox shown;
    shown.kind = BoxKind::Question;
    shown.caption = title;
    shown.text = text;
    shown.icon = QMessageBox::Warning;
    shown.modality = Qt::ApplicationModal;
    QMessageBox box(shown.icon, shown.caption, shown.text, QMessageBox::NoButton, ownerOf(parent));
    shown.window = &box;
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Standard buttons keep their values when their texts are replaced, so run can report Yes;
    // whatever else closes the box counts as no.
    box.addButton(QMessageBox::Yes)->setText(yesText);
    box.addButton(QMessageBox::No)->setText(noText);
    box.setDefaultButton(QMessageBox::No); // trusting takes a deliberate click
    box.setEscapeButton(QMessageBox::No);
    shown.buttons << yesText << noText;
    return run(box, shown) == QMessageBox::Yes;
}

void information(QWidget *parent, const QString &text)
{
    ShownBox shown;
    shown.kind = BoxKind::Information;
    shown.caption = QStringLiteral("Velbo-Generator");
    shown.text = text;
    shown.icon = QMessageBox::NoIcon;
    shown.modality = Qt::ApplicationModal;
    showBox(shown, {ButtonOk}, ownerOf(parent));
}

void showError(QWidget *parent, const QString &message)
{
    ShownBox shown;
    shown.kind = BoxKind::Error;
    shown.caption = QStringLiteral("Fehler");
    shown.text = errorDialogText(message);
    shown.icon = QMessageBox::Critical;
    shown.modality = Qt::ApplicationModal;
    showBox(shown, {ButtonOk}, ownerOf(parent));
}

QString errorDialogText(const QString &message)
{
    // Letters and digits have codes above the full stop, so "Datei fehlt" becomes "Datei fehlt.",
    // while a text ending in "." or "!" stays as it is. The test for empty comes first because
    // back() needs a character.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void setMessageBoxSeam(MessageBoxSeam s)
{
    seam() = std::move(s);
}

} // namespace velbo
