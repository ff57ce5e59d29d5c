/*
 * Builds the message boxes, runs each one in a local event loop and turns the button that closed
 * it into a result code, an index or a bool. The public functions fill a ShownBox, create a
 * QMessageBox from it, through showBox or by themselves, and hand both to run, which returns once
 * the box is closed. Two values outlive the calls: the window that boxes belong to and the test
 * seam, which answers a box in place of the user. Boxes may be run only on the application's main
 * thread.
 */
#include "app/Velbo_MessageBox.h"

#include "tools/Error.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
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

// A QPointer turns null when the window is destroyed, so boxParent then falls through to the
// active window instead of using a dangling pointer.
QPointer<QWidget> &owner()
{
    static QPointer<QWidget> w;
    return w;
}

// Boxes belong to the main window: centred on it and kept above it; while a
// modal dialog is open, to that dialog, which would block them otherwise.
QWidget *boxParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (owner() && owner()->isVisible())
        return owner();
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

// The button sets the question box understands, compared as exact words.
std::vector<ButtonSpec> buttonsFor(TMsgDlgButtons set)
{
    // The word depends only on which buttons are in the set, not on their order: mbOK and mbCancel
    // are bits 2 and 3, giving 4 + 8 = 12, while Yes, No and Cancel give 1 + 2 + 8 = 11.
    switch (set.word()) {
    case TMsgDlgButtons{mbOK, mbCancel}.word():
        return {ButtonOk, ButtonCancel};
    case TMsgDlgButtons{mbYes, mbNo}.word():
        return {ButtonYes, ButtonNo};
    case TMsgDlgButtons{mbYes, mbNo, mbCancel}.word():
        return {ButtonYes, ButtonNo, ButtonCancel};
    default:
        return {ButtonOk}; // no caller passes another set
    }
}

QMessageBox::Icon iconFor(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtInformation:
    case mtCustom:
        break;
    }
    return QMessageBox::Information;
}

void requireMainThread()
{
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        throw Failure(QStringLiteral("Meldungen müssen im Haupt-UI-Thread angezeigt werden."));
}

// Acts on the box as a user would, by clicks, a key press or a close request, so that
// clickedButton is set the usual way. If the box lacks the button asked for, nothing happens here
// and run closes the box.
void carryOut(QMessageBox &box, const ShownBox &shown, BoxAnswer answer)
{
    QMessageBox::StandardButton which = QMessageBox::NoButton;
    switch (answer) {
    case BoxAnswer::Button1:
    case BoxAnswer::Button2:
    case BoxAnswer::Button3: {
        // Button2 gives index 1. Past the end of the list, value() returns an empty string, which
        // the loop below refuses to match.
        const QString text = shown.buttons.value(int(answer) - int(BoxAnswer::Button1));
        // Buttons are found by their text because buttons() need not list them in the order they
        // were added.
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
        // sendEvent delivers the key before it returns, so run can tell right afterwards whether
        // the box has closed.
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
    // Records a close that happens before the loop starts. Quitting a loop that is not yet running
    // has no effect, so without this flag exec would wait for a signal that has already been sent.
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
    // Null when the box was ended without a button, as by done() above; a button added with a text
    // of its own is no standard button and also yields NoButton.
    QAbstractButton *clicked = box.clickedButton();
    return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

// Takes its own copy of shown to add the window and the button texts. The list of buttons must not
// be empty, since its first entry becomes the default.
QMessageBox::StandardButton showBox(ShownBox shown, const std::vector<ButtonSpec> &buttons,
                                    QWidget *parent = boxParent())
{
    QMessageBox box(shown.icon, shown.caption, shown.text, QMessageBox::NoButton, parent);
    shown.window = &box;
    box.setTextFormat(Qt::PlainText);
    for (const ButtonSpec &entry : buttons) {
        QAbstractButton *b = box.addButton(entry.button);
        // Replaces Qt's own caption; the text is then read back into shown.buttons, so carryOut
        // compares the same strings.
        b->setText(QString::fromUtf8(entry.text));
        shown.buttons << b->text();
    }
    box.setDefaultButton(buttons.front().button); // the first button is the default
    return run(box, shown);
}

} // namespace

namespace {

int question(QWidget *parent, Qt::WindowModality modality, const QString &Title, const QString &Msg,
             TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    ShownBox shown;
    shown.kind = BoxKind::Question;
    shown.caption = Title;
    shown.text = Msg;
    shown.icon = iconFor(DlgType);
    shown.modality = modality;
    switch (showBox(shown, buttonsFor(Buttons), parent)) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    // Covers Cancel and a box that ended without a button. Escape in a Yes/No box does not arrive
    // here: Qt takes the lone No button as the escape button, which gives IDNO.
    default:
        return IDCANCEL;
    }
}

} // namespace

// Although the box is not modal, the call returns only after it is closed; meanwhile other events
// are handled, so the caller's state can change before the answer arrives.
int TDAMessageBox::MessageDialog(const QString &Title, const QString &Msg, TMsgDlgType DlgType,
                                 TMsgDlgButtons Buttons, std::int32_t /*HelpCtx*/)
{
    // The other windows stay usable.
    return question(boxParent(), Qt::NonModal, Title, Msg, DlgType, Buttons);
}

// Without a dialog this behaves as MessageDialog does, with the same parent and no modality.
int QuestionOverDialog(QWidget *dialog, const QString &Title, const QString &Msg, TMsgDlgType DlgType,
                       TMsgDlgButtons Buttons)
{
    // The dialog waits: it cannot be closed under the question.
    return question(dialog ? dialog : boxParent(), dialog ? Qt::WindowModal : Qt::NonModal, Title, Msg, DlgType,
                    Buttons);
}

int ChoiceDialog(const QString &Title, const QString &Msg, TMsgDlgType DlgType, const QStringList &buttons,
                 int escapeIndex)
{
    ShownBox shown;
    shown.kind = BoxKind::Question;
    shown.caption = Title;
    shown.text = Msg;
    shown.icon = iconFor(DlgType);
    shown.modality = Qt::ApplicationModal;
    QMessageBox box(shown.icon, shown.caption, shown.text, QMessageBox::NoButton, boxParent());
    shown.window = &box;
    box.setTextFormat(Qt::PlainText);
    // What the box says can be selected and copied (an address, a fingerprint).
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Keeps the buttons in the caller's order, so that a position in this list is the index to
    // return.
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
    // The result is ignored because these buttons have no standard code; the clicked button is
    // looked up by pointer instead. With two buttons and escapeIndex 1, Escape clicks made[1] and
    // the loop returns 1.
    run(box, shown);
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return int(i);
    return escapeIndex;
}

bool TrustQuestion(const QString &caption, const QString &text, const QString &yesText, const QString &noText)
{
    ShownBox shown;
    shown.kind = BoxKind::Question;
    shown.caption = caption;
    shown.text = text;
    shown.icon = QMessageBox::Warning;
    shown.modality = Qt::ApplicationModal;
    QMessageBox box(shown.icon, shown.caption, shown.text, QMessageBox::NoButton, boxParent());
    shown.window = &box;
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Standard buttons under the caller's texts: BoxAnswer::Yes and the comparison at the end work
    // by code, whatever the wording.
    box.addButton(QMessageBox::Yes)->setText(yesText);
    box.addButton(QMessageBox::No)->setText(noText);
    box.setDefaultButton(QMessageBox::No); // trusting takes a deliberate click
    box.setEscapeButton(QMessageBox::No);
    shown.buttons << yesText << noText;
    // Anything other than the Yes button, including a box ended without a click, counts as no.
    return run(box, shown) == QMessageBox::Yes;
}

void InformationMessage(const QString &text)
{
    ShownBox shown;
    shown.kind = BoxKind::Information;
    shown.caption = QStringLiteral("Velbo-Generator");
    shown.text = text;
    shown.icon = QMessageBox::NoIcon;
    shown.modality = Qt::ApplicationModal;
    showBox(shown, {ButtonOk});
}

void ErrorDialog(const QString &message)
{
    ShownBox shown;
    shown.kind = BoxKind::Error;
    shown.caption = QStringLiteral("Fehler");
    shown.text = errorDialogText(message);
    shown.icon = QMessageBox::Critical;
    shown.modality = Qt::ApplicationModal;
    showBox(shown, {ButtonOk});
}

// "Datei fehlt" ends in a letter, whose code is above that of the full stop (0x2E), and becomes
// "Datei fehlt."; a text ending in "." or "!" (0x21) stays as it is. The test for empty comes
// first because back() needs a character.
QString errorDialogText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

// Stores a pointer without taking ownership; boxes opened later use it.
void setBoxOwner(QWidget *mainWindow)
{
    owner() = mainWindow;
}

void setMessageBoxSeam(MessageBoxSeam s)
{
    seam() = std::move(s);
}

} // namespace velbo
