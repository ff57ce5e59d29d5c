// The message boxes: buttons, icons, results, the information caption, the
// error dialog and the one place where errors leaving a handler end up.
#include "GuiTestSupport.h"

#include "app/VelboApplication.h"
#include "tools/Error.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <iterator>
#include <stdexcept>

using namespace velbo;
using guitest::BoxScript;

namespace {

struct DialogCase {
    QMessageBox::Icon asked; // the icon the caller asks for
    QMessageBox::StandardButtons buttons;
    BoxAnswer answer;
    QMessageBox::StandardButton result;
    QMessageBox::Icon icon; // the icon shown
    QStringList shownButtons;
};

constexpr QMessageBox::StandardButtons YesNoCancelSet = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
constexpr QMessageBox::StandardButtons YesNoSet = QMessageBox::Yes | QMessageBox::No;
constexpr QMessageBox::StandardButtons OkCancelSet = QMessageBox::Ok | QMessageBox::Cancel;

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

TEST(Question, ButtonSetsIconsAndResults)
{
    using B = QMessageBox;
    const DialogCase cases[] = {
        {B::Warning, YesNoCancelSet, BoxAnswer::Yes, B::Yes, B::Warning, YesNoCancel},
        {B::Warning, YesNoCancelSet, BoxAnswer::No, B::No, B::Warning, YesNoCancel},
        {B::Warning, YesNoCancelSet, BoxAnswer::Cancel, B::Cancel, B::Warning, YesNoCancel},
        {B::Warning, YesNoCancelSet, BoxAnswer::Escape, B::Cancel, B::Warning, YesNoCancel},
        {B::Warning, YesNoCancelSet, BoxAnswer::CloseButton, B::Cancel, B::Warning, YesNoCancel},
        {B::Critical, OkCancelSet, BoxAnswer::Ok, B::Ok, B::Critical, OkCancel},
        {B::Critical, OkCancelSet, BoxAnswer::Escape, B::Cancel, B::Critical, OkCancel},
        {B::Question, YesNoSet, BoxAnswer::Yes, B::Yes, B::Question, YesNo},
        {B::Question, YesNoSet, BoxAnswer::No, B::No, B::Question, YesNo},
        {B::Information, YesNoCancelSet, BoxAnswer::No, B::No, B::Information, YesNoCancel},
        // A question asked without an icon shows the information icon, not a box without one.
        {B::NoIcon, YesNoSet, BoxAnswer::Yes, B::Yes, B::Information, YesNo},
        {B::NoIcon, OkCancelSet, BoxAnswer::Cancel, B::Cancel, B::Information, OkCancel},
        // A set that merely contains a known one is not that set: one OK button.
        {B::Warning, YesNoCancelSet | B::Help, BoxAnswer::Ok, B::Ok, B::Warning, {QStringLiteral("OK")}},
    };
    for (const DialogCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "icon " << int(c.asked) << ", set " << int(c.buttons) << ", answer "
                                        << int(c.answer));
        BoxScript boxes;
        boxes.preset({c.answer});
        EXPECT_EQ(question(nullptr, QStringLiteral("Titel"), QStringLiteral("Text?"), c.buttons,
                           QMessageBox::NoButton, c.asked),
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

TEST(Question, OtherWindowsStayUsableWhileItIsOpen)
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
    EXPECT_EQ(question(&other, QStringLiteral("Warnung"), QStringLiteral("Wirklich?"), YesNoCancelSet,
                       QMessageBox::Yes, QMessageBox::Warning),
              QMessageBox::No);
    EXPECT_EQ(clicks, 1);
}

// Every kind of box belongs to the window of the widget it is given (centred
// on it, kept above it); a hidden window (at start) gives none of its own.
TEST(BoxParent, EveryBoxBelongsToTheWindowOfItsParent)
{
    QWidget window;
    auto *inner = new QPushButton(QStringLiteral("Innen"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget hidden;
    auto *hiddenInner = new QPushButton(QStringLiteral("Versteckt"), &hidden);
    // Another window is the active one: the box still goes to its parent's.
    QWidget active;
    active.show();
    active.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));

    const std::function<void(QWidget *)> boxes[] = {
        [](QWidget *p) { question(p, QStringLiteral("T"), QStringLiteral("?"), YesNoSet, QMessageBox::Yes); },
        [](QWidget *p) { choice(p, QStringLiteral("T"), QStringLiteral("?"), QMessageBox::Question, {QStringLiteral("A")}, 0); },
        [](QWidget *p) { trustQuestion(p, QStringLiteral("T"), QStringLiteral("?"), QStringLiteral("Ja"), QStringLiteral("Nein")); },
        [](QWidget *p) { information(p, QStringLiteral("!")); },
        [](QWidget *p) { showError(p, QStringLiteral("!")); },
    };
    for (size_t i = 0; i < std::size(boxes); ++i) {
        SCOPED_TRACE(i);
        BoxScript script;
        QWidget *owner = nullptr;
        script.onShow = [&](const ShownBox &shown) { owner = shown.window->parentWidget(); };
        script.preset({BoxAnswer::Escape, BoxAnswer::Escape});
        boxes[i](inner);
        EXPECT_EQ(owner, &window);
        boxes[i](hiddenInner);
        EXPECT_EQ(owner, QApplication::activeWindow());
        EXPECT_EQ(script.shown().size(), 2u);
    }
}

// A question over a dialog makes that dialog wait; over the main window it
// leaves every window usable. While a modal dialog is open, the box belongs
// to that dialog, which would block it otherwise.
TEST(BoxParent, AQuestionOverADialogMakesItWaitAndAModalDialogTakesTheBox)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDialog dialog(&window);
    auto *field = new QPushButton(QStringLiteral("Feld"), &dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    BoxScript script;
    QWidget *owner = nullptr;
    script.onShow = [&](const ShownBox &shown) { owner = shown.window->parentWidget(); };
    script.preset({BoxAnswer::No, BoxAnswer::No, BoxAnswer::No});
    EXPECT_EQ(question(field, QStringLiteral("Bestätigen"), QStringLiteral("?"), YesNoSet, QMessageBox::Yes),
              QMessageBox::No);
    EXPECT_EQ(owner, &dialog);
    EXPECT_EQ(script.shown().back().modality, Qt::WindowModal);

    question(&window, QStringLiteral("Warnung"), QStringLiteral("?"), YesNoSet, QMessageBox::Yes);
    EXPECT_EQ(owner, &window);
    EXPECT_EQ(script.shown().back().modality, Qt::NonModal);

    dialog.hide();
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    question(&window, QStringLiteral("Warnung"), QStringLiteral("?"), YesNoSet, QMessageBox::Yes);
    EXPECT_EQ(owner, &dialog);
    EXPECT_EQ(script.shown().back().modality, Qt::NonModal);
}

TEST(Information, CaptionVelboGeneratorNoIconOneOkButton)
{
    BoxScript boxes;
    boxes.preset({BoxAnswer::Ok});
    information(nullptr, QStringLiteral("Fertig!"));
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
    EXPECT_EQ(question(&other, QStringLiteral("Warnung"), QStringLiteral("Wirklich?"), YesNoCancelSet,
                       QMessageBox::Yes, QMessageBox::Warning),
              QMessageBox::No);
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
    EXPECT_EQ(question(&other, QStringLiteral("Titel"), QStringLiteral("Text?"), OkCancelSet, QMessageBox::Ok),
              QMessageBox::Cancel);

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
    showError(&other, QStringLiteral("Die Datei fehlt"));
    person.stop();
    EXPECT_EQ(text, QStringLiteral("Die Datei fehlt."));
    EXPECT_TRUE(boxIsModal);
    EXPECT_EQ(openBox(), nullptr);
}
