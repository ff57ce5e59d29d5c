// "Importieren…" and "Exportieren…" on the tab "Fragenliste": file dialog,
// the box that asks how the questions join the grid, the closing message.
#include "GuiTestSupport.h"

#include "app/GridHistory.h"
#include "app/QuestionExchangeDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;

namespace {

// Two questions and an item that is not ours, in line 4.
const QByteArray Gift = "// aus Moodle\n"
                        "::See::Gr\xC3\xB6\xC3\x9Fter See? {=Bodensee ~Chiemsee ~M\xC3\xBCritz ~Ammersee ~Starnberger See}\n\n"
                        "Rom?{=Roma}\n\n"
                        "Fluss? {~Nil =Rhein}\n";

} // namespace

// Fixture for these tests: a window started on a small question file, with the file dialogs
// replaced by the two members at the end. The tests click the real buttons and compare the grid,
// the recorded boxes and the files on disk.
class ImportExport : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Both files have to lie there before start(), since the window fills its grid from
        // fragen.txt as it starts and the tests count on those two questions.
        testsupport::writeBytes(path(QStringLiteral("fragen.txt")), guitest::TwoQuestions);
        testsupport::writeBytes(path(QStringLiteral("moodle.txt")), Gift);
        // The lambdas read the members at the time of the click, so a test can give chosenFile or
        // exportChoice a new value between two clicks without installing the seams again.
        setExchangeFileSeams([this] { return chosenFile; }, [this] { return exportChoice; });
        start();
        // The buttons are clicked with mouse events, which need a visible target, so their page is
        // brought to the front first.
        showPage(*form, "questionsPage");
    }
    void TearDown() override
    {
        // The lambdas hold a pointer to this fixture and must not outlive it. Empty functions
        // bring back the real dialogs.
        setExchangeFileSeams({}, {});
        GuiTest::TearDown();
    }
    QStringList questions()
    {
        QStringList q;
        // Row 0 holds no question, and cellText() takes the column before the row. With two
        // questions rowCount() is 3 and r runs over 1 and 2. The model counts its rows from 0, so
        // table row 4 is model row 3.
        for (int r = 1; r < table().rowCount(); ++r)
            q << table().cellText(0, r);
        return q;
    }
    void importWith(BoxAnswer answer)
    {
        // The answer has to wait in the queue before the click, because the box opens while the
        // click is being handled.
        boxes.preset({answer});
        QTest::mouseClick(&control<QPushButton>(*form, "importButton"), Qt::LeftButton);
        guitest::settle();
    }

    // Stands for the path picked in the file dialog; an empty string means that the dialog was
    // cancelled. The initialiser runs before SetUp() writes the file, so it settles only the name.
    QString chosenFile = path(QStringLiteral("moodle.txt"));
    // Path and format travel together, as the export needs both. A test that clicks "exportButton"
    // with the seams in place sets this first.
    std::optional<ExportChoice> exportChoice;
};

// The steps build on one another: two cancelled imports leave 2 questions, appending makes 4,
// replacing leaves 2, two undos and two redos walk back and forth, and closing writes the result.
// A step moved or left out changes what the later ones expect.
TEST_F(ImportExport, ImportAppendsOrReplacesAfterTheBoxAndSavesNothing)
{
    const QStringList before{QStringLiteral("Hauptstadt von Frankreich?"), QStringLiteral("Hauptstadt von Italien?")};
    importWith(BoxAnswer::Button3); // "Abbrechen"
    ASSERT_EQ(boxes.shown().size(), 1u);
    const ShownBox &box = boxes.shown().front();
    EXPECT_EQ(box.caption, QStringLiteral("Fragen importieren"));
    const QStringList buttons{QStringLiteral("Anhängen"), QStringLiteral("Ersetzen"), QStringLiteral("Abbrechen")};
    EXPECT_EQ(box.buttons, buttons);
    EXPECT_TRUE(box.text.contains(QStringLiteral("2 Fragen gefunden"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("Zeile 4: Kurzantwort-Frage übersprungen"))) << box.text.toStdString();
    EXPECT_EQ(questions(), before);
    // Escape has to do the same as the third button: the grid stays untouched.
    importWith(BoxAnswer::Escape);
    EXPECT_EQ(questions(), before);

    importWith(BoxAnswer::Button1); // "Anhängen"
    EXPECT_EQ(questions(), (before + QStringList{QStringLiteral("Größter See?"), QStringLiteral("Fluss?")}));
    // Five answers widen the grid; each answer has a checkbox, the right one checked.
    EXPECT_EQ(model().columnCount(), 6);
    // The first two rows belong to the old questions, so the lake question is table row 3 and its
    // fifth answer stands in column 5.
    EXPECT_EQ(table().cellText(5, 3), QStringLiteral("Starnberger See"));
    EXPECT_TRUE(table().isChecked(1, 3));
    EXPECT_TRUE(table().isCheckBox(5, 3) && !table().isChecked(5, 3));
    // "Rhein" is the right answer although it comes second in the file, so the tick follows the
    // "=" and not the position.
    EXPECT_TRUE(table().isChecked(2, 4));
    // The same cell asked through the model: table row 4 is model row 3, while the column number
    // stays 2.
    EXPECT_EQ(model().data(model().index(3, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("fragen.txt"))), guitest::TwoQuestions); // not saved yet

    importWith(BoxAnswer::Button2); // "Ersetzen"
    EXPECT_EQ(questions(), (QStringList{QStringLiteral("Größter See?"), QStringLiteral("Fluss?")}));
    // Replacing changes the grid alone; the file keeps its old bytes until the window is closed.
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("fragen.txt"))), guitest::TwoQuestions);

    // Each import is one step of the history: undo brings back the grid
    // before it, redo the imported questions.
    gridHistory(*form).stack()->undo();
    EXPECT_EQ(questions(), (before + QStringList{QStringLiteral("Größter See?"), QStringLiteral("Fluss?")}));
    gridHistory(*form).stack()->undo();
    EXPECT_EQ(questions(), before);
    // The undo takes the added column away as well: one for the question and four for answers, as
    // before the import.
    EXPECT_EQ(model().columnCount(), 5);
    // Two redos, because appending and replacing are separate steps. They leave the grid with just
    // the imported questions, which the file comparison below relies on.
    gridHistory(*form).stack()->redo();
    gridHistory(*form).stack()->redo();
    EXPECT_EQ(questions(), (QStringList{QStringLiteral("Größter See?"), QStringLiteral("Fluss?")}));

    // Closing saves the grid as it is, the imported rows with it.
    ASSERT_TRUE(closeWindow());
    // The file takes one byte for an umlaut, \xFC for "ü", where the GIFT text had two. Below a
    // question stands the number of its right answer, 2 for "Rhein", and "*" ends the question.
    // The literal is split after \xE4 because the "d" that follows would be read as another hex
    // digit.
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("fragen.txt"))),
              QByteArray("V1.00\r\nHauptst\xE4" "dte\r\nGr\xF6\xDF" "ter See?\r\n1\r\nBodensee\r\nChiemsee\r\nM\xFC"
                         "ritz\r\nAmmersee\r\nStarnberger See\r\n*\r\nFluss?\r\n2\r\nNil\r\nRhein\r\n*\r\n"));
}

namespace {

// Hands every modal dialog that opens while it lives to the action, each
// once, as soon as it is the active modal window. A dialog still open after
// the time-out fails the test and is rejected, so that no test hangs on it.
class EachModalDialog {
public:
    // The modal dialogs run an event loop inside the click that opens them, so the test's own code
    // stands still meanwhile. A timer still fires in that loop, which is how the action reaches
    // the dialog.
    explicit EachModalDialog(std::function<void(QWidget *)> action, int timeoutMs = 10000)
        : m_action(std::move(action))
    {
        // The clock starts here and not when a dialog opens, so the time-out covers everything
        // that happens during the life of the object.
        m_clock.start();
        QObject::connect(&m_poll, &QTimer::timeout, [this, timeoutMs] {
            QWidget *modal = QApplication::activeModalWidget();
            // Nothing is open yet, or the window is not shown yet; the next tick looks again.
            if (!modal || !modal->isVisible())
                return;
            if (!modal->property(DrivenMark).toBool()) {
                // Marked before the action, which normally closes the window. Nothing in this
                // branch touches the window afterwards.
                modal->setProperty(DrivenMark, true);
                m_action(modal);
            } else if (m_clock.elapsed() > timeoutMs) {
                // A failure that does not return, so the lines below still close the window and
                // the blocked click can come back.
                ADD_FAILURE() << "modal window \"" << modal->windowTitle().toStdString() << "\" ("
                              << modal->metaObject()->className() << ") still open";
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_poll.start(10);
    }

private:
    // The mark is a dynamic property of the window itself and goes with it, so a later dialog at
    // the same address starts without one.
    static constexpr const char *DrivenMark = "velboTestDriven";
    std::function<void(QWidget *)> m_action;
    QElapsedTimer m_clock;
    // Declared last and therefore destroyed first: no tick can reach the action or the clock after
    // they are gone.
    QTimer m_poll;
};

// Fills in the real file dialog as a user does: the type chosen in
// "Dateityp:" with the arrow keys, the name typed into "Dateiname:", then a
// click on the dialog's button. (QFileDialog::selectFile() leaves the name
// field alone while it has the focus, and the dialog's accept() then opens
// the folder and stays open: whether the dialog had taken the focus before
// a test acted decided whether it closed.)
void fillIn(QFileDialog &dialog, const QString &type, const QString &name, QDialogButtonBox::StandardButton button)
{
    // These are the object names inside Qt's own file dialog. A native dialog of the platform has
    // no such children, and the check below would then fail.
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *nameEdit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // A failed ASSERT leaves just this function. The dialog stays open, and EachModalDialog
    // rejects it after its time-out.
    ASSERT_TRUE(types && nameEdit && buttons);
    ASSERT_GE(types->findText(type), 0) << type.toStdString();
    // The keys go downwards only, so the wanted type has to stand at or below the current one. The
    // count bounds the loop, and no key is sent when the type is already chosen.
    for (int i = 0; i < types->count() && types->currentText() != type; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    // Asks the dialog and not the box, to see that the change of type has reached it.
    EXPECT_EQ(dialog.selectedNameFilter(), type);
    // Selected first, so that typing replaces a name the dialog may already propose.
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, name);
    ASSERT_EQ(nameEdit->text(), name);
    // button() gives null when the box has no such button, as when Open is asked of a dialog for
    // saving.
    QPushButton *accept = buttons->button(button);
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(accept->isEnabled());
    QTest::mouseClick(accept, Qt::LeftButton);
}

} // namespace

TEST_F(ImportExport, TheRealFileDialogAndBoxReplaceTheQuestions)
{
    setExchangeFileSeams({}, {}); // the real file dialog
    setMessageBoxSeam({});        // and the real box, waiting for a click
    QStringList shownButtons;
    bool dialogSeen = false;
    // Must exist before the click below, which does not return until the dialogs are closed. The
    // variables it captures by reference are declared above it and so outlive it.
    EachModalDialog driver([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            dialogSeen = true;
            fillIn(*dialog, QStringLiteral("Alle Fragenformate (*.gift *.txt *.xml *.csv *.zip)"),
                   QStringLiteral("moodle.txt"), QDialogButtonBox::Open);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // All captions are collected before the click, since the box closes with it.
            for (QAbstractButton *b : box->buttons())
                shownButtons << b->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QStringLiteral("Ersetzen"))
                    QTest::mouseClick(b, Qt::LeftButton);
        }
    });
    QTest::mouseClick(&control<QPushButton>(*form, "importButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(shownButtons.contains(QStringLiteral("Anhängen")));
    EXPECT_EQ(questions(), (QStringList{QStringLiteral("Größter See?"), QStringLiteral("Fluss?")}));
}

TEST_F(ImportExport, TheRealExportDialogWritesTheChosenFormat)
{
    setExchangeFileSeams({}, {});
    bool dialogSeen = false;
    EachModalDialog driver([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // Only the file dialog is real here. The closing message still goes through the preset
        // answer, so another modal window would be a mistake.
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        dialogSeen = true;
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        fillIn(*dialog, QStringLiteral("Moodle XML (*.xml)"), QStringLiteral("neu"), QDialogButtonBox::Save);
    });
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&control<QPushButton>(*form, "exportButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogSeen);
    // The suffix of the chosen format is added to a name without one.
    const QByteArray xml = testsupport::readBytes(path(QStringLiteral("neu.xml")));
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.toStdString();
    // The written file is read back by the importer: both questions have to survive the round
    // trip.
    EXPECT_EQ(importQuestions(xml).questions.size(), 2u);
    ASSERT_EQ(boxes.ofKind(BoxKind::Information).size(), 1u);
    EXPECT_TRUE(boxes.ofKind(BoxKind::Information)[0].text.startsWith(QStringLiteral("2 Fragen wurden als Moodle XML")));
}

TEST_F(ImportExport, OneQuestionWithEightAnswersIsSaidInTheSingularAndEveryColumnHasItsHeader)
{
    testsupport::writeBytes(path(QStringLiteral("acht.gift")),
                            "Farbe? {=Rot ~Blau ~Gelb ~Gr\xC3\xBCn ~Wei\xC3\x9F ~Schwarz ~Braun ~Grau}\n");
    chosenFile = path(QStringLiteral("acht.gift"));
    // Appended to the grid and replacing it.
    for (const BoxAnswer answer : {BoxAnswer::Button1, BoxAnswer::Button2}) {
        SCOPED_TRACE(int(answer));
        // Without this the second pass would find the first pass's box as well and count two.
        boxes.clear();
        importWith(answer);
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString &text = boxes.shown().front().text;
        EXPECT_TRUE(text.contains(QStringLiteral("wurde 1 Frage gefunden."))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Soll die Frage an die Fragenliste angehängt werden")))
            << text.toStdString();
        ASSERT_EQ(model().columnCount(), 9);
        EXPECT_EQ(model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Frage"));
        // The letter follows from the column: c = 1 gives "a" and c = 8 gives "h".
        for (int c = 1; c <= 8; ++c)
            EXPECT_EQ(model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                      QStringLiteral("Antwort %1)").arg(QChar(u'a' + c - 1)));
    }
}

TEST_F(ImportExport, NothingToImportOrAnUnreadableFileIsSaid)
{
    // A file that can be read but holds just a short-answer item, so the message has to give the
    // reason along with the empty result.
    testsupport::writeBytes(path(QStringLiteral("leer.gift")), "Rom?{=Roma}\n");
    chosenFile = path(QStringLiteral("leer.gift"));
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&control<QPushButton>(*form, "importButton"), Qt::LeftButton);
    guitest::settle();
    ASSERT_EQ(boxes.ofKind(BoxKind::Information).size(), 1u);
    EXPECT_TRUE(boxes.ofKind(BoxKind::Information)[0].text.contains(QStringLiteral("keine Frage gefunden")));
    EXPECT_TRUE(boxes.ofKind(BoxKind::Information)[0].text.contains(QStringLiteral("Zeile 1: Kurzantwort-Frage")));

    // This file is never written, so reading it fails and the error kind of box is expected.
    chosenFile = path(QStringLiteral("fehlt.csv"));
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&control<QPushButton>(*form, "importButton"), Qt::LeftButton);
    guitest::settle();
    ASSERT_EQ(boxes.ofKind(BoxKind::Error).size(), 1u);
    EXPECT_TRUE(boxes.ofKind(BoxKind::Error)[0].text.contains(QStringLiteral("kann nicht gelesen werden")));

    chosenFile.clear(); // "Abbrechen" in the file dialog
    // Cleared so that the check for no box covers this last click alone.
    boxes.clear();
    QTest::mouseClick(&control<QPushButton>(*form, "importButton"), Qt::LeftButton);
    guitest::settle();
    EXPECT_TRUE(boxes.shown().empty());
    // None of the three attempts has touched the grid.
    EXPECT_EQ(questions().size(), 2);
}

TEST_F(ImportExport, ExportWritesTheFileAndNamesWhatIsLeftOut)
{
    // The second question's mark is removed in the grid.
    model().setData(model().index(1, 1), Qt::Unchecked, Qt::CheckStateRole);
    exportChoice = ExportChoice{path(QStringLiteral("quiz.txt")), ExchangeFormat::Aiken};
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&control<QPushButton>(*form, "exportButton"), Qt::LeftButton);
    guitest::settle();
    // "Paris" is the second answer, hence the letter B. The question without a mark is missing
    // altogether.
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("quiz.txt"))),
              QByteArray("Hauptstadt von Frankreich?\nA) Berlin\nB) Paris\nC) Rom\nANSWER: B\n\n"));
    ASSERT_EQ(boxes.ofKind(BoxKind::Information).size(), 1u);
    const QString text = boxes.ofKind(BoxKind::Information)[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("1 Frage wurde als Aiken in die Datei"))) << text.toStdString();
    // The line named is the question's row in the grid, 2, and not a line of the file.
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile 2 („Hauptstadt von Italien?“): keine richtige Antwort markiert")))
        << text.toStdString();

    exportChoice = ExportChoice{path(QStringLiteral("quiz.xml")), ExchangeFormat::MoodleXml};
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&control<QPushButton>(*form, "exportButton"), Qt::LeftButton);
    guitest::settle();
    // Moodle XML takes the unmarked question too, so 2 come back where Aiken wrote 1.
    EXPECT_EQ(importQuestions(testsupport::readBytes(path(QStringLiteral("quiz.xml")))).questions.size(), 2u);

    exportChoice = ExportChoice{path(QStringLiteral("quiz.zip")), ExchangeFormat::Qti21};
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&control<QPushButton>(*form, "exportButton"), Qt::LeftButton);
    guitest::settle();
    // importQuestions() gets the bytes without a file name, so the format has to be recognised
    // from the content.
    const ImportResult package = importQuestions(testsupport::readBytes(path(QStringLiteral("quiz.zip"))));
    EXPECT_EQ(package.format, ExchangeFormat::Qti21);
    EXPECT_EQ(package.questions.size(), 2u);
}

TEST_F(ImportExport, TheImportBoxNamesWhatWasRemovedAndTheGridGetsNoScript)
{
    testsupport::writeBytes(path(QStringLiteral("fremd.gift")),
                            "Frage <b onclick=\"x()\">eins</b>? {=<script>alert(1)</script>ja ~3 < 5}\n");
    chosenFile = path(QStringLiteral("fremd.gift"));
    importWith(BoxAnswer::Button2); // "Ersetzen"
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QString text = boxes.shown().front().text;
    EXPECT_TRUE(text.contains(QStringLiteral("Aus Sicherheitsgründen geändert:\nZeile 1: entfernt, was auf der "
                                             "Quizseite ausgeführt würde: <script>, onclick")))
        << text.toStdString();
    // The harmless tag stays and just its attribute goes. The script of the first answer goes with
    // its content, leaving "ja".
    EXPECT_EQ(table().cellText(0, 1), QStringLiteral("Frage <b>eins</b>?"));
    EXPECT_EQ(table().cellText(1, 1), QStringLiteral("ja"));
    // Cells hold HTML, so a bare "<" of the text arrives as an entity.
    EXPECT_EQ(table().cellText(2, 1), QStringLiteral("3 &lt; 5"));
}

TEST_F(ImportExport, RichQuestionsKeepTheirDetailsAndPicturesGoBesideTheQuestionFile)
{
    // A Moodle XML file with pictures, feedback and several right answers,
    // and one picture that cannot be taken.
    QByteArray xml = testsupport::readBytes(QStringLiteral(VELBO_SOURCE_DIR "/tests/exchange/fixtures/moodle_pictures.xml"));
    // A further question is put in before the closing tag. Its picture data "***" is not Base64,
    // while the question itself is sound and has to be kept.
    xml.replace("</quiz>", "<question type=\"multichoice\"><questiontext format=\"html\"><text>"
                           "&lt;img src=\"@@PLUGINFILE@@/x.png\"&gt;Kaputt?</text>"
                           "<file name=\"x.png\" path=\"/\" encoding=\"base64\">***</file></questiontext>"
                           "<answer fraction=\"100\"><text>ja</text></answer>"
                           "<answer fraction=\"0\"><text>nein</text></answer></question></quiz>");
    testsupport::writeBytes(path(QStringLiteral("bilder.xml")), xml);
    chosenFile = path(QStringLiteral("bilder.xml"));
    // Cancelled: the pictures it stored go again.
    importWith(BoxAnswer::Button3);
    EXPECT_FALSE(testsupport::exists(path(QStringLiteral("quiz-bilder"))));
    boxes.clear();
    importWith(BoxAnswer::Button2); // "Ersetzen"
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QString text = boxes.shown().front().text;
    EXPECT_TRUE(text.contains(QStringLiteral("3 Fragen gefunden"))) << text.toStdString();
    // The added question has no line breaks, so it stands wholly in the line where the closing tag
    // was. A fixture that grows or shrinks changes this number.
    EXPECT_TRUE(text.contains(QStringLiteral("Nicht ganz übernommen:\nZeile 98: Bild „x.png“ nicht übernommen: die "
                                             "eingebetteten Daten sind kein gültiges Base64")))
        << text.toStdString();

    // Both right answers ticked, the details with their row.
    EXPECT_EQ(table().cellText(0, 1), QStringLiteral("Welche Tiere sind Säugetiere?"));
    EXPECT_TRUE(table().isChecked(1, 1));
    EXPECT_FALSE(table().isChecked(2, 1));
    EXPECT_TRUE(table().isChecked(3, 1));
    const QuestionDetails &d = table().rowDetails(1);
    EXPECT_EQ(d.feedbackOf(1), QStringLiteral("Nein, ein Fisch."));
    EXPECT_EQ(d.explanation, QStringLiteral("Säugetiere <b>säugen</b> ihre Jungen."));
    ASSERT_FALSE(d.questionPicture.isEmpty());
    // The stored name is not fixed by the test; it is taken from the details and looked up in the
    // folder beside the question file.
    EXPECT_TRUE(testsupport::exists(path(QStringLiteral("quiz-bilder/")) + d.questionPicture.fileName));
    // The refused picture leaves no trace in the details of its row.
    EXPECT_TRUE(table().rowDetails(3).isEmpty());

    // Aiken names what it leaves out; Moodle XML embeds the pictures again.
    exportChoice = ExportChoice{path(QStringLiteral("raus.txt")), ExchangeFormat::Aiken};
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&control<QPushButton>(*form, "exportButton"), Qt::LeftButton);
    guitest::settle();
    ASSERT_EQ(boxes.ofKind(BoxKind::Information).size(), 1u);
    const QString message = boxes.ofKind(BoxKind::Information)[0].text;
    EXPECT_TRUE(message.contains(QStringLiteral("Ohne einen Teil exportiert:\nZeile 1 („Welche Tiere sind Säugetiere?“): "
                                                "nur die erste richtige Antwort übernommen (Aiken kennt nur eine)")))
        << message.toStdString();
    exportChoice = ExportChoice{path(QStringLiteral("raus.xml")), ExchangeFormat::MoodleXml};
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&control<QPushButton>(*form, "exportButton"), Qt::LeftButton);
    guitest::settle();
    const QByteArray out = testsupport::readBytes(path(QStringLiteral("raus.xml")));
    // The export has to use the name under which the picture was stored. The details are read here
    // for the last time, before the undo takes them out of the grid.
    EXPECT_TRUE(out.contains("<file name=\"" + d.questionPicture.fileName.toUtf8() + "\"")) << out.toStdString();

    // Undo takes the import back as one step, details and all.
    gridHistory(*form).stack()->undo();
    EXPECT_EQ(questions(), (QStringList{QStringLiteral("Hauptstadt von Frankreich?"), QStringLiteral("Hauptstadt von Italien?")}));
    EXPECT_TRUE(table().rowDetails(1).isEmpty());
}
