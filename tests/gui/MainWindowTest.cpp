// The main window: start, close, save, generate, the FTP switch, the
// settings tab between two runs, the directory chooser and the errors.
#include "GuiTestSupport.h"
#include "support/WholeTextFiles.h"

#include "app/ProgressForm.h"
#include "tools/Error.h"
#include "tools/ProgramInfo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace velbo;
using guitest::GuiTest;
using guitest::TwoQuestions;
using testsupport::exists;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

QStringList lines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.remove(QLatin1Char('\r'));
    QStringList l = text.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    return l;
}

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

// A check box is clicked on its indicator.
void clickCheckBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

} // namespace

class MainWindow : public GuiTest {
protected:
    // Types a new title into the title edit, which keeps the focus.
    static void typeTitleAndStay(TForm1 &f, const QString &title)
    {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.TabControl1->setCurrentWidget(f.TabItem1);
        f.TitleEdit->setFocus();
        ASSERT_TRUE(guitest::waitUntil([&] { return f.TitleEdit->hasFocus(); }));
        f.TitleEdit->selectAll();
        f.TitleEdit->insert(title);
    }
};

TEST_F(MainWindow, FirstStartInAnEmptyDirectoryAndItsClose)
{
    TForm1 &f = start();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Velbo-Generator V1.00"));
    EXPECT_EQ(f.TabControl1->currentWidget(), f.TabItem3);
    EXPECT_EQ(f.size(), QSize(807, 485)); // 807 by 444, raised by the height limit
    EXPECT_EQ(f.pos(), QPoint(0, 0));
    EXPECT_EQ(f.prog_Path, prog());
    EXPECT_EQ(f.outPath->text(), prog());
    EXPECT_EQ(f.questions_Path, prog());
    EXPECT_EQ(f.GridModel->rowCount(), 1);
    EXPECT_EQ(table().rowCount(), 2);
    for (int c = 0; c < table().columnCount(); ++c) {
        EXPECT_TRUE(table().cellText(c, 1).isEmpty());
        EXPECT_FALSE(table().IsCheckBox(c, 1));
    }
    EXPECT_TRUE(f.TitleEdit->text().isEmpty());
    // The settings' defaults; the FTP path loses the "/" of the design.
    EXPECT_TRUE(f.genOnlyInc->isChecked());
    EXPECT_FALSE(f.useFTP->isChecked());
    EXPECT_TRUE(f.FTPPathEdit->text().isEmpty());
    EXPECT_FALSE(f.send2FTP->isEnabled());
    EXPECT_EQ(f.PHPPageWidth->value(), 400);
    EXPECT_EQ(f.PHPQuestionColor->color(), 0xFF0000FFu);
    EXPECT_FALSE(f.Form3->isVisible());
    EXPECT_TRUE(boxes.shown().empty());

    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(readBytes(path(QStringLiteral("fragen.txt"))), QByteArray("V1.00\r\n\r\n"));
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

TEST_F(MainWindow, LayoutAndTexts)
{
    TForm1 &f = start();
    struct Item {
        QWidget *widget;
        QString text;
        QRect geometry;
    };
    const Item items[] = {
        {f.Label1, QStringLiteral("Velbo Generator"), {3, 8, 577, 41}},
        {f.Speichern, QStringLiteral("Fragen speichern"), {16, 58, 126, 55}},
        {f.generate, QStringLiteral("PHP-Quiz erstellen"), {171, 58, 126, 55}},
        {f.send2FTP, QStringLiteral("Auf Server übertragen"), {329, 58, 126, 55}},
    };
    for (const Item &i : items) {
        const QString text = i.widget->property("text").toString();
        EXPECT_EQ(text, i.text);
        EXPECT_EQ(i.widget->geometry(), i.geometry) << text.toStdString();
    }
    for (QWidget *b : {static_cast<QWidget *>(f.Speichern), static_cast<QWidget *>(f.generate),
                       static_cast<QWidget *>(f.send2FTP)})
        EXPECT_EQ(b->focusPolicy(), Qt::TabFocus); // reached with Tab, not taken by a click
    EXPECT_EQ(f.Label1->font().pixelSize(), 26);
    ASSERT_EQ(f.TabControl1->count(), 4);
    EXPECT_EQ(f.TabControl1->tabText(0), QStringLiteral("Fragenliste"));
    EXPECT_EQ(f.TabControl1->tabText(1), QStringLiteral("Einstellungen"));
    EXPECT_EQ(f.TabControl1->tabText(2), QStringLiteral("Quiz-Optionen"));
    EXPECT_EQ(f.TabControl1->tabText(3), QStringLiteral("Hilfe/Info"));
    EXPECT_EQ(f.TabControl1->tabBar()->tabRect(0).height(), 30);
    // The tab control follows the window's edges.
    EXPECT_EQ(f.TabControl1->geometry(), QRect(14, 128, 780, 348));
    f.resize(1000, 600);
    EXPECT_EQ(f.TabControl1->geometry(), QRect(14, 128, 973, 463));

    EXPECT_EQ(f.TitleEdit->maxLength(), 100);
    EXPECT_EQ(f.TitleEdit->placeholderText(), QStringLiteral("<hier den Titel für das Quiz eingeben >    "));
    EXPECT_EQ(f.FTPPWEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.Button1->size(), QSize(25, 25));
    EXPECT_EQ(f.FileGroup->title(), QStringLiteral("Programmeinstellungen"));
    EXPECT_EQ(f.GroupBox2->title(), QStringLiteral("Quiz-Einstellungen"));
    EXPECT_EQ(f.genOnlyInc->text(), QStringLiteral("Nur INC-Dateien erzeugen"));
    EXPECT_EQ(f.useFTP->text(), QStringLiteral("Quiz auch auf FTP-Server speichern:"));
    struct Range {
        QSpinBox *spin;
        int min, max;
    };
    for (const Range &r : {Range{f.PHPPageWidth, 200, 900}, Range{f.PHPTitleSize, 3, 60}, Range{f.PHPHeaderSize, 3, 60},
                           Range{f.PHPQuestionSize, 3, 40}, Range{f.PHPQuestionsPadding, 0, 10}}) {
        EXPECT_EQ(r.spin->minimum(), r.min) << r.spin->objectName().toStdString();
        EXPECT_EQ(r.spin->maximum(), r.max) << r.spin->objectName().toStdString();
    }
    EXPECT_EQ(f.LinkLabel->text(), QStringLiteral("Klicken Sie hier für die Online-Hilfe und Programminfo"));
    EXPECT_EQ(f.Label24->text(), QStringLiteral("Verbesserungsvorschläge machen"));
    EXPECT_EQ(f.Button2->text(), QStringLiteral("Prüfen ob Updates verfügbar sind"));

    // The hidden progress window of the upload.
    EXPECT_EQ(f.Form3->windowTitle(), QStringLiteral("Velbo-Datenübertragung"));
    // At least as wide as designed, wider where the text needs it; a line for
    // the step under the bar.
    EXPECT_GE(f.Form3->width(), 367);
    EXPECT_GE(f.Form3->Label1->width(),
              QFontMetrics(f.Form3->Label1->font()).horizontalAdvance(f.Form3->Label1->text()));
    EXPECT_GT(f.Form3->StepLabel->y(), f.Form3->ProgressBar->geometry().bottom());
    EXPECT_LE(f.Form3->StepLabel->geometry().bottom(), f.Form3->height());
    EXPECT_FALSE(f.Form3->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                          Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(f.Form3->Label1->text(), QStringLiteral("Daten werden auf den Server übertragen, bitte warten!"));
    EXPECT_EQ(f.Form3->ProgressBar->minimum(), 0);
    EXPECT_EQ(f.Form3->ProgressBar->maximum(), 100);
    EXPECT_EQ(f.Form3->ProgressBar->value(), 1);
    f.Form3->showCentred();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f.Form3));
    EXPECT_EQ(f.Form3->frameGeometry().center(), f.frameGeometry().center());
    f.Form3->hide();
}

TEST_F(MainWindow, SaveShowsItsMessageTheSaveAtCloseNone)
{
    writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    TForm1 &f = start();
    EXPECT_EQ(f.TitleEdit->text(), QStringLiteral("Hauptstädte"));
    EXPECT_EQ(table().rowCount(), 3);
    EXPECT_TRUE(table().isChecked(2, 1));

    boxes.preset({BoxAnswer::Ok});
    click(f.Speichern);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Information);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Fragendatei ") + prog() + QStringLiteral("fragen.txt erfolgreich gespeichert."));
    EXPECT_EQ(readBytes(path(QStringLiteral("fragen.txt"))), TwoQuestions);

    boxes.clear();
    ASSERT_TRUE(closeWindow());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(readBytes(path(QStringLiteral("fragen.txt"))), TwoQuestions);
}

// What is being typed into the title or a cell counts for "Fragen speichern"
// and "PHP-Quiz erstellen" as it does for the close, and the field keeps the
// focus.
TEST_F(MainWindow, PendingEditsCountForSaveAndGenerate)
{
    writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    TForm1 &f = start();
    ASSERT_NO_FATAL_FAILURE(typeTitleAndStay(f, QStringLiteral("Flüsse")));
    // "gespeichert" twice, then the message of generating twice
    boxes.preset({BoxAnswer::Ok, BoxAnswer::Ok, BoxAnswer::Ok, BoxAnswer::Ok});
    click(f.Speichern);
    EXPECT_TRUE(f.TitleEdit->hasFocus());
    EXPECT_EQ(lines(readBytes(path(QStringLiteral("fragen.txt")))).value(1), QStringLiteral("Flüsse").toLatin1());

    // A cell still being edited, then each of the two buttons.
    struct Case {
        QPushButton *button;
        QString typed;
        const char *file;
        QByteArray expected;
    };
    const Case cases[] = {
        {f.Speichern, QStringLiteral(" Seine?"), "fragen.txt", "Hauptstadt von Frankreich? Seine?\r\n"},
        {f.generate, QStringLiteral(" Loire?"), "quiz.inc", "Hauptstadt von Frankreich? Seine? Loire?</h3>"},
    };
    for (const Case &c : cases) {
        f.TabControl1->setCurrentWidget(f.TabItem1);
        grid().setFocus();
        grid().setCurrentIndex(f.GridModel->index(0, 0));
        QTest::keyClick(&grid(), Qt::Key_F2);
        ASSERT_TRUE(guitest::waitUntil([&] { return grid().isAncestorOf(QApplication::focusWidget()); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        click(c.button);
        EXPECT_TRUE(readBytes(path(QString::fromLatin1(c.file))).contains(c.expected)) << c.file;
    }
    ASSERT_NO_FATAL_FAILURE(typeTitleAndStay(f, QStringLiteral("Meere")));
    click(f.generate);
    EXPECT_TRUE(readBytes(path(QStringLiteral("quiz.inc"))).startsWith("<h1>Meere</h1>"));
}

// A start and a close without edits leave a question file in the program's
// form as it is, texts beyond 100 characters and beyond Windows-1252 too.
TEST_F(MainWindow, StartAndCloseKeepEveryCharacter)
{
    for (const testsupport::WholeTextFile &file : testsupport::wholeTextFiles()) {
        SCOPED_TRACE(file.name);
        writeBytes(path(QStringLiteral("fragen.txt")), file.bytes);
        TForm1 &f = start();
        EXPECT_EQ(f.TitleEdit->text(), file.lines[1]);
        EXPECT_EQ(table().cellText(1, 1), file.lines[4]); // the 300 characters
        ASSERT_TRUE(closeWindow());
        EXPECT_EQ(readBytes(path(QStringLiteral("fragen.txt"))), file.bytes);
        EXPECT_TRUE(boxes.shown().empty());
        form.reset();
    }
}

// Closing the window while the title or a cell is still being typed in
// keeps what was typed.
TEST_F(MainWindow, CloseKeepsATitleAndACellStillBeingEdited)
{
    writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    TForm1 &f = start();
    ASSERT_NO_FATAL_FAILURE(typeTitleAndStay(f, QStringLiteral("Flüsse")));
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(lines(readBytes(path(QStringLiteral("fragen.txt")))).value(1), QStringLiteral("Flüsse").toLatin1());

    start();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->TabControl1->setCurrentWidget(form->TabItem1);
    grid().setFocus();
    grid().setCurrentIndex(form->GridModel->index(0, 0));
    QTest::keyClick(&grid(), Qt::Key_F2);
    ASSERT_TRUE(guitest::waitUntil([&] { return grid().isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" und Seen?"));
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(lines(readBytes(path(QStringLiteral("fragen.txt")))).value(2),
              QByteArray("Hauptstadt von Frankreich? und Seen?"));
}

// The message of the run comes before the page shells and the style sheet
// are written.
// The message comes once every file is written, so that it can name them;
// its first line is the run's message.
TEST_F(MainWindow, GenerateWritesEveryFileThenItsMessage)
{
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
        QDir::setCurrent(work.path());
        writeBytes(work.file(QStringLiteral("fragen.txt")), c.questionFile);
        TForm1 &f = start();
        clickCheckBox(f.genOnlyInc);
        ASSERT_FALSE(f.genOnlyInc->isChecked());
        boxes.clear();
        int seen = 0;
        boxes.onShow = [&](const ShownBox &box) {
            ++seen;
            EXPECT_EQ(box.text.section(QLatin1Char('\n'), 0, 0), c.message);
            EXPECT_TRUE(exists(work.file(QStringLiteral("fragen.txt"))));
            EXPECT_EQ(exists(work.file(QStringLiteral("quiz.inc"))), c.includes);
            EXPECT_EQ(exists(work.file(QStringLiteral("result.inc"))), c.includes);
            for (const char *before : {"quiz.php", "result.php", "style.css"})
                EXPECT_TRUE(exists(work.file(QString::fromUtf8(before)))) << before;
        };
        boxes.preset({BoxAnswer::Ok});
        click(f.generate);
        boxes.onShow = nullptr;
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(boxes.shown().size(), 1u);
        for (const char *file : {"quiz.php", "result.php", "style.css"})
            EXPECT_TRUE(exists(work.file(QString::fromUtf8(file)))) << file;
        // With only-INC the page shells are left alone.
        clickCheckBox(f.genOnlyInc);
        QFile::remove(work.file(QStringLiteral("quiz.php")));
        QFile::remove(work.file(QStringLiteral("style.css")));
        boxes.preset({BoxAnswer::Ok});
        click(f.generate);
        EXPECT_FALSE(exists(work.file(QStringLiteral("quiz.php"))));
        EXPECT_TRUE(exists(work.file(QStringLiteral("style.css"))));
        form.reset();
        QDir::setCurrent(dir.path());
    }
}

TEST_F(MainWindow, AnUnwritableOutputDirectoryShowsOneErrorAndTheWindowGoesOn)
{
    const QString blocked = testsupport::unwritableDirIn(dir);
    writeBytes(path(QStringLiteral("Velbo.ini")), "[Programmeinstellungen]\r\nPHP-Pfad=" + blocked.toUtf8() + "\r\n");
    writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    TForm1 &f = start();
    ASSERT_EQ(f.questions_Path, blocked);

    boxes.preset({BoxAnswer::Ok});
    click(f.generate);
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
    click(f.Speichern);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Information);
}

TEST_F(MainWindow, FtpSwitchEnablesTheFtpControls)
{
    TForm1 &f = start();
    auto all = [this](bool enabled) {
        const std::vector<QWidget *> ftp{form->FTPServerLabel, form->FTPPathLabel,  form->FTPUserLabel,
                                         form->FTPPWLabel,     form->FTPServerEdit, form->FTPPathEdit,
                                         form->FTPUserEdit,    form->FTPPWEdit,     form->send2FTP};
        return std::all_of(ftp.begin(), ftp.end(), [enabled](QWidget *w) { return w->isEnabled() == enabled; });
    };
    EXPECT_TRUE(all(false));
    f.TabControl1->setCurrentWidget(f.TabItem2);
    clickCheckBox(f.useFTP);
    EXPECT_TRUE(f.useFTP->isChecked());
    EXPECT_TRUE(all(true));
    f.FTPServerEdit->setText(QStringLiteral("ftp.example"));
    clickCheckBox(f.useFTP);
    EXPECT_TRUE(all(false));
    EXPECT_EQ(f.FTPServerEdit->text(), QStringLiteral("ftp.example")); // kept, only not editable

    // At start the controls follow the restored setting.
    form.reset();
    writeBytes(path(QStringLiteral("Velbo.ini")), "[Programmeinstellungen]\r\nFTP verwenden=1\r\n");
    start();
    EXPECT_TRUE(all(true));
}

TEST_F(MainWindow, SettingsSurviveACloseAndANewStart)
{
    TForm1 &f = start();
    f.resize(900, 600);
    f.move(20, 30);
    guitest::settle();
    f.PHPPageBGColor->setColor(0xFF003399);
    f.PHPTitleColor->setColor(0x80FF0000); // no preset: the hidden entry
    f.PHPHeaderColor->setColor(0xFF000000); // "Automatisch"
    f.PHPQuestionColor->setColor(0xFF00FFFF);
    f.PHPPageWidth->setValue(650);
    f.PHPTitleSize->setValue(33);
    f.PHPHeaderSize->setValue(3);
    f.PHPQuestionSize->setValue(40);
    f.PHPQuestionsPadding->setValue(0);
    clickCheckBox(f.genOnlyInc);
    clickCheckBox(f.useFTP);
    f.FTPServerEdit->setText(QStringLiteral(" ftp.schule.example"));
    f.FTPPathEdit->setText(QStringLiteral("/htdocs/quiz"));
    f.FTPUserEdit->setText(QStringLiteral("lehrer"));
    f.FTPPWEdit->setText(QStringLiteral("Geheim-ÄÖÜ"));
    EXPECT_EQ(f.PHPHeaderColor->entries().selected(), ColorPickerEntries::Automatic);
    const QuizSettings before = f.settingsFromControls();
    ASSERT_TRUE(closeWindow());
    form.reset();
    const QByteArray ini = readBytes(path(QStringLiteral("Velbo.ini")));
    EXPECT_FALSE(ini.contains("Geheim")); // the password is kept scrambled
    EXPECT_TRUE(ini.contains("Velbo-Titelfarbe=#80FF0000"));

    TForm1 &again = start();
    EXPECT_EQ(again.settingsFromControls(), before);
    EXPECT_EQ(again.size(), QSize(900, 600));
    EXPECT_EQ(again.pos(), QPoint(20, 30));
    EXPECT_EQ(again.PHPTitleColor->entries().selected(), ColorPickerEntries::Custom);
    EXPECT_TRUE(again.send2FTP->isEnabled());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainWindow, FailedWritesAtCloseKeepTheWindowOpen)
{
    struct Case {
        const char *blockedFile; // made a directory, so it cannot be replaced
        bool questionsWritten;
    };
    for (const Case c : {Case{"fragen.txt", false}, Case{"Velbo.ini", true}}) {
        SCOPED_TRACE(c.blockedFile);
        testsupport::TempDir work;
        QDir::setCurrent(work.path());
        const QString blocked = work.file(QString::fromUtf8(c.blockedFile));
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inhalt")));
        TForm1 &f = start();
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
        EXPECT_EQ(table().rowCount(), 3);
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
TEST_F(MainWindow, DefectiveQuestionFileIsBackedUpBeforeTheFirstSave)
{
    const QByteArray defective = "V2.00\r\nAlter Titel\r\nFrage\r\nkeine Zahl\r\n";
    // Each trigger with the message it shows, if any.
    const std::tuple<const char *, std::function<void(GuiTest &, TForm1 &)>, bool> triggers[] = {
        {"save button", [](GuiTest &, TForm1 &f) { click(f.Speichern); }, true},
        {"generate into the program directory", [](GuiTest &, TForm1 &f) { click(f.generate); }, true},
        {"close", [](GuiTest &, TForm1 &f) { EXPECT_TRUE(f.close()); }, false},
    };
    for (const auto &[name, trigger, message] : triggers) {
        SCOPED_TRACE(name);
        testsupport::TempDir work;
        QDir::setCurrent(work.path());
        writeBytes(work.file(QStringLiteral("fragen.txt")), defective);
        boxes.clear();
        boxes.preset({BoxAnswer::Ok});
        TForm1 &f = start();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Information);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("Keine oder defekte Fragendatei!\nEine Sicherungskopie wird vor dem ersten "
                                 "Speichern als fragen.txt.bak angelegt."));
        EXPECT_EQ(table().rowCount(), 2);
        EXPECT_FALSE(exists(work.file(QStringLiteral("fragen.txt.bak"))));

        if (message)
            boxes.preset({BoxAnswer::Ok});
        trigger(*this, f);
        EXPECT_EQ(readBytes(work.file(QStringLiteral("fragen.txt.bak"))), defective);
        EXPECT_TRUE(readBytes(work.file(QStringLiteral("fragen.txt"))).startsWith("V1.00\r\n"));
        // Later saves leave the copy alone.
        if (f.isVisible()) {
            boxes.preset({BoxAnswer::Ok});
            click(f.Speichern);
            EXPECT_EQ(readBytes(work.file(QStringLiteral("fragen.txt.bak"))), defective);
        }
        form.reset();
        QDir::setCurrent(dir.path());
    }
}

TEST_F(MainWindow, DirectoryChooserSetsTheOutputDirectory)
{
    TForm1 &f = start();
    f.TabControl1->setCurrentWidget(f.TabItem2);
    QString offered;
    std::optional<QString> typed;
    setDirectoryDialogSeam([&](const QString &startDir) {
        offered = startDir;
        return typed;
    });

    // "Abbrechen": nothing changes.
    typed.reset();
    click(f.Button1);
    EXPECT_EQ(offered, prog());
    EXPECT_EQ(f.questions_Path, prog());

    // An existing directory, given without the delimiter.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("da"))));
    typed = path(QStringLiteral("da"));
    click(f.Button1);
    EXPECT_EQ(f.outPath->text(), path(QStringLiteral("da/")));
    EXPECT_EQ(f.questions_Path, path(QStringLiteral("da/")));
    EXPECT_TRUE(boxes.shown().empty());

    // A new directory: created with its parents only after "Ja".
    typed = path(QStringLiteral("neu/tiefer"));
    boxes.preset({BoxAnswer::No});
    click(f.Button1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, CreateDirectoryQuestion);
    EXPECT_EQ(boxes.shown()[0].buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    EXPECT_FALSE(exists(path(QStringLiteral("neu"))));
    EXPECT_EQ(f.questions_Path, path(QStringLiteral("da/")));
    boxes.preset({BoxAnswer::Yes});
    click(f.Button1);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("neu/tiefer"))).isDir());
    EXPECT_EQ(f.questions_Path, path(QStringLiteral("neu/tiefer/")));

    // Typing into the box does not move the output: generation keeps
    // writing where the chooser pointed.
    f.outPath->setText(path(QStringLiteral("da/")));
    boxes.clear();
    boxes.preset({BoxAnswer::Ok}); // "Keine Quizdaten vorhanden!"
    click(f.generate);
    EXPECT_TRUE(exists(path(QStringLiteral("neu/tiefer/style.css"))));
    EXPECT_FALSE(exists(path(QStringLiteral("da/style.css"))));
    EXPECT_EQ(f.settingsFromControls().questions_Path, path(QStringLiteral("neu/tiefer/")));
}

// The real dialog, driven as a user would: a file's name is refused, a new
// directory is created only after "Ja", the dialog stays open until then.
TEST_F(MainWindow, RealDirectoryDialogCreatesATypedNewDirectoryAfterAsking)
{
    TForm1 &f = start();
    f.TabControl1->setCurrentWidget(f.TabItem2);
    writeBytes(path(QStringLiteral("eine-datei")), "x");
    const QString fresh = path(QStringLiteral("neu/tiefer"));
    boxes.preset({BoxAnswer::No, BoxAnswer::Yes});

    QString title;
    QStringList openAfter;
    guitest::OnModalDialog drive([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        title = dialog->windowTitle();
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), dir.path()); // starts at the output directory
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(name && buttons);
        QPushButton *ok = nullptr;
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

            ASSERT_TRUE(guitest::waitUntil([&] { return ok->isEnabled(); })) << what;
            QTest::mouseClick(ok, Qt::LeftButton);
            guitest::settle();
            if (dialog->isVisible())
                openAfter << QString::fromUtf8(what);
        };
        typeAndOk(QStringLiteral("eine-datei"), "file");
        typeAndOk(QStringLiteral("neu/tiefer"), "new directory, Nein");
        EXPECT_FALSE(exists(path(QStringLiteral("neu"))));
        typeAndOk(QStringLiteral("neu/tiefer"), "new directory, Ja");
    });
    click(f.Button1);

    EXPECT_EQ(title, QStringLiteral("Verzeichnis auswählen"));
    EXPECT_EQ(openAfter, (QStringList{QStringLiteral("file"), QStringLiteral("new directory, Nein")}));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, CreateDirectoryQuestion);
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_EQ(f.outPath->text(), fresh + QLatin1Char('/'));
    EXPECT_EQ(f.questions_Path, fresh + QLatin1Char('/'));
}

TEST(DirectoryChoice, AcceptingTheChosenPath)
{
    testsupport::TempDir d;
    writeBytes(d.file(QStringLiteral("datei")), "x");
    int asked = 0;
    auto yes = [&] { ++asked; return true; };
    auto no = [&] { ++asked; return false; };
    EXPECT_EQ(acceptChosenDirectory(d.path(), no), d.path());
    EXPECT_EQ(acceptChosenDirectory(d.file(QStringLiteral("datei")), yes), std::nullopt);
    EXPECT_EQ(acceptChosenDirectory(QString(), yes), std::nullopt);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(acceptChosenDirectory(d.file(QStringLiteral("a/b")), no), std::nullopt);
    EXPECT_FALSE(exists(d.file(QStringLiteral("a"))));
    EXPECT_EQ(acceptChosenDirectory(d.file(QStringLiteral("a/b")), yes), d.file(QStringLiteral("a/b")));
    EXPECT_TRUE(QFileInfo(d.file(QStringLiteral("a/b"))).isDir());
    EXPECT_EQ(asked, 2);
    // Below a file nothing can be created: an error for the error dialog.
    EXPECT_THROW(acceptChosenDirectory(d.file(QStringLiteral("datei/unter")), yes), Failure);
    EXPECT_EQ(withTrailingDelimiter(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(withTrailingDelimiter(QStringLiteral("/a/")), QStringLiteral("/a/"));
}
