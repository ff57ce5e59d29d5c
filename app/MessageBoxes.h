#pragma once
// The program's message boxes: questions with standard buttons, questions
// with buttons of their own words, the plain information message and the
// error dialog. All of them are built and run here, so the whole program
// shows its boxes in one way (German button texts), and tests can answer
// them through one seam.
//
// Every box takes the widget it belongs to: it is centred on that widget's
// window and stays above it. While a modal dialog is open, the box belongs
// to that dialog, which would block it otherwise; while the window is
// hidden (at start), to the active window.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

namespace velbo {

// A question with standard buttons: "OK" and "Abbrechen", "Ja" and "Nein",
// or "Ja", "Nein" and "Abbrechen"; any other set shows one "OK" button.
// Returns the button pressed; Escape or the close button count as
// "Abbrechen" where the box has it (QMessageBox::Cancel when no button was
// pressed). The box does not block the other windows, unless its parent is
// a dialog: that dialog waits for the answer and cannot be closed under it.
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton,
                                     QMessageBox::Icon icon = QMessageBox::Question);

// A question with buttons of its own texts, the first one the default;
// returns the index of the pressed button. Escape and the close button
// press the button at escapeIndex. The other windows wait; the text can be
// selected and copied.
int choice(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
           const QStringList &buttons, int escapeIndex);

// A question with two buttons of the caller's words: the first says yes
// (the seam presses it with BoxAnswer::Yes), the second, the default,
// says no. The warning icon; the other windows wait. True for the first.
bool trustQuestion(QWidget *parent, const QString &title, const QString &text, const QString &yesText,
                   const QString &noText);

// A plain message with one OK button, captioned with the application title.
void information(QWidget *parent, const QString &text);

// The box for an error that left an event handler: caption "Fehler", the
// error icon, one OK button. The application object calls it, and a dialog
// that stays open after an error of its own.
void showError(QWidget *parent, const QString &message);

// The text the error dialog shows: a full stop is appended when the last
// character's code is above that of the full stop.
QString errorDialogText(const QString &message);

// --- Test seam -------------------------------------------------------------

enum class BoxKind { Question, Information, Error };

// What a box showed.
struct ShownBox {
    BoxKind kind = BoxKind::Question;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;          // texts, in the order of the set
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *window = nullptr;    // the box itself, shown while the seam runs
};

// How the seam answers a box: press a button, or press Escape, or click the
// window's close button. Button1 to Button3 press a box's first to third
// button in the order of ShownBox::buttons.
enum class BoxAnswer { Ok, Cancel, Yes, No, Escape, CloseButton, Button1, Button2, Button3 };

// While a seam is set, every box is still built and shown, then handed to the
// seam, whose answer is carried out on the box at once; no box waits for a
// person. An empty function removes the seam.
using MessageBoxSeam = std::function<BoxAnswer(const ShownBox &)>;
void setMessageBoxSeam(MessageBoxSeam seam);

} // namespace velbo
