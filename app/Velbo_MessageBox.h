#pragma once
// The program's message boxes: the question box `TDAMessageBox::MessageDialog`,
// the plain information message and the error dialog. All of them are built
// and run here, so the whole program shows its boxes in one way, and tests
// can answer them through one seam.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace velbo {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };

// A set of buttons, held as a word in which bit n stands for button n.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (const TMsgDlgBtn b : buttons)
            m_word = std::uint16_t(m_word | (1u << unsigned(b)));
    }
    static constexpr TMsgDlgButtons fromWord(std::uint16_t word)
    {
        TMsgDlgButtons s;
        s.m_word = word;
        return s;
    }
    constexpr std::uint16_t word() const { return m_word; }

private:
    std::uint16_t m_word = 0;
};

// Codes of the pressed button.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class TDAMessageBox {
public:
    TDAMessageBox() = delete;

    // Shows a question box and returns the code of the pressed button
    // (Escape or the close button count as "Abbrechen" where the box has it).
    // The box does not block the other windows. HelpCtx is accepted and ignored.
    static int MessageDialog(const QString &Title, const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                             std::int32_t HelpCtx);
};

// A question box that belongs to a dialog of the program (the directory
// chooser): centred on it and above it, and the dialog waits for the
// answer. Buttons and result as MessageDialog.
int QuestionOverDialog(QWidget *dialog, const QString &Title, const QString &Msg, TMsgDlgType DlgType,
                       TMsgDlgButtons Buttons);

// A question box with buttons of its own texts, the first one the default;
// returns the index of the pressed button. Escape and the close button
// press the button at escapeIndex.
int ChoiceDialog(const QString &Title, const QString &Msg, TMsgDlgType DlgType, const QStringList &buttons,
                 int escapeIndex);

// A question with two buttons of the caller's words: the first says yes
// (the seam presses it with BoxAnswer::Yes), the second, the default,
// says no. The warning icon; the other windows wait. True for the first.
bool TrustQuestion(const QString &caption, const QString &text, const QString &yesText, const QString &noText);

// A plain message with one OK button, captioned with the application title.
void InformationMessage(const QString &text);

// The window every box is centred on and kept above (transient for): the
// main window. Without one (or while it is hidden), the active window.
void setBoxOwner(QWidget *mainWindow);

// The box for an error that left an event handler: caption "Fehler", the
// error icon, one OK button. Only the application object calls it.
void ErrorDialog(const QString &message);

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
