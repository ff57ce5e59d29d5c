// What a teacher does in the first hour, driven through the real controls:
// typing questions with Tab, new rows, pasting from a spreadsheet, the main
// keys from every field, and the message after "PHP-Quiz erstellen".
#include "GuiTestSupport.h"
#include "support/FtpTestServer.h" // prints QString and QStringList

#include "app/GridRowBar.h"
#include "app/OpenDocument.h"
#include "app/QuizOptionsRow.h"
#include "app/ContrastWarningLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;

namespace {

const QByteArray ThreeQuestions = "V1.00\r\nQuiz\r\n"
                                  "F1\r\n1\r\na\r\nb\r\n*\r\n"
                                  "F2\r\n2\r\nc\r\nd\r\n*\r\n"
                                  "F3\r\n1\r\ne\r\nf\r\n*\r\n";

// The name of the control that has the focus (a spin box's edit counts as the box).
QString focusedName()
{
    QWidget *w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

} // namespace

class FirstHour : public guitest::GridWindowTest {
protected:
    // Types into the cell editor that is open and presses Tab in it.
    void typeAndTab(int col, int tableRow, const QString &text)
    {
        QLineEdit *editor = editorOf(col, tableRow);
        ASSERT_TRUE(editor) << col << " " << tableRow;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
        guitest::settle();
    }
    QStringList row(int tableRow)
    {
        QStringList r;
        for (int c = 0; c < table().columnCount(); ++c)
            r << table().cellText(c, tableRow) + (table().isChecked(c, tableRow) ? "[x]" : "");
        return r;
    }
};

TEST_F(FirstHour, TabFromTheLastCellLeavesTheGridAndQuestionOneStays)
{
    Window &f = startWith(ThreeQuestions);
    const QStringList first = row(1);
    // Row numbers beside the rows, as the messages name them.
    EXPECT_TRUE(grid().verticalHeader()->isVisible());
    EXPECT_EQ(gridModel(f).headerData(2, Qt::Vertical, Qt::DisplayRole).toInt(), 3);

    // The last row typed cell by cell, Tab between them, as a teacher does.
    grid().setFocus();
    grid().setCurrentIndex(cell(0, 3));
    QTest::keyClick(&grid(), Qt::Key_F2);
    typeAndTab(0, 3, QStringLiteral("Welche Farbe hat ein Loewe"));
    for (int c = 1; c <= 3; ++c)
        typeAndTab(c, 3, QStringLiteral("Antwort %1").arg(c));
    // Tab in the editor of the very last cell: the edit is kept, the focus
    // goes on to the row buttons, nothing wraps round to row 1.
    typeAndTab(4, 3, QStringLiteral("gelb"));
    EXPECT_EQ(focusedName(), QStringLiteral("insertRowButton"));
    EXPECT_EQ(row(1), first);
    EXPECT_EQ(table().cellText(0, 3), QStringLiteral("Welche Farbe hat ein Loewe"));
    EXPECT_EQ(table().cellText(4, 3), QStringLiteral("gelb"));
    EXPECT_EQ(table().rowCount(), 4) << "Tab appends no row";
    EXPECT_EQ(editorOf(4, 3), nullptr) << "the edit has ended";

    // Shift+Tab in the editor of the first cell leaves backwards.
    grid().setFocus();
    grid().setCurrentIndex(cell(0, 1));
    QTest::keyClick(&grid(), Qt::Key_F2);
    ASSERT_TRUE(editorOf(0, 1));
    QTest::keyClick(editorOf(0, 1), Qt::Key_Backtab);
    guitest::settle();
    EXPECT_EQ(focusedName(), QStringLiteral("titleEdit"));
    EXPECT_EQ(row(1), first);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FirstHour, ANewRowIsTypedFromItsQuestionOn)
{
    startWith(ThreeQuestions);
    // After ticking an answer, Einfg: the next question goes into the
    // question cell of the new row, not into an answer with "Frage?".
    grid().setFocus();
    grid().setCurrentIndex(cell(2, 2));
    QTest::keyClick(&grid(), Qt::Key_Insert);
    EXPECT_EQ(grid().currentIndex(), cell(0, 3));
    QTest::keyClick(&grid(), 'N'); // typing starts the editor
    ASSERT_TRUE(editorOf(0, 3));
    QTest::keyClicks(editorOf(0, 3), QStringLiteral("eue Frage"));
    QTest::keyClick(editorOf(0, 3), Qt::Key_Return);
    guitest::settle();
    EXPECT_EQ(row(3), (QStringList{"Neue Frage", "", "", "", ""}));

    // The same with the button under the grid.
    grid().setCurrentIndex(cell(1, 1));
    QTest::mouseClick(&control<QPushButton>(*form, "insertRowButton"), Qt::LeftButton);
    EXPECT_EQ(grid().currentIndex(), cell(0, 2));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FirstHour, PasteIntoAWidenedGridTakesTheLastColumnAsTheRightAnswer)
{
    // One imported question with five answers widened the grid.
    Window &f = startWith("V1.00\r\nQuiz\r\nF\r\n5\r\n1\r\n2\r\n3\r\n4\r\n5\r\n*\r\n");
    ASSERT_EQ(gridModel(f).columnCount(), 6);
    QGuiApplication::clipboard()->setText(QStringLiteral("Hauptstadt von Frankreich?\tBerlin\tParis\tRom\tWien\tb\r\n"
                                                         "Farbe des Himmels?\tgrün\tblau\trot\tgelb\t2\r\n"
                                                         "Ohne Lösung\tja\tnein\t\t\t\r\n"));
    grid().setFocus();
    grid().setCurrentIndex(cell(0, 1));
    QTest::keyClick(&grid(), Qt::Key_Insert); // an empty row 2, focused
    ASSERT_EQ(grid().currentIndex(), cell(0, 2));
    boxes.preset({BoxAnswer::Ok});
    QTest::keyClick(&grid(), Qt::Key_V, Qt::ControlModifier);
    guitest::settle();
    EXPECT_EQ(row(2), (QStringList{"Hauptstadt von Frankreich?", "Berlin", "Paris[x]", "Rom", "Wien", ""}));
    EXPECT_EQ(row(3), (QStringList{"Farbe des Himmels?", "grün", "blau[x]", "rot", "gelb", ""}));
    EXPECT_EQ(row(4), (QStringList{"Ohne Lösung", "ja", "nein", "", "", ""}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        QStringLiteral("3 Zeilen eingefügt, davon 1 ohne richtige Antwort: Zeile 4.")))
        << boxes.shown()[0].text.toStdString();
}

TEST_F(FirstHour, PasteOfMoreAnswersThanColumnsWidensTheGridAndUndoNarrowsIt)
{
    Window &f = startWith(ThreeQuestions);
    ASSERT_EQ(gridModel(f).columnCount(), 5);
    QGuiApplication::clipboard()->setText(QStringLiteral("Größter Planet?\tMars\tVenus\tErde\tMerkur\tJupiter\te\r\n"
                                                         "Kleinster Planet?\tMerkur\tMars\tErde\tVenus\tPluto\t1\r\n"));
    grid().setFocus();
    grid().setCurrentIndex(cell(0, 2));
    boxes.preset({BoxAnswer::Ok});
    QTest::keyClick(&grid(), Qt::Key_V, Qt::ControlModifier);
    guitest::settle();
    // The fifth answer gets a column of its own; nothing is dropped.
    ASSERT_EQ(gridModel(f).columnCount(), 6);
    EXPECT_EQ(row(2), (QStringList{"Größter Planet?", "Mars", "Venus", "Erde", "Merkur", "Jupiter[x]"}));
    EXPECT_EQ(row(3), (QStringList{"Kleinster Planet?", "Merkur[x]", "Mars", "Erde", "Venus", "Pluto"}));
    EXPECT_EQ(row(1), (QStringList{"F1", "a[x]", "b", "", "", ""}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("2 Zeilen eingefügt, jede mit richtiger Antwort.\n"
                                                    "Die Tabelle hat dafür jetzt 5 Antwortspalten, bis Antwort e)."));
    EXPECT_GT(grid().columnWidth(5), 30) << "the new column shows";
    activate();
    grid().setFocus();

    // One undo takes the paste back and the grid is as narrow as before;
    // redo brings both back.
    QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gridModel(f).columnCount(), 5);
    EXPECT_EQ(row(2), (QStringList{"F2", "c", "d[x]", "", ""}));
    QTest::keyClick(&grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(gridModel(f).columnCount(), 6);
    EXPECT_EQ(row(2), (QStringList{"Größter Planet?", "Mars", "Venus", "Erde", "Merkur", "Jupiter[x]"}));

    // Saved, the fifth answer is the right one.
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&saveButton(f), Qt::LeftButton);
    const QByteArray saved = testsupport::readBytes(path(QStringLiteral("fragen.txt")));
    EXPECT_TRUE(saved.contains("Gr\xF6\xDF" "ter Planet?\r\n5\r\nMars\r\nVenus\r\nErde\r\nMerkur\r\nJupiter\r\n*\r\n"))
        << saved.toStdString();

    // Beyond answer z the grid stops growing, and the message says what
    // was left out.
    QStringList wide{QStringLiteral("Viele?")};
    for (int i = 1; i <= 28; ++i)
        wide << QStringLiteral("A%1").arg(i);
    wide << QStringLiteral("z");
    QGuiApplication::clipboard()->setText(wide.join(QLatin1Char('\t')));
    activate();
    grid().setFocus();
    grid().setCurrentIndex(cell(0, 1));
    boxes.clear();
    boxes.preset({BoxAnswer::Ok});
    QTest::keyClick(&grid(), Qt::Key_V, Qt::ControlModifier);
    guitest::settle();
    EXPECT_EQ(gridModel(f).columnCount(), 27);
    EXPECT_EQ(table().cellText(26, 1) + (table().isChecked(26, 1) ? "[x]" : ""), QStringLiteral("A26[x]"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral(
        "2 Texte jenseits der letzten Antwortspalte wurden nicht eingefügt (höchstens 26 Antworten je Frage).")))
        << boxes.shown()[0].text.toStdString();
}

TEST_F(FirstHour, MainKeysWorkFromEveryFieldAndNeverEraseIt)
{
    Window &f = startWith(guitest::TwoQuestions);
    setTicked(useServerBox(f), true); // no server: the click itself uploads nothing
    typeInto(control<QLineEdit>(f, "userEdit"), QStringLiteral("lehrerin"));
    // Each field with its text; Strg+U clicks "Auf Server übertragen" and
    // leaves the text alone, Strg+E and Strg+S click their buttons.
    struct Field {
        const char *name;
        std::function<QLineEdit *()> open; // focuses the field, returns its edit
    };
    const Field fields[] = {
        {"title",
         [&] {
             showPage(f, "questionsPage");
             titleEdit(f).setFocus();
             return &titleEdit(f);
         }},
        {"cell being edited",
         [&]() -> QLineEdit * {
             showPage(f, "questionsPage");
             grid().setFocus();
             grid().setCurrentIndex(cell(0, 1));
             QTest::keyClick(&grid(), Qt::Key_F2);
             return editorOf(0, 1);
         }},
        {"FTP user",
         [&] {
             showPage(f, "settingsPage");
             control<QLineEdit>(f, "userEdit").setFocus();
             return &control<QLineEdit>(f, "userEdit");
         }},
    };
    const struct {
        QPushButton *button;
        Qt::Key key;
        int boxes;
    } keys[] = {{&publishButton(f), Qt::Key_U, 0}, {&generateButton(f), Qt::Key_E, 1}, {&saveButton(f), Qt::Key_S, 1}};
    for (const Field &field : fields) {
        for (const auto &k : keys) {
            SCOPED_TRACE(std::string(field.name) + " " + char(k.key));
            activate();
            QLineEdit *edit = field.open();
            ASSERT_TRUE(edit);
            ASSERT_TRUE(guitest::waitUntil([edit] { return edit->hasFocus(); }));
            const QString before = edit->text();
            ASSERT_FALSE(before.isEmpty());
            edit->setCursorPosition(1);
            QSignalSpy clicked(k.button, &QPushButton::clicked);
            for (int i = 0; i < k.boxes; ++i)
                boxes.preset({BoxAnswer::Ok});
            QTest::keyClick(edit, k.key, Qt::ControlModifier);
            EXPECT_TRUE(guitest::waitUntil([&] { return clicked.count() == 1; }));
            if (k.key == Qt::Key_U) {
                // The field's own Strg+U (erase the line) did not run.
                EXPECT_EQ(edit->text(), before);
            }
            grid().commitPendingEdit();
        }
    }
    EXPECT_EQ(table().cellText(0, 1), QStringLiteral("Hauptstadt von Frankreich?"));
    EXPECT_EQ(control<QLineEdit>(f, "userEdit").text(), QStringLiteral("lehrerin"));

    // The three buttons are in the Tab order, ahead of the tabs.
    activate();
    saveButton(f).setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("generateButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("publishButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("pageTabs"));
}

TEST_F(FirstHour, GreyedUploadButtonSaysWhatItNeeds)
{
    Window &f = startWith({});
    setTicked(useServerBox(f), false);
    EXPECT_FALSE(publishButton(f).isEnabled());
    EXPECT_TRUE(publishButton(f).toolTip().contains(QStringLiteral("„Quiz auch auf FTP-Server speichern“")))
        << publishButton(f).toolTip().toStdString();
    setTicked(useServerBox(f), true);
    EXPECT_EQ(publishButton(f).toolTip(), QStringLiteral("Auf Server übertragen (Strg+U)"));
}

TEST_F(FirstHour, TheMessageAfterGeneratingNamesFolderFilesAndTheSolutions)
{
    // A question without a right answer in row 3, below an empty row: the
    // message names it by the number the grid shows.
    Window &f = startWith(guitest::TwoQuestions);
    grid().setFocus();
    grid().setCurrentIndex(cell(0, 2));
    QTest::keyClick(&grid(), Qt::Key_Insert);
    grid().setCurrentIndex(cell(0, 3));
    QTest::keyClick(&grid(), Qt::Key_Insert);
    QTest::keyClick(&grid(), 'O');
    ASSERT_TRUE(editorOf(0, 4));
    QTest::keyClicks(editorOf(0, 4), QStringLiteral("hne Markierung"));
    QTest::keyClick(editorOf(0, 4), Qt::Key_Return);
    grid().setCurrentIndex(cell(1, 4));
    QTest::keyClick(&grid(), 'x');
    ASSERT_TRUE(editorOf(1, 4));
    QTest::keyClick(editorOf(1, 4), Qt::Key_Return);
    guitest::settle();

    struct Case {
        bool onlyInc;
        QStringList files;
    };
    const Case cases[] = {
        {true, {"style.css", "result.inc", "quiz.inc", "fragen.txt"}},
        {false, {"style.css", "result.inc", "quiz.inc", "result.php", "quiz.php", "fragen.txt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.onlyInc);
        setTicked(control<QCheckBox>(f, "onlyIncFilesBox"), c.onlyInc);
        boxes.clear();
        boxes.preset({BoxAnswer::Ok});
        activate();
        QTest::mouseClick(&generateButton(f), Qt::LeftButton);
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString text = boxes.shown()[0].text;
        const QStringList lines = text.split(QLatin1Char('\n'));
        EXPECT_EQ(lines[0], QStringLiteral("PHP-Dateien für Quiz wurden erfolgreich erstellt!"));
        EXPECT_TRUE(text.contains(QStringLiteral("Ordner: ") + prog())) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Geschrieben: ") + c.files.join(QStringLiteral(", ")))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("„Nur INC-Dateien erzeugen“")), c.onlyInc) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("„fragen.txt“ enthält die Lösungen und gehört nicht auf den "
                                                 "Webserver.")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("richtige Antwort (nie als richtig gezählt): Frage 4."))) << text.toStdString();
        // Every file named is there, written by this run.
        for (const QString &file : c.files)
            EXPECT_TRUE(QFileInfo::exists(path(file))) << file.toStdString();
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("quiz.php"))), !c.onlyInc);
    }
}

// No browser comes up: the real box shows the address, "Adresse kopieren"
// puts it on the clipboard, and the preview is served all the same.
TEST_F(FirstHour, PreviewWithoutABrowserShowsItsAddressInABox)
{
    QList<QUrl> asked;
    setReportingDocumentOpenerSeam([&](const QUrl &url) {
        asked << url;
        return false; // as when no browser can be started
    });
    Window &f = startWith(guitest::TwoQuestions, "quizOptionsPage");
    setMessageBoxSeam({}); // the real box
    QString shownText;
    QStringList buttons;
    QGuiApplication::clipboard()->clear();
    {
        guitest::OnModalDialog drive([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box) << modal->metaObject()->className();
            shownText = box->text();
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Vorschau im Browser"));
            for (QAbstractButton *b : box->buttons()) {
                buttons << b->text();
                b->setObjectName(b->text());
            }
            QAbstractButton *copy = box->findChild<QAbstractButton *>(QStringLiteral("Adresse kopieren"));
            ASSERT_TRUE(copy);
            QTest::mouseClick(copy, Qt::LeftButton);
        });
        QTest::mouseClick(&control<QPushButton>(f, "previewButton"), Qt::LeftButton);
    }
    setReportingDocumentOpenerSeam({});
    ASSERT_EQ(asked.size(), 1);
    ASSERT_NE(quizOptionsRow(f).preview(), nullptr);
    const QString address = quizOptionsRow(f).preview()->address().toString();
    EXPECT_EQ(asked.front().toString(), address);
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("Der Browser ließ sich nicht öffnen."))) << shownText.toStdString();
    EXPECT_TRUE(shownText.endsWith(QStringLiteral("\n\n") + address)) << shownText.toStdString();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Adresse kopieren"), QStringLiteral("Schließen")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    // The address leads to the quiz.
    if (address.startsWith(QLatin1String("http"))) {
        const testsupport::ProcessResult page = testsupport::runProcess(
            QStringLiteral("/usr/bin/curl"), {QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("10"), address});
        EXPECT_EQ(page.exitCode, 0) << page.err.toStdString();
        EXPECT_TRUE(page.out.contains("Hauptstadt von Italien?"));
    }

    // "Schließen" copies nothing; a browser that opens shows no box.
    {
        guitest::BoxScript again;
        again.preset({BoxAnswer::Button2});
        QGuiApplication::clipboard()->clear();
        setReportingDocumentOpenerSeam([](const QUrl &) { return false; });
        activate();
        QTest::mouseClick(&control<QPushButton>(f, "previewButton"), Qt::LeftButton);
        EXPECT_EQ(again.shown().size(), 1u);
        EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
        setReportingDocumentOpenerSeam([](const QUrl &) { return true; });
        QTest::mouseClick(&control<QPushButton>(f, "previewButton"), Qt::LeftButton);
        EXPECT_EQ(again.shown().size(), 1u) << "a browser that opens shows no box";
        setReportingDocumentOpenerSeam({});
    }
}

// The contrast warning is laid out whole, inside its group and on the page,
// at the smallest window and at full width, and says what to change.
TEST_F(FirstHour, ContrastWarningShowsWholeAtEverySize)
{
    Window &f = startWith({}, "settingsPage");
    const int plainHeight = control<QGroupBox>(f, "pageLookGroup").height();
    control<ColorPicker>(f, "questionColor").chooseEntry(ColorPickerEntries::FirstPreset + 26); // yellow on white
    control<ColorPicker>(f, "headerColor").chooseEntry(ColorPickerEntries::FirstPreset + 26);
    EXPECT_GT(control<QGroupBox>(f, "pageLookGroup").height(), plainHeight);
    const QString text = contrastWarning(f).text();
    EXPECT_TRUE(text.contains(QStringLiteral("\nAbhilfe: für die Überschriften und die Fragen eine dunklere Farbe "
                                             "wählen.")))
        << text.toStdString();
    for (const QSize size : {QSize(805, 485), QSize(1024, 600), QSize(1395, 645)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        f.resize(size);
        guitest::settle();
        const QLabel *w = &contrastWarning(f);
        EXPECT_TRUE(w->isVisible());
        EXPECT_LE(w->heightForWidth(w->width()), w->height()) << "the whole text fits";
        EXPECT_TRUE(control<QGroupBox>(f, "pageLookGroup").rect().contains(w->geometry()));
        EXPECT_TRUE(page(f, "settingsPage").rect().contains(control<QGroupBox>(f, "pageLookGroup").geometry()))
            << control<QGroupBox>(f, "pageLookGroup").geometry().bottom() << " " << page(f, "settingsPage").height();
        EXPECT_GE(w->width(), 280) << "across the group, not squeezed into a column";
        for (QWidget *other :
             control<QGroupBox>(f, "pageLookGroup").findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (other != w && other->isVisible()) {
                EXPECT_FALSE(other->geometry().intersects(w->geometry())) << other->objectName().toStdString();
            }
        if (control<QLabel>(f, "noKeychainNote").isVisible()) {
            EXPECT_FALSE(control<QLabel>(f, "noKeychainNote")
                             .geometry()
                             .intersects(control<QGroupBox>(f, "pageLookGroup").geometry()));
        }
    }
    // All well again: the group is back to its size.
    control<ColorPicker>(f, "questionColor").chooseEntry(ColorPickerEntries::FirstPreset + 1);
    control<ColorPicker>(f, "headerColor").chooseEntry(ColorPickerEntries::FirstPreset + 1);
    EXPECT_TRUE(contrastWarning(f).text().isEmpty());
    EXPECT_EQ(control<QGroupBox>(f, "pageLookGroup").height(), plainHeight);
}

TEST_F(FirstHour, SmallerThingsOfTheSettingsAndHelpTabs)
{
    Window &f = startWith({}, "settingsPage");
    // The directory field grows with the window and shows its path whole
    // in the tool tip.
    f.resize(805, 485);
    guitest::settle();
    const int narrow = control<QLineEdit>(f, "outputDirectoryEdit").width();
    f.resize(1395, 645);
    guitest::settle();
    EXPECT_GT(control<QLineEdit>(f, "outputDirectoryEdit").width(), narrow + 300);
    EXPECT_EQ(control<QLineEdit>(f, "outputDirectoryEdit").geometry().right() + 5,
              control<QToolButton>(f, "chooseDirectoryButton").x());
    EXPECT_TRUE(control<QGroupBox>(f, "fileGroup")
                    .rect()
                    .contains(control<QToolButton>(f, "chooseDirectoryButton").geometry()));
    EXPECT_EQ(control<QLineEdit>(f, "outputDirectoryEdit").toolTip(),
              control<QLineEdit>(f, "outputDirectoryEdit").text());
    typeInto(control<QLineEdit>(f, "outputDirectoryEdit"), QStringLiteral("/ein/sehr/langer/Pfad/zum/Quiz/"));
    EXPECT_EQ(control<QLineEdit>(f, "outputDirectoryEdit").toolTip(),
              QStringLiteral("/ein/sehr/langer/Pfad/zum/Quiz/"));

    // The links of the help tab show where the keyboard is.
    showPage(f, "helpPage");
    activate();
    for (ClickLabel *link : {&control<ClickLabel>(f, "helpLink"), &control<ClickLabel>(f, "feedbackLink")}) {
        SCOPED_TRACE(link->objectName().toStdString());
        control<QPushButton>(f, "checkUpdateButton").setFocus();
        guitest::settle();
        const QImage without = link->grab().toImage();
        link->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(guitest::waitUntil([link] { return link->hasFocus(); }));
        EXPECT_NE(link->grab().toImage(), without) << "the focus shows";
    }
}
