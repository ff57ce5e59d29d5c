// Window placement and stacking under a real window manager (openbox on
// Xvfb, see run_under_wm.sh): the main window's frame on the screen, boxes
// centred on and kept above the main window, the progress window.
#include "../gui/GuiTestSupport.h"
#include "app/ContrastWarningLabel.h"
#include "app/ProgressWindow.h"
#include "support/FtpTestServer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <tuple>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;
using guitest::waitUntil;

namespace {

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The output of xprop for a property of a window (or of the root window).
QString xprop(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), arguments);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The managed windows from bottom to top.
QList<WId> stackingOrder()
{
    QList<WId> ids;
    const QString out = xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out); it.hasNext();)
        ids << it.next().captured().toULongLong(nullptr, 16);
    return ids;
}

bool isAbove(const QWidget &upper, const QWidget &lower)
{
    const QList<WId> order = stackingOrder();
    const qsizetype u = order.indexOf(upper.winId());
    const qsizetype l = order.indexOf(lower.winId());
    return u >= 0 && l >= 0 && u > l;
}

// The window manager has framed the window (it tells the frame's extents).
bool framed(const QWidget &w)
{
    if (!w.isVisible())
        return false;
    const QString extents =
        xprop({QStringLiteral("-id"), QString::number(w.winId()), QStringLiteral("_NET_FRAME_EXTENTS")});
    return extents.contains(QLatin1Char('=')) && !extents.contains(QStringLiteral("= 0, 0, 0, 0"));
}

// Waits until the window has stayed where it is for a moment.
void waitForStillness(const QWidget &w)
{
    QRect last;
    int still = 0;
    waitUntil([&] {
        if (w.frameGeometry() == last)
            ++still;
        else
            still = 0;
        last = w.frameGeometry();
        QTest::qWait(20);
        return still >= 10;
    });
}

QString iniValue(const QString &iniPath, const QString &key)
{
    const QString text = QString::fromLatin1(testsupport::readBytes(iniPath));
    const QRegularExpression line(QStringLiteral("(?:^|\\n)") + key + QStringLiteral("=([^\\r\\n]*)"));
    return line.match(text).captured(1);
}

} // namespace

class WindowOnScreen : public GuiTest {
protected:
    Window &startFramed()
    {
        Window &f = start();
        EXPECT_TRUE(waitUntil([&] { return framed(f); }));
        waitForStillness(f);
        return f;
    }
};

TEST_F(WindowOnScreen, FirstStartShowsTheWholeFrameAtTheTopLeftCorner)
{
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Window &f = startFramed();
        EXPECT_TRUE(waitUntil([&] {
            return f.size() == QSize(807, 485) && f.frameGeometry().topLeft() == screenArea().topLeft();
        })) << f.width() << "x" << f.height() << " at " << f.frameGeometry().x() << "," << f.frameGeometry().y();
        EXPECT_TRUE(screenArea().contains(f.frameGeometry()));
        ASSERT_TRUE(closeWindow());
        form.reset();
        // Saved as it was; the next start comes up the same way.
        EXPECT_EQ(iniValue(path(QStringLiteral("Velbo.ini")), QStringLiteral("left")),
                  QString::number(screenArea().left()));
        EXPECT_EQ(iniValue(path(QStringLiteral("Velbo.ini")), QStringLiteral("top")),
                  QString::number(screenArea().top()));
    }
}

TEST_F(WindowOnScreen, SizeCorrectionKeepsTheFramesTopLeftCorner)
{
    testsupport::writeBytes(path(QStringLiteral("Velbo.ini")),
                            "[Form]\r\nwidth=700\r\nheight=400\r\ntop=150\r\nleft=200\r\n");
    Window &f = startFramed();
    // The window manager may take a moment under load; where the frame ends
    // up is what counts.
    EXPECT_TRUE(waitUntil([&] { return f.size() == QSize(805, 485) && f.frameGeometry().topLeft() == QPoint(200, 150); }))
        << f.width() << "x" << f.height() << " at " << f.frameGeometry().x() << "," << f.frameGeometry().y();
}

TEST_F(WindowOnScreen, ASavedPlaceOffTheScreenIsBroughtBack)
{
    const QPoint places[] = {{-2000, -2000}, {5000, 100}, {100, -500}, {100, 5000}, {-1, -20}};
    for (const QPoint &place : places) {
        SCOPED_TRACE(testing::Message() << place.x() << "," << place.y());
        testsupport::writeBytes(path(QStringLiteral("Velbo.ini")),
                                QStringLiteral("[Form]\r\nwidth=900\r\nheight=560\r\ntop=%1\r\nleft=%2\r\n")
                                    .arg(place.y())
                                    .arg(place.x())
                                    .toLatin1());
        Window &f = startFramed();
        EXPECT_TRUE(screenArea().contains(f.frameGeometry())) << f.frameGeometry().x() << "," << f.frameGeometry().y();
        form.reset();
    }
}

TEST_F(WindowOnScreen, AWindowClosedMaximisedSavesItsNormalGeometry)
{
    testsupport::writeBytes(path(QStringLiteral("Velbo.ini")),
                            "[Form]\r\nwidth=900\r\nheight=560\r\ntop=80\r\nleft=100\r\n");
    Window &f = startFramed();
    f.showMaximized();
    ASSERT_TRUE(waitUntil([&] { return f.isMaximized() && f.width() > 1000; }));
    waitForStillness(f);
    ASSERT_TRUE(closeWindow());
    const QString ini = path(QStringLiteral("Velbo.ini"));
    EXPECT_EQ(iniValue(ini, QStringLiteral("width")), QStringLiteral("900"));
    EXPECT_EQ(iniValue(ini, QStringLiteral("height")), QStringLiteral("560"));
    EXPECT_EQ(iniValue(ini, QStringLiteral("left")), QStringLiteral("100"));
    EXPECT_EQ(iniValue(ini, QStringLiteral("top")), QStringLiteral("80"));
}

// Every kind of box opens centred on the main window, belongs to it
// (transient) and stays above it when the main window is raised.
TEST_F(WindowOnScreen, BoxesAreCentredOnTheMainWindowAndStayAboveIt)
{
    testsupport::writeBytes(path(QStringLiteral("Velbo.ini")),
                            "[Form]\r\nwidth=900\r\nheight=560\r\ntop=300\r\nleft=250\r\n");
    Window &f = startFramed();
    int checked = 0;
    boxes.onShow = [&](const ShownBox &shown) {
        SCOPED_TRACE(shown.text.toStdString());
        QWidget *box = shown.window;
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(waitUntil([&] { return framed(*box); }));
        waitForStillness(*box);
        const QPoint offset = box->geometry().center() - f.geometry().center();
        EXPECT_LE(offset.manhattanLength(), 24) << offset.x() << "," << offset.y();
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), f.windowHandle());
        // The main window is clicked (raised and activated): the box stays on top.
        f.raise();
        f.activateWindow();
        QTest::qWait(300);
        EXPECT_TRUE(isAbove(*box, f));
        ++checked;
    };
    boxes.preset({BoxAnswer::Ok, BoxAnswer::No, BoxAnswer::Ok});
    information(&f, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    question(&f, QStringLiteral("Warnung"), QStringLiteral("Soll diese Zeile wirklich gelöscht werden?"),
             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Warning);
    showError(&f, QStringLiteral("Zeitüberschreitung bei der Verbindung zu 127.0.0.1"));
    EXPECT_EQ(checked, 3);
}

// The progress window during an upload (to a server that answers each
// command after 10 s): its whole text visible, no window buttons, centred
// on the main window, the step named under the bar. A close of the main
// window meanwhile ends the upload within a second.
TEST_F(WindowOnScreen, ProgressWindowDuringAnUpload)
{
    testsupport::FtpTestServer *server = testsupport::sharedFtpServer();
    ASSERT_NE(server, nullptr);
    testsupport::writeBytes(path(QStringLiteral("Velbo.ini")),
                            "[Form]\r\nwidth=900\r\nheight=560\r\ntop=200\r\nleft=150\r\n");
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions); // a quiz to upload
    Window &f = startFramed();
    setTicked(useServerBox(f), true);
    typeInto(control<QLineEdit>(f, "serverEdit"), QStringLiteral("127.0.0.1"));
    typeInto(control<QLineEdit>(f, "userEdit"), QStringLiteral("velbo"));
    typeInto(control<QLineEdit>(f, "passwordEdit"), testsupport::FtpTestServer::Password);
    typeInto(control<QLineEdit>(f, "serverPathEdit"), QStringLiteral("."));
    f.ftpOptions.port = server->slowPort();

    bool looked = false;
    QElapsedTimer closeClock;
    // Once the uploads have begun (the quiz is generated first).
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (looked || !f.publishRunning())
            return;
        QWidget &p = progressWindow(f);
        looked = true;
        ASSERT_TRUE(waitUntil([&] { return p.isVisible() && QTest::qWaitForWindowExposed(&p); }));
        waitForStillness(p);
        EXPECT_TRUE(waitUntil(
            [&] { return control<QLabel>(p, "stepLabel").text() == QStringLiteral("Verbinde mit 127.0.0.1…"); }));
        EXPECT_GE(control<QLabel>(p, "statusLabel").width(),
                  QFontMetrics(control<QLabel>(p, "statusLabel").font())
                      .horizontalAdvance(control<QLabel>(p, "statusLabel").text()));
        EXPECT_GE(control<QLabel>(p, "stepLabel").y(), control<QProgressBar>(p, "progressBar").geometry().bottom());
        // No title bar of the window manager, so none of its buttons; the
        // caption is the window's own.
        EXPECT_EQ(p.frameGeometry(), p.geometry());
        EXPECT_EQ(xprop({QStringLiteral("-id"), QString::number(p.winId()), QStringLiteral("_NET_FRAME_EXTENTS")})
                      .section(QLatin1Char('='), 1)
                      .simplified(),
                  QStringLiteral("0, 0, 0, 0"));
        EXPECT_EQ(control<QLabel>(p, "captionLabel").text(), QStringLiteral("Velbo-Datenübertragung"));
        const QPoint offset = p.frameGeometry().center() - f.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 24) << offset.x() << "," << offset.y();
        EXPECT_EQ(p.windowHandle()->transientParent(), f.windowHandle());
        const QString shots = qEnvironmentVariable("VELBO_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            const QRect frame = p.frameGeometry();
            QGuiApplication::primaryScreen()
                ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                .save(QDir(shots).filePath(QStringLiteral("fortschritt.png")));
        }
        closeClock.start();
        EXPECT_FALSE(f.close());
    });
    poll.start(20);
    QTest::mouseClick(&publishButton(f), Qt::LeftButton);
    poll.stop();
    EXPECT_TRUE(looked);
    // The server answers after 10 s: a run that was not cancelled lasts longer.
    EXPECT_LT(closeClock.elapsed(), 8000) << "the close did not cancel the upload";
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(waitUntil([&] { return !f.isVisible(); }));
}

namespace {

QFileDialog *openChooser()
{
    return qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
}

QPushButton *chooserButton(QFileDialog &chooser, QDialogButtonBox::StandardButton which)
{
    auto *buttons = chooser.findChild<QDialogButtonBox *>();
    return buttons ? buttons->button(which) : nullptr;
}

// Runs `drive` on the real chooser once it is open and shown.
void whenChooserOpens(const std::function<void(QFileDialog &)> &drive)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, drive] {
        QFileDialog *chooser = openChooser();
        if (!chooser || !chooser->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(chooser));
        drive(*chooser);
    });
    poll->start(50);
}

} // namespace

// The real directory chooser: a new name typed and confirmed is asked about
// in front of the chooser, which cannot be cancelled under the question;
// "Nein" keeps the chooser open, "Ja" creates and selects the folder.
TEST_F(WindowOnScreen, FolderChooserCreatesANewFolderAfterAskingInFrontOfIt)
{
    Window &f = startFramed();
    const QString target = prog() + QStringLiteral("neu");
    int asked = 0;
    QFileDialog *chooser = nullptr;
    boxes.preset({BoxAnswer::No, BoxAnswer::Yes});
    boxes.onShow = [&](const ShownBox &shown) {
        ++asked;
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(shown.text, QStringLiteral("Das angegebene Verzeichnis ist nicht vorhanden. Soll es erstellt werden?"));
        EXPECT_EQ(shown.window->parentWidget(), chooser);
        ASSERT_TRUE(waitUntil([&] { return framed(*shown.window); }));
        EXPECT_TRUE(isAbove(*shown.window, *chooser));
        // The chooser waits for the answer: its "Abbrechen" does nothing now.
        // (Clicked through the window system, which knows about modality.)
        QPushButton *cancel = chooserButton(*chooser, QDialogButtonBox::Cancel);
        QTest::mouseClick(chooser->windowHandle(), Qt::LeftButton, {},
                          cancel->mapTo(chooser, cancel->rect().center()));
        QTest::qWait(100);
        EXPECT_TRUE(chooser->isVisible());
    };
    bool drove = false;
    whenChooserOpens([&](QFileDialog &opened) {
        drove = true;
        chooser = &opened;
        auto *name = opened.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("neu"));
        QPushButton *ok = chooserButton(opened, QDialogButtonBox::Open);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(waitUntil([&] { return ok->isEnabled(); })) << "OK stays greyed out for a new name";
        QTest::keyClick(name, Qt::Key_Return); // asked: "Nein"
        EXPECT_TRUE(opened.isVisible());
        EXPECT_FALSE(QFileInfo::exists(target));
        QTest::mouseClick(ok, Qt::LeftButton); // asked again: "Ja"
    });
    QTest::mouseClick(&control<QToolButton>(f, "chooseDirectoryButton"), Qt::LeftButton);
    EXPECT_TRUE(drove);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(control<QLineEdit>(f, "outputDirectoryEdit").text(), target + QLatin1Char('/'));
    EXPECT_EQ(f.settings().outputDirectory, target + QLatin1Char('/'));
}

TEST_F(WindowOnScreen, FolderChooserCancelledChangesNothing)
{
    Window &f = startFramed();
    const QString before = control<QLineEdit>(f, "outputDirectoryEdit").text();
    bool drove = false;
    whenChooserOpens([&](QFileDialog &chooser) {
        drove = true;
        auto *name = chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, QStringLiteral("anders"));
        QTest::mouseClick(chooserButton(chooser, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QTest::mouseClick(&control<QToolButton>(f, "chooseDirectoryButton"), Qt::LeftButton);
    EXPECT_TRUE(drove);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(QFileInfo::exists(prog() + QStringLiteral("anders")));
    EXPECT_EQ(control<QLineEdit>(f, "outputDirectoryEdit").text(), before);
    EXPECT_EQ(f.settings().outputDirectory, before);
}

// The settings tab with the contrast warning, at 1024 by 600 and at the
// screen's full width: the warning is whole inside its group, the group on
// the page. With VELBO_SCREENSHOT_DIR, pictures of both for the manual.
TEST_F(WindowOnScreen, ContrastWarningShowsWholeAtSmallAndFullWidth)
{
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
    testsupport::writeBytes(path(QStringLiteral("Velbo.ini")),
                            "[PHP-Einstellungen]\r\nVelbo-Fragenfarbe=Yellow\r\nVelbo-Ueberschriftenfarbe=Yellow\r\n");
    Window &f = startFramed();
    showPage(f, "settingsPage");
    ASSERT_FALSE(contrastWarning(f).text().isEmpty());
    const struct {
        const char *file;
        bool maximised;
    } sizes[] = {{"kontrast-1024x600.png", false}, {"kontrast-breit.png", true}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.file);
        if (s.maximised) {
            f.showMaximized();
            EXPECT_TRUE(waitUntil([&] { return f.width() >= screenArea().width() - 10; })) << f.width();
        } else {
            f.resize(1024, 600);
            EXPECT_TRUE(waitUntil([&] { return f.size() == QSize(1024, 600); })) << f.width() << "x" << f.height();
        }
        waitForStillness(f);
        guitest::settle();
        const QLabel *w = &contrastWarning(f);
        EXPECT_TRUE(w->isVisible());
        EXPECT_LE(w->heightForWidth(w->width()), w->height()) << "the whole text fits";
        EXPECT_TRUE(control<QGroupBox>(f, "pageLookGroup").rect().contains(w->geometry()));
        EXPECT_TRUE(page(f, "settingsPage").rect().contains(control<QGroupBox>(f, "pageLookGroup").geometry()));
        EXPECT_TRUE(f.rect().contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size())));
        const QString shots = qEnvironmentVariable("VELBO_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            const QRect frame = f.frameGeometry();
            QGuiApplication::primaryScreen()
                ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                .save(QDir(shots).filePath(QString::fromLatin1(s.file)));
        }
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// On X11 a line edit claims Strg+E (end of line) and Strg+U (erase the
// line) for itself; the window's keys win in every field all the same.
TEST_F(WindowOnScreen, MainKeysWinOverTheKeysOfALineEdit)
{
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
    Window &f = startFramed();
    setTicked(useServerBox(f), true); // no server: the click itself uploads nothing
    typeInto(control<QLineEdit>(f, "userEdit"), QStringLiteral("lehrerin"));
    const struct {
        const char *pageName;
        QLineEdit *edit;
    } fields[] = {{"questionsPage", &titleEdit(f)}, {"settingsPage", &control<QLineEdit>(f, "userEdit")}};
    for (const auto &field : fields) {
        SCOPED_TRACE(field.edit->objectName().toStdString());
        for (const auto &[button, key, box] :
             {std::tuple<QPushButton *, Qt::Key, bool>{&publishButton(f), Qt::Key_U, false},
              {&generateButton(f), Qt::Key_E, true}}) {
            showPage(f, field.pageName);
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            field.edit->setFocus();
            ASSERT_TRUE(waitUntil([&] { return field.edit->hasFocus(); }));
            field.edit->setCursorPosition(1);
            const QString before = field.edit->text();
            QSignalSpy clicked(button, &QPushButton::clicked);
            if (box)
                boxes.preset({BoxAnswer::Ok});
            QTest::keyClick(field.edit, key, Qt::ControlModifier);
            EXPECT_TRUE(waitUntil([&] { return clicked.count() == 1; })) << char(key);
            EXPECT_EQ(field.edit->text().toStdString(), before.toStdString()) << char(key);
            EXPECT_EQ(field.edit->cursorPosition(), 1) << "Strg+E did not move to the end";
        }
    }
}

// Under the X11 key bindings a line edit takes Ctrl+U as "erase the line".
// With FTP off (the first start), Strg+U has no upload to start and must
// still leave the title and the cell being typed in as they are.
TEST_F(WindowOnScreen, StrgUWithTheUploadGreyErasesNoText)
{
    ASSERT_TRUE(QKeySequence::keyBindings(QKeySequence::DeleteCompleteLine).contains(QKeySequence(Qt::CTRL | Qt::Key_U)))
        << "this platform does not erase a line with Ctrl+U; the test would show nothing";
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
    Window &f = startFramed();
    ASSERT_FALSE(publishButton(f).isEnabled());
    const QString typed = QStringLiteral("Getippt und noch nicht verlassen");

    QLineEdit &title = titleEdit(f);
    title.setFocus();
    typeInto(title, typed);
    QTest::keyClick(&title, Qt::Key_U, Qt::ControlModifier);
    settle();
    EXPECT_EQ(title.text(), typed);

    velbo::QuestionGridView &grid = questionGrid(f);
    grid.setFocus();
    grid.setCurrentIndex(gridModel(f).index(1, 0));
    grid.edit(grid.currentIndex());
    ASSERT_TRUE(waitUntil([&] { return grid.indexWidget(grid.currentIndex()) != nullptr; }));
    auto *cell = qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
    ASSERT_TRUE(cell);
    cell->setFocus();
    typeInto(*cell, typed);
    QTest::keyClick(cell, Qt::Key_U, Qt::ControlModifier);
    settle();
    EXPECT_EQ(cell->text(), typed);
    EXPECT_TRUE(boxes.shown().empty());
}
