// The main window: start, close, save, generate, the FTP switch, the
// settings tab between two runs, the directory chooser and the errors.
#include "GuiTestSupport.h"
#include "support/WholeTextFiles.h"

#include "app/ProgressWindow.h"
#include "tools/Error.h"
#include "tools/ProgramInfo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;
using guitest::TwoQuestions;
using testsupport::exists;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Starts the main window on a prepared directory, works it with clicks and keys, and compares
// control states, recorded message boxes and the bytes on disk. fragen.txt and Velbo.ini are
// written before start(), which reads them, and answers are preset in boxes before the action that
// shows a message. Loops that start a window per round end it with form.reset() and, where they
// changed the current directory, go back to dir. The helper lines() cuts a file into rows for
// comparison, without carriage returns and without the empty row after the last line break. The
// final test needs no window and calls the directory functions directly.
QStringList lines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.remove(QLatin1Char('\r'));
    QStringList l = text.split(QLatin1Char('\n'));
    // A closing line break leaves one empty element behind the last row, and just that one is
    // dropped: "V1.00\r\n\r\n" becomes "V1.00" and "", so an empty title row is still seen.
    if (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

class MainWindowTest : public GuiTest {
protected:
    // Types a new title into the title edit, which keeps the focus.
    static void typeTitleAndStay(Window &f, const QString &title)
    {
        // Only a control in the active window on a visible page gets the keyboard focus, hence
        // this order. A failed ASSERT leaves just this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        showPage(f, "questionsPage");
        titleEdit(f).setFocus();
        ASSERT_TRUE(guitest::waitUntil([&] { return titleEdit(f).hasFocus(); }));
        // With everything selected, insert() replaces the old title. The focus does not move, so
        // the title is still an unfinished edit when the caller goes on.
        titleEdit(f).selectAll();
        titleEdit(f).insert(title);
    }
};

TEST_F(MainWindowTest, FirstStartInAnEmptyDirectoryAndItsClose)
{
    Window &f = start();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Velbo-Generator V1.00"));
    EXPECT_EQ(pageTabs(f).currentWidget(), &page(f, "helpPage"));
    EXPECT_EQ(f.size(), QSize(807, 485)); // 807 by 444, raised by the height limit
    EXPECT_EQ(f.pos(), QPoint(0, 0));
    EXPECT_EQ(f.programDirectory(), prog());
    // Without an ini file the output directory falls back to the program's directory, in the
    // control as well as in the settings.
    EXPECT_EQ(control<QLineEdit>(f, "outputDirectoryEdit").text(), prog());
    EXPECT_EQ(f.settings().outputDirectory, prog());
    // The grid counts questions only, while table() has a heading row on top: one empty question
    // is 1 row here and 2 there, and grid row 0 is table row 1.
    EXPECT_EQ(gridModel(f).rowCount(), 1);
    EXPECT_EQ(table().rowCount(), 2);
    // cellText() and isCheckBox() take the column first, then the row; row 1 is the first
    // question.
    for (int c = 0; c < table().columnCount(); ++c) {
        EXPECT_TRUE(table().cellText(c, 1).isEmpty());
        EXPECT_FALSE(table().isCheckBox(c, 1));
    }
    EXPECT_TRUE(titleEdit(f).text().isEmpty());
    // The settings' defaults; the FTP path loses the "/" of the design.
    EXPECT_TRUE(control<QCheckBox>(f, "onlyIncFilesBox").isChecked());
    EXPECT_FALSE(useServerBox(f).isChecked());
    EXPECT_TRUE(control<QLineEdit>(f, "serverPathEdit").text().isEmpty());
    EXPECT_FALSE(publishButton(f).isEnabled());
    EXPECT_EQ(control<QSpinBox>(f, "pageWidthBox").value(), 400);
    // The colour is alpha, red, green, blue: FF 00 00 FF is opaque blue, which the ini file below
    // holds as "Blue".
    EXPECT_EQ(control<ColorPicker>(f, "questionColor").color(), 0xFF0000FFu);
    EXPECT_FALSE(progressWindow(f).isVisible());
    EXPECT_TRUE(boxes.shown().empty());

    ASSERT_TRUE(closeWindow());
    // The version row and an empty title row. The empty question shown in the grid leaves nothing
    // in the file.
    EXPECT_EQ(readBytes(path(QStringLiteral("fragen.txt"))), QByteArray("V1.00\r\n\r\n"));
    // The whole file is compared, order included, so a key that is newly written at its default
    // has to be entered here too. Width, height, top and left are the values checked on the window
    // above.
    const QStringList expected{
        QStringLiteral("[Form]"), QStringLiteral("width=807"), QStringLiteral("height=485"), QStringLiteral("top=0"),
        QStringLiteral("left=0"), QStringLiteral("[Programmeinstellungen]"), QStringLiteral("PHP-Pfad=") + prog(),
        QStringLiteral("OnlyINC=1"), QStringLiteral("FTP verwenden=0"), QStringLiteral("[FTP-Servereinstellungen]"),
        QStringLiteral("FTP-Server="), QStringLiteral("FTP-Path="), QStringLiteral("FTP-Benutzer="),
        QStringLiteral("FTP-Passwort="), QStringLiteral("[PHP-Einstellungen]"),
        QStringLiteral("Velbo-Hintergrundfarbe=White"), QStringLiteral("Velbo-Titelfarbe=Black"),
        QStringLiteral("Velbo-Ueberschriftenfarbe=Black"), QStringLiteral("Velbo-Fragenfarbe=Blue"),
        QStringLiteral("Velbo-Quizbreite=400"), QStringLiteral("Velbo-Titelsize=24"),
        QStringLiteral("Velbo-Ueberschriftensize=15"), QStringLiteral("Velbo-Fragensize=10"),
        QStringLiteral("Velbo-Fragenabstand=4")};
    EXPECT_EQ(lines(readBytes(path(QStringLiteral("Velbo.ini")))), expected);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainWindowTest, LayoutAndTexts)
{
    Window &f = start();
    struct Item {
        QWidget *widget;
        QString text;
        QRect geometry;
    };
    const Item items[] = {
        {&control<QLabel>(f, "programHeading"), QStringLiteral("Velbo Generator"), {3, 8, 577, 41}},
        {&saveButton(f), QStringLiteral("Fragen speichern"), {16, 58, 126, 55}},
        {&generateButton(f), QStringLiteral("PHP-Quiz erstellen"), {171, 58, 126, 55}},
        {&publishButton(f), QStringLiteral("Auf Server übertragen"), {329, 58, 126, 55}},
    };
    for (const Item &i : items) {
        // A label and a button have only QWidget in common, so the text is read through the Qt
        // property both of them carry.
        const QString text = i.widget->property("text").toString();
        EXPECT_EQ(text, i.text);
        EXPECT_EQ(i.widget->geometry(), i.geometry) << text.toStdString();
    }
    for (QWidget *b : {static_cast<QWidget *>(&saveButton(f)), static_cast<QWidget *>(&generateButton(f)),
                       static_cast<QWidget *>(&publishButton(f))})
        EXPECT_EQ(b->focusPolicy(), Qt::TabFocus); // reached with Tab, not taken by a click
    EXPECT_EQ(control<QLabel>(f, "programHeading").font().pixelSize(), 26);
    ASSERT_EQ(pageTabs(f).count(), 5);
    EXPECT_EQ(pageTabs(f).tabText(0), QStringLiteral("Fragenliste"));
    EXPECT_EQ(pageTabs(f).tabText(1), QStringLiteral("Einstellungen"));
    EXPECT_EQ(pageTabs(f).tabText(2), QStringLiteral("Quiz-Optionen"));
    EXPECT_EQ(pageTabs(f).tabText(3), QStringLiteral("Ergebnisse"));
    EXPECT_EQ(pageTabs(f).tabText(4), QStringLiteral("Hilfe/Info"));
    EXPECT_EQ(pageTabs(f).tabBar()->tabRect(0).height(), 30);
    // The tab control follows the window's edges.
    EXPECT_EQ(pageTabs(f).geometry(), QRect(14, 128, 780, 348));
    f.resize(1000, 600);
    // The margins stay as they were: 807 - 780 = 27 in width and 485 - 348 = 137 in height, so a
    // window of 1000 by 600 gives 973 by 463.
    EXPECT_EQ(pageTabs(f).geometry(), QRect(14, 128, 973, 463));

    EXPECT_EQ(titleEdit(f).maxLength(), 100);
    EXPECT_EQ(titleEdit(f).placeholderText(), QStringLiteral("<hier den Titel für das Quiz eingeben >    "));
    EXPECT_EQ(control<QLineEdit>(f, "passwordEdit").echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QToolButton>(f, "chooseDirectoryButton").size(), QSize(25, 25));
    EXPECT_EQ(control<QGroupBox>(f, "fileGroup").title(), QStringLiteral("Programmeinstellungen"));
    EXPECT_EQ(control<QGroupBox>(f, "pageLookGroup").title(), QStringLiteral("Quiz-Einstellungen"));
    EXPECT_EQ(control<QCheckBox>(f, "onlyIncFilesBox").text(), QStringLiteral("Nur INC-Dateien erzeugen"));
    EXPECT_EQ(useServerBox(f).text(), QStringLiteral("Quiz auch auf FTP-Server speichern:"));
    struct Range {
        QSpinBox *spin;
        int min, max;
    };
    // The limits hold for typing as well as for the arrows, so other tests must type numbers
    // within them.
    for (const Range &r :
         {Range{&control<QSpinBox>(f, "pageWidthBox"), 200, 900}, Range{&control<QSpinBox>(f, "titleSizeBox"), 3, 60},
          Range{&control<QSpinBox>(f, "headerSizeBox"), 3, 60}, Range{&control<QSpinBox>(f, "questionSizeBox"), 3, 40},
          Range{&control<QSpinBox>(f, "questionPaddingBox"), 0, 10}}) {
        EXPECT_EQ(r.spin->minimum(), r.min) << r.spin->objectName().toStdString();
        EXPECT_EQ(r.spin->maximum(), r.max) << r.spin->objectName().toStdString();
    }
    EXPECT_EQ(control<ClickLabel>(f, "helpLink").text(),
              QStringLiteral("Klicken Sie hier für die Online-Hilfe und Programminfo"));
    EXPECT_EQ(control<ClickLabel>(f, "feedbackLink").text(), QStringLiteral("Verbesserungsvorschläge machen"));
    EXPECT_EQ(control<QPushButton>(f, "checkUpdateButton").text(), QStringLiteral("Prüfen ob Updates verfügbar sind"));

    // The hidden progress window of the upload.
    QWidget &progress = progressWindow(f);
    // The progress window exists from the start and is only hidden, so its parts can be examined
    // without an upload.
    const QLabel &status = control<QLabel>(progress, "statusLabel");
    const QLabel &step = control<QLabel>(progress, "stepLabel");
    const QProgressBar &bar = control<QProgressBar>(progress, "progressBar");
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Velbo-Datenübertragung"));
    // At least as wide as designed, wider where the text needs it; a line for
    // the step under the bar.
    EXPECT_GE(progress.width(), 367);
    // Measured with the label's own font, so the check holds whatever font the system supplies.
    EXPECT_GE(status.width(), QFontMetrics(status.font()).horizontalAdvance(status.text()));
    // bottom() is the last row of pixels inside the bar, so a greater y puts the label wholly
    // below it.
    EXPECT_GT(step.y(), bar.geometry().bottom());
    EXPECT_LE(step.geometry().bottom(), progress.height());
    // None of the three hints may be set: the title bar offers no button to close, minimize or
    // maximize the window.
    EXPECT_FALSE(progress.windowFlags() &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(status.text(), QStringLiteral("Daten werden auf den Server übertragen, bitte warten!"));
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.value(), 1);
    control<ProgressWindow>(f, "progressWindow").showCentred();
    // The frame around a window is known only once the window system has shown it, and the centres
    // below are those of the frames.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&progress));
    EXPECT_EQ(progress.frameGeometry().center(), f.frameGeometry().center());
    progress.hide();
}

TEST_F(MainWindowTest, SaveShowsItsMessageTheSaveAtCloseNone)
{
    writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    Window &f = start();
    EXPECT_EQ(titleEdit(f).text(), QStringLiteral("Hauptstädte"));
    EXPECT_EQ(table().rowCount(), 3);
    EXPECT_TRUE(table().isChecked(2, 1));

    boxes.preset({BoxAnswer::Ok});
    click(&saveButton(f));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Information);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Fragendatei ") + prog() + QStringLiteral("fragen.txt erfolgreich gespeichert."));
    // Saving without an edit gives back the same bytes, so reading and writing this file are exact
    // opposites.
    EXPECT_EQ(readBytes(path(QStringLiteral("fragen.txt"))), TwoQuestions);

    // Emptied so that the check after the close sees boxes of the close alone.
    boxes.clear();
    ASSERT_TRUE(closeWindow());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(readBytes(path(QStringLiteral("fragen.txt"))), TwoQuestions);
}

// What is being typed into the title or a cell counts for "Fragen speichern"
// and "PHP-Quiz erstellen" as it does for the close, and the field keeps the
// focus.
TEST_F(MainWindowTest, PendingEditsCountForSaveAndGenerate)
{
    writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    Window &f = start();
    ASSERT_NO_FATAL_FAILURE(typeTitleAndStay(f, QStringLiteral("Flüsse")));
    // "gespeichert" twice, then the message of generating twice
    boxes.preset({BoxAnswer::Ok, BoxAnswer::Ok, BoxAnswer::Ok, BoxAnswer::Ok});
    // The button does not take the focus on a click, so the title edit never reports that editing
    // has ended. Saving has to collect the unfinished text itself.
    click(&saveButton(f));
    EXPECT_TRUE(titleEdit(f).hasFocus());
    // Both sides are decoded as UTF-8, the file in lines() and the byte array by the comparison.
    // The single Latin-1 byte of "ü" becomes the same replacement character on both; had the file
    // held the two UTF-8 bytes, a real "ü" would stand on the left and the comparison would fail.
    EXPECT_EQ(lines(readBytes(path(QStringLiteral("fragen.txt")))).value(1), QStringLiteral("Flüsse").toLatin1());

    // A cell still being edited, then each of the two buttons.
    struct Case {
        QPushButton *button;
        QString typed;
        const char *file;
        QByteArray expected;
    };
    // The rows build on each other and must keep their order: both edit the same cell, so the
    // second expects " Seine?" from the first in front of its own " Loire?".
    const Case cases[] = {
        {&saveButton(f), QStringLiteral(" Seine?"), "fragen.txt", "Hauptstadt von Frankreich? Seine?\r\n"},
        {&generateButton(f), QStringLiteral(" Loire?"), "quiz.inc", "Hauptstadt von Frankreich? Seine? Loire?</h3>"},
    };
    for (const Case &c : cases) {
        showPage(f, "questionsPage");
        grid().setFocus();
        grid().setCurrentIndex(gridModel(f).index(0, 0));
        QTest::keyClick(&grid(), Qt::Key_F2);
        // F2 opens an editor inside the grid. The keys that follow go to the widget with the
        // focus, so they have to wait until that is the editor.
        ASSERT_TRUE(guitest::waitUntil([&] { return grid().isAncestorOf(QApplication::focusWidget()); }));
        // End moves the caret behind the existing text and drops a selection, so the typed part is
        // appended and replaces nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        click(c.button);
        EXPECT_TRUE(readBytes(path(QString::fromLatin1(c.file))).contains(c.expected)) << c.file;
    }
    ASSERT_NO_FATAL_FAILURE(typeTitleAndStay(f, QStringLiteral("Meere")));
    click(&generateButton(f));
    // The quiz starts with the title as heading, so a title left in the edit would show in the
    // first bytes.
    EXPECT_TRUE(readBytes(path(QStringLiteral("quiz.inc"))).startsWith("<h1>Meere</h1>"));
}

// A start and a close without edits leave a question file in the program's
// form as it is, texts beyond 100 characters and beyond Windows-1252 too.
TEST_F(MainWindowTest, StartAndCloseKeepEveryCharacter)
{
    // Each round has its own file and its own window, but all of them run in the same directory;
    // the file is overwritten before the next start.
    for (const testsupport::WholeTextFile &file : testsupport::wholeTextFiles()) {
        SCOPED_TRACE(file.name);
        writeBytes(path(QStringLiteral("fragen.txt")), file.bytes);
        Window &f = start();
        // Row 0 of the file is the version and row 1 the title.
        EXPECT_EQ(titleEdit(f).text(), file.lines[1]);
        EXPECT_EQ(table().cellText(1, 1), file.lines[4]); // the 300 characters
        ASSERT_TRUE(closeWindow());
        // Compared as bytes, not as text: a changed encoding or line ending would count as a loss
        // too.
        EXPECT_EQ(readBytes(path(QStringLiteral("fragen.txt"))), file.bytes);
        EXPECT_TRUE(boxes.shown().empty());
        // The window goes before the next round replaces the file, so the next start() reads the
        // new one afresh.
        form.reset();
    }
}

// Closing the window while the title or a cell is still being typed in
// keeps what was typed.
TEST_F(MainWindowTest, CloseKeepsATitleAndACellStillBeingEdited)
{
    writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    Window &f = start();
    ASSERT_NO_FATAL_FAILURE(typeTitleAndStay(f, QStringLiteral("Flüsse")));
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(lines(readBytes(path(QStringLiteral("fragen.txt")))).value(1), QStringLiteral("Flüsse").toLatin1());

    // A second window on the file the first close wrote. From here on the test goes through form,
    // because f still names the first window.
    start();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    showPage(*form, "questionsPage");
    grid().setFocus();
    grid().setCurrentIndex(model().index(0, 0));
    QTest::keyClick(&grid(), Qt::Key_F2);
    ASSERT_TRUE(guitest::waitUntil([&] { return grid().isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" und Seen?"));
    // The editor is still open at this moment; the close has to take over its text before the
    // question file is written.
    ASSERT_TRUE(closeWindow());
    // Row 2 is the first question, after the version and the title.
    EXPECT_EQ(lines(readBytes(path(QStringLiteral("fragen.txt")))).value(2),
              QByteArray("Hauptstadt von Frankreich? und Seen?"));
}

// The message of the run comes before the page shells and the style sheet
// are written.
// The message comes once every file is written, so that it can name them;
// its first line is the run's message.
TEST_F(MainWindowTest, GenerateWritesEveryFileThenItsMessage)
{
    // The second file has a title but no question: the run then reports that there is no quiz data
    // and writes neither quiz.inc nor result.inc, yet the pages and the style sheet appear all the
    // same.
    struct Case {
        QByteArray questionFile;
        QString message;
        bool includes;
    };
    const Case cases[] = {
        {TwoQuestions, QStringLiteral("PHP-Dateien für Quiz wurden erfolgreich erstellt!"), true},
        {"V1.00\r\nLeer\r\n", QStringLiteral("Keine Quizdaten vorhanden!"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        testsupport::TempDir work;
        // The window takes the current directory as its own, so this has to come before start().
        QDir::setCurrent(work.path());
        writeBytes(work.file(QStringLiteral("fragen.txt")), c.questionFile);
        Window &f = start();
        // The box is ticked by default, so one click turns it off and the page shells are written
        // as well.
        clickCheckBox(&control<QCheckBox>(f, "onlyIncFilesBox"));
        ASSERT_FALSE(control<QCheckBox>(f, "onlyIncFilesBox").isChecked());
        boxes.clear();
        int seen = 0;
        // The files are looked at from inside the message, which is the only moment that shows
        // what was on disk when it came up. Checks after the click could not tell a file written
        // before the message from one written after it.
        boxes.onShow = [&](const ShownBox &box) {
            ++seen;
            // Only the first line is fixed; the lines after it may name files and folders.
            EXPECT_EQ(box.text.section(QLatin1Char('\n'), 0, 0), c.message);
            EXPECT_TRUE(exists(work.file(QStringLiteral("fragen.txt"))));
            EXPECT_EQ(exists(work.file(QStringLiteral("quiz.inc"))), c.includes);
            EXPECT_EQ(exists(work.file(QStringLiteral("result.inc"))), c.includes);
            for (const char *before : {"quiz.php", "result.php", "style.css"})
                EXPECT_TRUE(exists(work.file(QString::fromUtf8(before)))) << before;
        };
        boxes.preset({BoxAnswer::Ok});
        click(&generateButton(f));
        // The handler refers to locals of this round, so it is taken out as soon as the click is
        // done.
        boxes.onShow = nullptr;
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(boxes.shown().size(), 1u);
        for (const char *file : {"quiz.php", "result.php", "style.css"})
            EXPECT_TRUE(exists(work.file(QString::fromUtf8(file)))) << file;
        // With only-INC the page shells are left alone.
        clickCheckBox(&control<QCheckBox>(f, "onlyIncFilesBox"));
        // Both files are left from the first run, so they have to be deleted for the second to
        // show which of them it writes.
        QFile::remove(work.file(QStringLiteral("quiz.php")));
        QFile::remove(work.file(QStringLiteral("style.css")));
        boxes.preset({BoxAnswer::Ok});
        click(&generateButton(f));
        EXPECT_FALSE(exists(work.file(QStringLiteral("quiz.php"))));
        EXPECT_TRUE(exists(work.file(QStringLiteral("style.css"))));
        // The window goes first, then the current directory moves back to the fixture's, and only
        // then does the end of the round remove work. Windows refuses to delete a directory that
        // is still the current one.
        form.reset();
        QDir::setCurrent(dir.path());
    }
}

TEST_F(MainWindowTest, AnUnwritableOutputDirectoryShowsOneErrorAndTheWindowGoesOn)
{
    const QString blocked = testsupport::unwritableDirIn(dir);
    // Only the output directory is given; the settings missing from the file keep their defaults.
    writeBytes(path(QStringLiteral("Velbo.ini")), "[Programmeinstellungen]\r\nPHP-Pfad=" + blocked.toUtf8() + "\r\n");
    writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    Window &f = start();
    // The start takes the directory as it stands and says nothing; only generating finds out that
    // it cannot be written to.
    ASSERT_EQ(f.settings().outputDirectory, blocked);

    boxes.preset({BoxAnswer::Ok});
    click(&generateButton(f));
    // One message for the whole run, though several files were due.
    ASSERT_EQ(boxes.shown().size(), 1u);
    const ShownBox &error = boxes.shown()[0];
    EXPECT_EQ(error.kind, BoxKind::Error);
    EXPECT_EQ(error.caption, QStringLiteral("Fehler"));
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_TRUE(error.text.endsWith(QLatin1Char('.'))) << error.text.toStdString();
    EXPECT_TRUE(error.text.contains(blocked)) << error.text.toStdString();
    for (const char *file : {"quiz.inc", "style.css"})
        EXPECT_FALSE(exists(blocked + QString::fromUtf8(file)));

    // The window is still there and works.
    boxes.clear();
    EXPECT_TRUE(f.isVisible());
    boxes.preset({BoxAnswer::Ok});
    // Saving writes to the program's directory, so it must still succeed while the output
    // directory is blocked.
    click(&saveButton(f));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Information);
}

TEST_F(MainWindowTest, FtpSwitchEnablesTheFtpControls)
{
    Window &f = start();
    // Looks the controls up through form at each call instead of keeping f, so it also works for
    // the window started later in this test.
    auto all = [this](bool enabled) {
        const std::vector<QWidget *> ftp{&control<QLabel>(*form, "serverLabel"),
                                         &control<QLabel>(*form, "serverPathLabel"),
                                         &control<QLabel>(*form, "userLabel"),
                                         &control<QLabel>(*form, "passwordLabel"),
                                         &control<QLineEdit>(*form, "serverEdit"),
                                         &control<QLineEdit>(*form, "serverPathEdit"),
                                         &control<QLineEdit>(*form, "userEdit"),
                                         &control<QLineEdit>(*form, "passwordEdit"),
                                         &publishButton(*form)};
        // True only if each control is in the state asked for. all(false) therefore means that
        // none is enabled, not merely that some are disabled.
        return std::all_of(ftp.begin(), ftp.end(), [enabled](QWidget *w) { return w->isEnabled() == enabled; });
    };
    EXPECT_TRUE(all(false));
    showPage(f, "settingsPage");
    clickCheckBox(&useServerBox(f));
    EXPECT_TRUE(useServerBox(f).isChecked());
    EXPECT_TRUE(all(true));
    typeInto(control<QLineEdit>(f, "serverEdit"), QStringLiteral("ftp.example"));
    clickCheckBox(&useServerBox(f));
    EXPECT_TRUE(all(false));
    EXPECT_EQ(control<QLineEdit>(f, "serverEdit").text(), QStringLiteral("ftp.example")); // kept, only not editable

    // At start the controls follow the restored setting.
    form.reset();
    // Written after the first window is gone and before the next start(), so the ticked switch can
    // only come from this file.
    writeBytes(path(QStringLiteral("Velbo.ini")), "[Programmeinstellungen]\r\nFTP verwenden=1\r\n");
    start();
    EXPECT_TRUE(all(true));
}

TEST_F(MainWindowTest, SettingsSurviveACloseAndANewStart)
{
    Window &f = start();
    f.resize(900, 600);
    f.move(20, 30);
    // Lets the pending resize and move events arrive, so that the size and position kept at the
    // close are the new ones.
    guitest::settle();
    control<ColorPicker>(f, "pageBackgroundColor").setColor(0xFF003399);
    // The colour is written as "#80FF0000" and not by name, so the alpha value of 80 is kept as
    // well.
    control<ColorPicker>(f, "titleColor").setColor(0x80FF0000);  // no preset: the hidden entry
    control<ColorPicker>(f, "headerColor").setColor(0xFF000000); // "Automatisch"
    control<ColorPicker>(f, "questionColor").setColor(0xFF00FFFF);
    typeInto(control<QSpinBox>(f, "pageWidthBox"), 650);
    typeInto(control<QSpinBox>(f, "titleSizeBox"), 33);
    // This value and the next two sit on the edge of their ranges (3 to 60, 3 to 40, 0 to 10),
    // where a limit off by one on reading would change them.
    typeInto(control<QSpinBox>(f, "headerSizeBox"), 3);
    typeInto(control<QSpinBox>(f, "questionSizeBox"), 40);
    typeInto(control<QSpinBox>(f, "questionPaddingBox"), 0);
    clickCheckBox(&control<QCheckBox>(f, "onlyIncFilesBox"));
    clickCheckBox(&useServerBox(f));
    // Whatever the settings make of the leading blank has to come back the same after the new
    // start.
    typeInto(control<QLineEdit>(f, "serverEdit"), QStringLiteral(" ftp.schule.example"));
    typeInto(control<QLineEdit>(f, "serverPathEdit"), QStringLiteral("/htdocs/quiz"));
    typeInto(control<QLineEdit>(f, "userEdit"), QStringLiteral("lehrer"));
    typeInto(control<QLineEdit>(f, "passwordEdit"), QStringLiteral("Geheim-ÄÖÜ"));
    EXPECT_EQ(control<ColorPicker>(f, "headerColor").entries().selected(), ColorPickerEntries::Automatic);
    // Taken while the first window is still open; it is what the second window must arrive at from
    // the file alone.
    const QuizSettings before = f.settings();
    ASSERT_TRUE(closeWindow());
    form.reset();
    const QByteArray ini = readBytes(path(QStringLiteral("Velbo.ini")));
    EXPECT_FALSE(ini.contains("Geheim")); // the password is kept scrambled
    EXPECT_TRUE(ini.contains("Velbo-Titelfarbe=#80FF0000"));

    Window &again = start();
    EXPECT_EQ(again.settings(), before);
    EXPECT_EQ(again.size(), QSize(900, 600));
    EXPECT_EQ(again.pos(), QPoint(20, 30));
    // A colour outside the presets is shown again under the entry for custom colours, not under
    // the nearest preset.
    EXPECT_EQ(control<ColorPicker>(again, "titleColor").entries().selected(), ColorPickerEntries::Custom);
    EXPECT_TRUE(publishButton(again).isEnabled());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainWindowTest, FailedWritesAtCloseKeepTheWindowOpen)
{
    struct Case {
        const char *blockedFile; // made a directory, so it cannot be replaced
        bool questionsWritten;
    };
    // The two cases fix the order of the close: the questions are written first, the settings
    // second. If the questions fail, the settings are not written; if the settings fail, the
    // questions are already on disk.
    for (const Case c : {Case{"fragen.txt", false}, Case{"Velbo.ini", true}}) {
        SCOPED_TRACE(c.blockedFile);
        testsupport::TempDir work;
        QDir::setCurrent(work.path());
        const QString blocked = work.file(QString::fromUtf8(c.blockedFile));
        // The directory gets something inside, because an empty one could simply be removed and
        // the file put in its place.
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inhalt")));
        Window &f = start();
        // Drops what the start may have shown about the blocked file, so that the count below is
        // about the close only.
        boxes.clear();
        boxes.preset({BoxAnswer::Ok});
        EXPECT_FALSE(closeWindow());
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Error);
        EXPECT_EQ(QFileInfo(work.file(QStringLiteral("fragen.txt"))).isFile(), c.questionsWritten);
        EXPECT_FALSE(QFileInfo(work.file(QStringLiteral("Velbo.ini"))).isFile());

        // The window stays usable, and a later close succeeds.
        QTest::keyClick(&grid(), Qt::Key_Insert);
        // The heading, the empty question of the start and the inserted one make 3.
        EXPECT_EQ(table().rowCount(), 3);
        // With the obstacle gone, the same window has to close without a message and leave both
        // files behind.
        ASSERT_TRUE(QDir(blocked).removeRecursively());
        boxes.clear();
        EXPECT_TRUE(closeWindow());
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_TRUE(QFileInfo(work.file(QStringLiteral("fragen.txt"))).isFile());
        EXPECT_TRUE(QFileInfo(work.file(QStringLiteral("Velbo.ini"))).isFile());
        form.reset();
        QDir::setCurrent(dir.path());
    }
}

// A defective question file is kept as "fragen.txt.bak" before the first
// save of any kind replaces it.
TEST_F(MainWindowTest, DefectiveQuestionFileIsBackedUpBeforeTheFirstSave)
{
    // Wrong in two places: the version is not V1.00, and there is text where the format wants a
    // number.
    const QByteArray defective = "V2.00\r\nAlter Titel\r\nFrage\r\nkeine Zahl\r\n";
    // Each trigger with the message it shows, if any.
    const std::tuple<const char *, std::function<void(GuiTest &, Window &)>, bool> triggers[] = {
        {"save button", [](GuiTest &, Window &f) { click(&saveButton(f)); }, true},
        {"generate into the program directory", [](GuiTest &, Window &f) { click(&generateButton(f)); }, true},
        {"close", [](GuiTest &, Window &f) { EXPECT_TRUE(f.close()); }, false},
    };
    // The flag message tells whether the trigger shows a box of its own; the close shows none.
    for (const auto &[name, trigger, message] : triggers) {
        SCOPED_TRACE(name);
        testsupport::TempDir work;
        QDir::setCurrent(work.path());
        writeBytes(work.file(QStringLiteral("fragen.txt")), defective);
        boxes.clear();
        // This answer is for the message of the start itself, so it has to be preset before
        // start().
        boxes.preset({BoxAnswer::Ok});
        Window &f = start();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Information);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("Keine oder defekte Fragendatei!\nEine Sicherungskopie wird vor dem ersten "
                                 "Speichern als fragen.txt.bak angelegt."));
        // Nothing of the defective file is taken over: the heading and one empty question remain,
        // as on a first start.
        EXPECT_EQ(table().rowCount(), 2);
        // The copy is not made on loading. A user who only looks at the file leaves no second one
        // behind.
        EXPECT_FALSE(exists(work.file(QStringLiteral("fragen.txt.bak"))));

        if (message)
            boxes.preset({BoxAnswer::Ok});
        trigger(*this, f);
        // The copy must hold the defective bytes, so it has to be made before fragen.txt is
        // replaced.
        EXPECT_EQ(readBytes(work.file(QStringLiteral("fragen.txt.bak"))), defective);
        EXPECT_TRUE(readBytes(work.file(QStringLiteral("fragen.txt"))).startsWith("V1.00\r\n"));
        // Later saves leave the copy alone.
        if (f.isVisible()) {
            // By now fragen.txt holds the new form. A second copy would put that over the user's
            // old text, so the next save must not make one. The round that closed the window has
            // no save button left to click and skips this.
            boxes.preset({BoxAnswer::Ok});
            click(&saveButton(f));
            EXPECT_EQ(readBytes(work.file(QStringLiteral("fragen.txt.bak"))), defective);
        }
        form.reset();
        QDir::setCurrent(dir.path());
    }
}

TEST_F(MainWindowTest, DirectoryChooserSetsTheOutputDirectory)
{
    Window &f = start();
    showPage(f, "settingsPage");
    QString offered;
    // Stands for the user's choice in the dialog; no value means that it was cancelled.
    std::optional<QString> typed;
    // Takes the place of the real dialog and refers to the two locals above, so setting typed
    // before a click decides the next answer, and offered tells where the dialog would have
    // opened.
    setDirectoryDialogSeam([&](const QString &startDir) {
        offered = startDir;
        return typed;
    });

    // "Abbrechen": nothing changes.
    typed.reset();
    click(&control<QToolButton>(f, "chooseDirectoryButton"));
    EXPECT_EQ(offered, prog());
    EXPECT_EQ(f.settings().outputDirectory, prog());

    // An existing directory, given without the delimiter.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("da"))));
    typed = path(QStringLiteral("da"));
    click(&control<QToolButton>(f, "chooseDirectoryButton"));
    // The choice came in as "da" and is kept as "da/", so a file name can be appended directly.
    EXPECT_EQ(control<QLineEdit>(f, "outputDirectoryEdit").text(), path(QStringLiteral("da/")));
    EXPECT_EQ(f.settings().outputDirectory, path(QStringLiteral("da/")));
    EXPECT_TRUE(boxes.shown().empty());

    // A new directory: created with its parents only after "Ja".
    typed = path(QStringLiteral("neu/tiefer"));
    // The same choice is made twice with different answers; the first click must change neither
    // the disk nor the setting.
    boxes.preset({BoxAnswer::No});
    click(&control<QToolButton>(f, "chooseDirectoryButton"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, CreateDirectoryQuestion);
    EXPECT_EQ(boxes.shown()[0].buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    // Looking at the parent shows that not even a part of the path was created.
    EXPECT_FALSE(exists(path(QStringLiteral("neu"))));
    EXPECT_EQ(f.settings().outputDirectory, path(QStringLiteral("da/")));
    boxes.preset({BoxAnswer::Yes});
    click(&control<QToolButton>(f, "chooseDirectoryButton"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("neu/tiefer"))).isDir());
    EXPECT_EQ(f.settings().outputDirectory, path(QStringLiteral("neu/tiefer/")));

    // A directory typed into the box counts as a chosen one does.
    typeInto(control<QLineEdit>(f, "outputDirectoryEdit"), path(QStringLiteral("da/")));
    boxes.clear();
    boxes.preset({BoxAnswer::Ok}); // "Keine Quizdaten vorhanden!"
    click(&generateButton(f));
    // The directory has no questions, so no quiz.inc can show where the run wrote; the style sheet
    // is written even then and serves as the sign.
    EXPECT_TRUE(exists(path(QStringLiteral("da/style.css"))));
    EXPECT_FALSE(exists(path(QStringLiteral("neu/tiefer/style.css"))));
    EXPECT_EQ(f.settings().outputDirectory, path(QStringLiteral("da/")));
}

// The real dialog, driven as a user would: a file's name is refused, a new
// directory is created only after "Ja", the dialog stays open until then.
TEST_F(MainWindowTest, RealDirectoryDialogCreatesATypedNewDirectoryAfterAsking)
{
    Window &f = start();
    showPage(f, "settingsPage");
    writeBytes(path(QStringLiteral("eine-datei")), "x");
    const QString fresh = path(QStringLiteral("neu/tiefer"));
    // Used up in this order by the two attempts with the new directory. The attempt with a file's
    // name asks nothing and takes no answer.
    boxes.preset({BoxAnswer::No, BoxAnswer::Yes});

    QString title;
    QStringList openAfter;
    // The click further down does not return while the dialog is open, so the steps are set up
    // beforehand and run from within it. A failed ASSERT in here ends the lambda, not the test.
    guitest::OnModalDialog drive([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        title = dialog->windowTitle();
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), dir.path()); // starts at the output directory
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(name && buttons);
        QPushButton *ok = nullptr;
        // The button is found by its role, which does not depend on its caption or its place in
        // the box; the caption is checked separately.
        for (QAbstractButton *b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                ok = qobject_cast<QPushButton *>(b);
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        // The user types into the name field, which has the focus.
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        name->setFocus();
        ASSERT_TRUE(guitest::waitUntil([&] { return name->hasFocus(); }));
        const auto typeAndOk = [&](const QString &text, const char *what) {
            name->selectAll();
            QTest::keyClicks(name, text);
            ASSERT_EQ(name->text(), text) << what;
            guitest::settle();

            // OK may still be disabled right after typing, and a click on a disabled button would
            // do nothing.
            ASSERT_TRUE(guitest::waitUntil([&] { return ok->isEnabled(); })) << what;
            QTest::mouseClick(ok, Qt::LeftButton);
            guitest::settle();
            // Notes the attempts that left the dialog open. An accepted path closes it, so that
            // attempt adds no entry.
            if (dialog->isVisible())
                openAfter << QString::fromUtf8(what);
        };
        typeAndOk(QStringLiteral("eine-datei"), "file");
        typeAndOk(QStringLiteral("neu/tiefer"), "new directory, Nein");
        EXPECT_FALSE(exists(path(QStringLiteral("neu"))));
        typeAndOk(QStringLiteral("neu/tiefer"), "new directory, Ja");
    });
    click(&control<QToolButton>(f, "chooseDirectoryButton"));

    EXPECT_EQ(title, QStringLiteral("Verzeichnis auswählen"));
    EXPECT_EQ(openAfter, (QStringList{QStringLiteral("file"), QStringLiteral("new directory, Nein")}));
    // Three attempts but two boxes: the file's name was turned down without the question.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, CreateDirectoryQuestion);
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_EQ(control<QLineEdit>(f, "outputDirectoryEdit").text(), fresh + QLatin1Char('/'));
    EXPECT_EQ(f.settings().outputDirectory, fresh + QLatin1Char('/'));
}

TEST(DirectoryChoice, AcceptingTheChosenPath)
{
    testsupport::TempDir d;
    writeBytes(d.file(QStringLiteral("datei")), "x");
    int asked = 0;
    auto yes = [&] { ++asked; return true; };
    auto no = [&] { ++asked; return false; };
    // An existing directory is accepted without asking, so even the callback that refuses does not
    // matter.
    EXPECT_EQ(acceptChosenDirectory(d.path(), no), d.path());
    EXPECT_EQ(acceptChosenDirectory(d.file(QStringLiteral("datei")), yes), std::nullopt);
    EXPECT_EQ(acceptChosenDirectory(QString(), yes), std::nullopt);
    // Neither the existing directory, the file nor the empty path led to a question.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(acceptChosenDirectory(d.file(QStringLiteral("a/b")), no), std::nullopt);
    EXPECT_FALSE(exists(d.file(QStringLiteral("a"))));
    // The path comes back as it was given, without a closing delimiter; "a" is created along with
    // "b".
    EXPECT_EQ(acceptChosenDirectory(d.file(QStringLiteral("a/b")), yes), d.file(QStringLiteral("a/b")));
    EXPECT_TRUE(QFileInfo(d.file(QStringLiteral("a/b"))).isDir());
    // One question for the refusal and one for the consent.
    EXPECT_EQ(asked, 2);
    // Below a file nothing can be created: an error for the error dialog.
    EXPECT_THROW(acceptChosenDirectory(d.file(QStringLiteral("datei/unter")), yes), Failure);
    // The delimiter is added only where it is missing, so applying the function twice does no
    // harm.
    EXPECT_EQ(withTrailingDelimiter(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(withTrailingDelimiter(QStringLiteral("/a/")), QStringLiteral("/a/"));
}
