// The message boxes: buttons, icons, results, the information caption, the
// error dialog and the one place where errors leaving a handler end up.
#include "GuiTestSupport.h"

#include "app/VelboApplication.h"
#include "tools/Error.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

using namespace velbo;
using guitest::BoxScript;

namespace {

struct DialogCase {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    BoxAnswer answer;
    int result;
    QMessageBox::Icon icon;
    QStringList shownButtons;
};

const QStringList YesNoCancel{QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Abbrechen")};
const QStringList YesNo{QStringLiteral("Ja"), QStringLiteral("Nein")};
const QStringList OkCancel{QStringLiteral("OK"), QStringLiteral("Abbrechen")};

// The message box on the screen, if one is open.
QMessageBox *openBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

QStringList buttonTexts(const QMessageBox &box)
{
    QStringList texts;
    for (QAbstractButton *b : box.buttons())
        texts << b->text();
    return texts;
}

} // namespace

TEST(MessageDialog, ButtonSetsIconsAndResults)
{
    const DialogCase cases[] = {
        {mtWarning, {mbYes, mbNo, mbCancel}, BoxAnswer::Yes, IDYES, QMessageBox::Warning, YesNoCancel},
        {mtWarning, {mbYes, mbNo, mbCancel}, BoxAnswer::No, IDNO, QMessageBox::Warning, YesNoCancel},
        {mtWarning, {mbYes, mbNo, mbCancel}, BoxAnswer::Cancel, IDCANCEL, QMessageBox::Warning, YesNoCancel},
        {mtWarning, {mbYes, mbNo, mbCancel}, BoxAnswer::Escape, IDCANCEL, QMessageBox::Warning, YesNoCancel},
        {mtWarning, {mbYes, mbNo, mbCancel}, BoxAnswer::CloseButton, IDCANCEL, QMessageBox::Warning, YesNoCancel},
        {mtError, {mbOK, mbCancel}, BoxAnswer::Ok, IDOK, QMessageBox::Critical, OkCancel},
        {mtError, {mbOK, mbCancel}, BoxAnswer::Escape, IDCANCEL, QMessageBox::Critical, OkCancel},
        {mtConfirmation, {mbYes, mbNo}, BoxAnswer::Yes, IDYES, QMessageBox::Question, YesNo},
        {mtConfirmation, {mbYes, mbNo}, BoxAnswer::No, IDNO, QMessageBox::Question, YesNo},
        {mtInformation, TMsgDlgButtons::fromWord(11), BoxAnswer::No, IDNO, QMessageBox::Information, YesNoCancel},
        // The custom type shows the information icon, not a box without one.
        {mtCustom, TMsgDlgButtons::fromWord(3), BoxAnswer::Yes, IDYES, QMessageBox::Information, YesNo},
        {mtCustom, TMsgDlgButtons::fromWord(12), BoxAnswer::Cancel, IDCANCEL, QMessageBox::Information, OkCancel},
        // A set that merely contains a known one is not that set: one OK button.
        {mtWarning, {mbYes, mbNo, mbCancel, mbHelp}, BoxAnswer::Ok, IDOK, QMessageBox::Warning, {QStringLiteral("OK")}},
    };
    for (const DialogCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", set " << c.buttons.word() << ", answer "
                                        << int(c.answer));
        BoxScript boxes;
        boxes.preset({c.answer});
        EXPECT_EQ(TDAMessageBox::MessageDialog(QStringLiteral("Titel"), QStringLiteral("Text?"), c.type, c.buttons, 0),
                  c.result);
        ASSERT_EQ(boxes.shown().size(), 1u);
        const ShownBox &box = boxes.shown().front();
        EXPECT_EQ(box.kind, BoxKind::Question);
        EXPECT_EQ(box.caption, QStringLiteral("Titel"));
        EXPECT_EQ(box.text, QStringLiteral("Text?"));
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.shownButtons);
    }
}

TEST(MessageDialog, OtherWindowsStayUsableWhileItIsOpen)
{
    QWidget other;
    auto *button = new QPushButton(QStringLiteral("Weiter"), &other);
    button->resize(100, 30);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    BoxScript boxes;
    boxes.preset({BoxAnswer::No});
    boxes.onShow = [&](const ShownBox &) {
        QMessageBox *shown = openBox();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->windowModality(), Qt::NonModal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(other.isEnabled());
        QTest::mouseClick(button, Qt::LeftButton); // while the box is open
    };
    EXPECT_EQ(TDAMessageBox::MessageDialog(QStringLiteral("Warnung"), QStringLiteral("Wirklich?"), mtWarning,
                                           {mbYes, mbNo, mbCancel}, 0),
              IDNO);
    EXPECT_EQ(clicks, 1);
}

TEST(InformationMessage, CaptionVelboGeneratorNoIconOneOkButton)
{
    BoxScript boxes;
    boxes.preset({BoxAnswer::Ok});
    InformationMessage(QStringLiteral("Fertig!"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    const ShownBox &box = boxes.shown().front();
    EXPECT_EQ(box.kind, BoxKind::Information);
    EXPECT_EQ(box.caption, QStringLiteral("Velbo-Generator")); // not the program file's name
    EXPECT_EQ(box.text, QStringLiteral("Fertig!"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
}

TEST(ErrorDialog, FullStopRule)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Datei fehlt", "Datei fehlt."},   {"Fehler 5", "Fehler 5."}, {"Wirklich?", "Wirklich?."},
        {"Loginfehler!", "Loginfehler!"}, {"(siehe oben)", "(siehe oben)"}, {"Ende.", "Ende."},
        {"Pfad C:/x/", "Pfad C:/x/."},    {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(errorDialogText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// An error that leaves a click handler is shown once by the error dialog;
// the handler is abandoned and the next event is handled normally.
TEST(ErrorDialog, EveryErrorLeavingAHandlerIsShownOnce)
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Los"), &window);
    button->resize(100, 30);
    int step = 0;
    bool reachedEnd = false;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++step;
        if (step == 1)
            throw Failure(QStringLiteral("Die Datei kann nicht erstellt werden"));
        if (step == 2)
            throw std::runtime_error("Abbruch!");
        if (step == 3) {
            try {
                throw std::runtime_error("innen");
            } catch (...) {
                std::throw_with_nested(std::runtime_error("außen"));
            }
        }
        reachedEnd = true;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    BoxScript boxes;
    const char *expected[] = {"Die Datei kann nicht erstellt werden.", "Abbruch!", "innen."};
    for (const char *text : expected) {
        boxes.clear();
        boxes.preset({BoxAnswer::Ok});
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(boxes.shown().size(), 1u) << text;
        const ShownBox &box = boxes.shown().front();
        EXPECT_EQ(box.kind, BoxKind::Error);
        EXPECT_EQ(box.caption, QStringLiteral("Fehler"));
        EXPECT_EQ(box.text, QString::fromUtf8(text));
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_FALSE(reachedEnd);
    }
    boxes.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(reachedEnd);
    EXPECT_TRUE(boxes.shown().empty());
}

// Without the seam the boxes wait in their own event loop until a person
// answers: a timer stands in for the person and presses keys on the real box.
TEST(MessageBoxWaiting, TheRealBoxesWaitForAnAnswer)
{
    QWidget other;
    auto *button = new QPushButton(QStringLiteral("Weiter"), &other);
    button->resize(100, 30);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    // The question box: not modal, the other window is used while it waits,
    // then "Nein" is chosen with the keyboard.
    Qt::WindowModality modality = Qt::ApplicationModal;
    QStringList buttons;
    int ticksWhileOpen = 0;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        QMessageBox *box = openBox();
        if (!box)
            return;
        if (++ticksWhileOpen == 1) {
            modality = box->windowModality();
            buttons = buttonTexts(*box);
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (ticksWhileOpen == 5) {
            QTest::keyClick(box->button(QMessageBox::No), Qt::Key_Space);
        }
    });
    person.start(20);
    EXPECT_EQ(TDAMessageBox::MessageDialog(QStringLiteral("Warnung"), QStringLiteral("Wirklich?"), mtWarning,
                                           {mbYes, mbNo, mbCancel}, 0),
              IDNO);
    EXPECT_GE(ticksWhileOpen, 5); // it waited
    EXPECT_EQ(modality, Qt::NonModal);
    buttons.sort(); // on the screen in the platform's order
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("Ja"), QStringLiteral("Nein")}));
    EXPECT_EQ(clicks, 1);

    // Escape on a question with "Abbrechen".
    QObject::disconnect(&person, nullptr, nullptr, nullptr);
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (QMessageBox *box = openBox())
            QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(TDAMessageBox::MessageDialog(QStringLiteral("Titel"), QStringLiteral("Text?"), mtConfirmation,
                                           {mbOK, mbCancel}, 0),
              IDCANCEL);

    // The error dialog is modal to the whole application and waits for OK.
    bool boxIsModal = false;
    QString text;
    QObject::disconnect(&person, nullptr, nullptr, nullptr);
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (QMessageBox *box = openBox()) {
            boxIsModal = QApplication::activeModalWidget() == box;
            text = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    ErrorDialog(QStringLiteral("Die Datei fehlt"));
    person.stop();
    EXPECT_EQ(text, QStringLiteral("Die Datei fehlt."));
    EXPECT_TRUE(boxIsModal);
    EXPECT_EQ(openBox(), nullptr);
}
