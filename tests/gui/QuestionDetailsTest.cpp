// The details of a question in the desktop program: the dialog (Strg+D, the
// row bar's button, the context menu) with feedback, explanation, points
// mode and pictures, the markers in the grid, undo, and the details kept
// through row actions, saving and the recovery copy.
#include "GuiTestSupport.h"
#include "support/FtpTestServer.h" // prints QString and QStringList

#include "app/GridHistory.h"
#include "app/PictureChooser.h"
#include "app/QuestionDetailsDialog.h"
#include "app/RecoveryKeeper.h"
#include "questions/PictureFile.h"
#include "questions/RecoveryCopy.h"

#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QUndoStack>

using namespace velbo;
using namespace guitest;

namespace {

// Each record is the question, the number of its right answer counted from 1, its answers and a
// closing "*". F1 has the answers a to d with 4 (d) right. F2 leaves its second answer empty, and
// the test of the missing feedbackEdit2 needs that gap. F3 has a 0 and no answers.
const QByteArray ThreeQuestions = "V1.00\r\nQuiz\r\n"
                                  "F1\r\n4\r\na\r\nb\r\nc\r\nd\r\n*\r\n"
                                  "F2\r\n3\r\nx\r\n\r\nz\r\n*\r\n"
                                  "F3\r\n0\r\n*\r\n";

// Runs the steps on the modal windows as they come, each step on the window
// of its object name once that is the active modal one; a step never waits
// in a window it opens (it presses the button that opens one later, from
// the event loop: pressLater). Steps not run, or a window still open after
// the time-out, fail the test; the window is rejected so that no test hangs.
class ModalSteps {
public:
    // The name is kept as a bare pointer, so it has to outlive the steps; string literals do.
    struct Step {
        const char *window;
        std::function<void(QWidget *)> action;
    };
    // Has to exist before the key or click that opens the first window, because that call may not
    // return until the window is closed. The poll then runs from the window's own event loop and
    // finds it there.
    explicit ModalSteps(std::vector<Step> steps, int timeoutMs = 15000) : m_steps(std::move(steps))
    {
        // Started once and not restarted between steps, so timeoutMs is the limit for the whole
        // list and not for each window.
        m_clock.start();
        QObject::connect(&m_poll, &QTimer::timeout, [this, timeoutMs] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // A window of another name is left alone until the time-out. The same name may come
            // several times in the list: the details dialog is met again once the window above it
            // has closed.
            if (m_next < m_steps.size() && modal->objectName() == QLatin1String(m_steps[m_next].window)) {
                // The index moves on before the action runs, so a step left early by a failed
                // ASSERT counts as run and is not repeated; its window then stays open until a
                // later step or the time-out closes it.
                const Step &step = m_steps[m_next++];
                step.action(modal);
            } else if (m_clock.elapsed() > timeoutMs) {
                // One window is closed at a tick. With a picture question above the details
                // dialog, the next tick finds the details dialog and closes that too, with a
                // failure of its own.
                ADD_FAILURE() << "modal window \"" << modal->objectName().toStdString() << "\" still open at step "
                              << m_next;
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_poll.start(10);
    }
    // The check comes when the object leaves its scope, after the expectations of the test that
    // follow in the same block.
    ~ModalSteps() { EXPECT_EQ(m_next, m_steps.size()) << "steps not run"; }
    ModalSteps(const ModalSteps &) = delete;
    ModalSteps &operator=(const ModalSteps &) = delete;

private:
    std::vector<Step> m_steps;
    // Index of the step to run next and, at the same time, the number of steps already run.
    size_t m_next = 0;
    QElapsedTimer m_clock;
    QTimer m_poll;
};

// A click from the event loop, after the step has returned.
void pressLater(QAbstractButton *button)
{
    // The button is also the context of the timer, so the click is dropped if the button is
    // destroyed before the event loop gets to it.
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// Steps get their window as a pointer, control takes a reference; this joins the two and keeps the
// lines in the steps short.
template <class T>
T &in(QWidget *window, const char *name)
{
    return control<T>(*window, name);
}

} // namespace

// Adds to the grid window a picture to choose, a way into the dialog by key, and a look at the two
// places a picture ends up in: the picture folder and the saved file. Rows are counted from 1
// here, as in table().rowDetails, while the header sections of the model count from 0.
class DetailsDialog : public GridWindowTest {
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        // The size is unequal on purpose of the checks: 40 and 30 come back in the dialog's state
        // text and in the saved record, where swapped sides would show.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(path(QStringLiteral("karte.png"))));
    }
    void TearDown() override
    {
        // A test's seam holds references to its local variables, which are gone by now, so it is
        // taken out before the base class closes down.
        setPictureFileSeam({});
        GridWindowTest::TearDown();
    }
    // Strg+D in the grid, on a cell of the row.
    void detailsKey(int col, int tableRow)
    {
        // A widget gets the keyboard focus only in the active window, so this comes before
        // setFocus.
        activate();
        grid().setFocus();
        focusCell(col, tableRow);
        QTest::keyClick(&grid(), Qt::Key_D, Qt::ControlModifier);
        guitest::settle();
    }
    // A folder that does not exist gives an empty list too, so "no picture taken" needs no case of
    // its own.
    QStringList pictureFolderFiles() { return QDir(pictureFolder(prog())).entryList(QDir::Files); }
    QByteArray savedFile()
    {
        // The answer has to be waiting before the click, as saving shows a box that asks for it.
        boxes.preset({BoxAnswer::Ok});
        QTest::mouseClick(&saveButton(*form), Qt::LeftButton);
        return testsupport::readBytes(path(QStringLiteral("fragen.txt")));
    }
};

TEST_F(DetailsDialog, TheRealDialogTakesFeedbackExplanationPointsAndAPictureWithItsText)
{
    startInGrid(ThreeQuestions);
    bool altOkWaited = false;
    QString shownState;
    // The way goes from the details dialog to the file dialog, to the question for the picture's
    // text, and back to the same details dialog, which stays open beneath the other two.
    ModalSteps steps({
        {"questionDetailsDialog",
         [&](QWidget *d) {
             EXPECT_EQ(d->windowTitle(), QStringLiteral("Details zu Frage 1"));
             // The title is the answer's letter and its text; the second answer of F1 is "b",
             // hence "b) b".
             EXPECT_EQ(in<QGroupBox>(d, "answerGroup2").title(), QStringLiteral("b) b"));
             typeInto(in<QLineEdit>(d, "feedbackEdit2"), QStringLiteral("Nein, b ist falsch"));
             typeInto(in<QLineEdit>(d, "explanationEdit"), QStringLiteral("Weil d stimmt"));
             in<QComboBox>(d, "scoringCombo").setFocus();
             // Entry 2 comes back below as Scoring::Partial and in the file as "punkte=teil".
             choose(in<QComboBox>(d, "scoringCombo"), 2);
             // Without a picture there is nothing to remove; the last step finds the button
             // enabled.
             EXPECT_FALSE(in<QPushButton>(d, "questionPictureRemove").isEnabled());
             pressLater(&in<QPushButton>(d, "questionPictureChoose"));
         }},
        {"pictureFileDialog",
         [&](QWidget *d) {
             auto *dialog = qobject_cast<QFileDialog *>(d);
             // Leaves only this step, not the test: the file dialog then stays open until the
             // time-out rejects it.
             ASSERT_NE(dialog, nullptr);
             EXPECT_EQ(dialog->nameFilters(),
                       QStringList{QStringLiteral("Bilder (*.png *.jpg *.jpeg *.gif *.webp *.svg)")});
             // The field and the button box are found by the names Qt gives them in its own file
             // dialog, so a native dialog of the platform would not do here. The bare file name
             // counts from the folder the dialog shows, which has to be the one with karte.png.
             auto &name = in<QLineEdit>(d, "fileNameEdit");
             name.selectAll();
             QTest::keyClicks(&name, QStringLiteral("karte.png"));
             QPushButton *open = in<QDialogButtonBox>(d, "buttonBox").button(QDialogButtonBox::Open);
             ASSERT_NE(open, nullptr);
             QTest::mouseClick(open, Qt::LeftButton);
         }},
        {"altTextDialog",
         [&](QWidget *d) {
             // No picture without its text: OK waits for one.
             altOkWaited = !in<QPushButton>(d, "altTextOk").isEnabled();
             typeInto(in<QLineEdit>(d, "altTextEdit"), QStringLiteral("Eine Landkarte"));
             QTest::mouseClick(&in<QPushButton>(d, "altTextOk"), Qt::LeftButton);
         }},
        {"questionDetailsDialog",
         [&](QWidget *d) {
             // Read while the dialog is open and compared after it has closed, when its labels can
             // no longer be asked.
             shownState = in<QLabel>(d, "questionPictureState").text();
             EXPECT_TRUE(in<QPushButton>(d, "questionPictureRemove").isEnabled());
             QTest::mouseClick(&in<QPushButton>(d, "detailsOk"), Qt::LeftButton);
         }},
    });
    // The steps run inside this call; it comes back after the last one has pressed OK.
    detailsKey(2, 1);
    EXPECT_TRUE(altOkWaited);
    EXPECT_TRUE(shownState.endsWith(QStringLiteral("(40 × 30), „Eine Landkarte“"))) << shownState.toStdString();

    // A reference into the table, good for the checks up to the saved file; undo changes the row,
    // so a copy is taken before it.
    const QuestionDetails &d = table().rowDetails(1);
    // Answers count from 0 here but from 1 in the names of the fields and in the file: index 1 is
    // feedbackEdit2 and "rueckmeldung2".
    EXPECT_EQ(d.feedbackOf(1), QStringLiteral("Nein, b ist falsch"));
    EXPECT_EQ(d.explanation, QStringLiteral("Weil d stimmt"));
    EXPECT_EQ(d.scoring, Scoring::Partial);
    ASSERT_FALSE(d.questionPicture.isEmpty());
    EXPECT_EQ(d.questionPicture.alt, QStringLiteral("Eine Landkarte"));
    // Exactly one file, under the name the details carry; the name is taken from there and not
    // expected to be karte.png.
    EXPECT_EQ(pictureFolderFiles(), QStringList{d.questionPicture.fileName});

    // The grid shows the picture on the question and the details on the row's number.
    EXPECT_FALSE(model().data(cell(0, 1), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(model().data(cell(0, 1), Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(", mit Bild")));
    EXPECT_EQ(grid().cellToolTip(cell(0, 1)), QStringLiteral("mit Bild"));
    EXPECT_FALSE(model().data(cell(1, 1), Qt::DecorationRole).isValid());
    // Section 0 is table row 1. The picture is not named here, as the question's cell already
    // tells of it.
    EXPECT_EQ(model().headerData(0, Qt::Vertical, Qt::ToolTipRole).toString(),
              QStringLiteral("mit Rückmeldung, mit Erklärung, Teilpunkte"));
    EXPECT_EQ(model().headerData(0, Qt::Vertical, Qt::AccessibleTextRole).toString(),
              QStringLiteral("Zeile 1, mit Rückmeldung, mit Erklärung, Teilpunkte"));
    EXPECT_FALSE(model().headerData(1, Qt::Vertical, Qt::DecorationRole).isValid());
    // What a screen reader says of the row header: its own words, or the number.
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&grid());
    // Stops the test before the lambda below would go through a null interface.
    ASSERT_TRUE(view && view->tableInterface());
    // Asks the way a screen reader does, from a cell of the row to its header. No header gives an
    // empty text, which fails the comparison instead of ending in front() of an empty list.
    const auto rowHeaderName = [&](int modelRow) {
        const QList<QAccessibleInterface *> headers =
            view->tableInterface()->cellAt(modelRow, 0)->tableCellInterface()->rowHeaderCells();
        return headers.isEmpty() ? QString() : headers.front()->text(QAccessible::Name);
    };
    EXPECT_EQ(rowHeaderName(0), QStringLiteral("Zeile 1, mit Rückmeldung, mit Erklärung, Teilpunkte"));
    EXPECT_EQ(rowHeaderName(1), QStringLiteral("2"));

    // Saved: the details follow the record's "*".
    const QByteArray saved = savedFile();
    // The file began as V1.00; the details lift it to V1.10. Without details it stays V1.00, as
    // the next test checks.
    EXPECT_TRUE(saved.startsWith("V1.10\r\n")) << saved.toStdString();
    // The fields follow "*" in a fixed order, each after a tab. A picture is its file name, width,
    // height and text, parted by "|": here the name, then 40, 30 and "Eine Landkarte".
    const QByteArray terminator = "*\tpunkte=teil\terklaerung=Weil d stimmt\trueckmeldung2=Nein, b ist falsch\tbild=" +
                                  d.questionPicture.fileName.toUtf8() + "|40|30|Eine Landkarte\r\n";
    // The last answer "d" in front ties the details to the record of F1, not just to some "*" in
    // the file.
    EXPECT_TRUE(saved.contains("\r\nd\r\n" + terminator)) << saved.toStdString();

    // One undo takes the dialog's change back, redo brings it again.
    const QuestionDetails after = d;
    activate();
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(table().rowDetails(1).isEmpty());
    EXPECT_FALSE(model().data(cell(0, 1), Qt::DecorationRole).isValid());
    EXPECT_FALSE(model().headerData(0, Qt::Vertical, Qt::ToolTipRole).isValid());
    QTest::keyClick(&grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(table().rowDetails(1), after);
    // The stack also counts commands that are undone, so 1 means that feedback, explanation,
    // points and picture went in as a single command.
    EXPECT_EQ(gridHistory(*form).stack()->count(), 1);
}

TEST_F(DetailsDialog, AbbrechenChangesNothingAndAPictureWithoutTextOrOfAnotherKindIsNotTaken)
{
    startInGrid(ThreeQuestions);
    testsupport::writeBytes(path(QStringLiteral("keinbild.png")), "kein Bild, nur Text");
    // Stands in for the file dialog, one path for each press of the button, which is why the steps
    // below have no "pictureFileDialog". An empty path is given once the list is used up.
    QStringList chosen{path(QStringLiteral("karte.png")), path(QStringLiteral("keinbild.png")),
                       path(QStringLiteral("karte.png"))};
    setPictureFileSeam([&] { return chosen.isEmpty() ? QString() : chosen.takeFirst(); });
    // The state of answer a)'s picture, noted at each of the three returns to the dialog.
    QStringList states;
    QStringList filesWhileOpen;
    boxes.preset({BoxAnswer::Ok}); // the error about keinbild.png
    ModalSteps steps({
        {"questionDetailsDialog",
         [&](QWidget *d) {
             EXPECT_EQ(d->windowTitle(), QStringLiteral("Details zu Frage 2"));
             // Answer b) of this row has no text: no fields for it.
             EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("feedbackEdit2")), nullptr);
             // The fields keep the answer's place: "z" is the third answer and stays number 3
             // although b) has no fields.
             typeInto(in<QLineEdit>(d, "feedbackEdit3"), QStringLiteral("Ja"));
             choose(in<QComboBox>(d, "scoringCombo"), 1);
             pressLater(&in<QPushButton>(d, "answerPicture1Choose"));
         }},
        {"altTextDialog", // karte.png: the question for its text is cancelled
         [&](QWidget *d) { QTest::mouseClick(&in<QPushButton>(d, "altTextCancel"), Qt::LeftButton); }},
        {"questionDetailsDialog",
         [&](QWidget *d) {
             states << in<QLabel>(d, "answerPicture1State").text();
             pressLater(&in<QPushButton>(d, "answerPicture1Choose"));
         }},
        {"altTextDialog", // keinbild.png: taken with its text, then refused
         [&](QWidget *d) {
             typeInto(in<QLineEdit>(d, "altTextEdit"), QStringLiteral("Text"));
             QTest::mouseClick(&in<QPushButton>(d, "altTextOk"), Qt::LeftButton);
         }},
        {"questionDetailsDialog",
         [&](QWidget *d) {
             states << in<QLabel>(d, "answerPicture1State").text();
             pressLater(&in<QPushButton>(d, "answerPicture1Choose"));
         }},
        {"altTextDialog", // karte.png again, now with its text
         [&](QWidget *d) {
             typeInto(in<QLineEdit>(d, "altTextEdit"), QStringLiteral("Karte"));
             // The return key has to do what the OK button does in the other steps.
             QTest::keyClick(&in<QLineEdit>(d, "altTextEdit"), Qt::Key_Return);
         }},
        {"questionDetailsDialog",
         [&](QWidget *d) {
             states << in<QLabel>(d, "answerPicture1State").text();
             // The file is in the picture folder as soon as the picture is taken, before OK. So
             // Abbrechen has something to clear away: one file here, none after it.
             filesWhileOpen = pictureFolderFiles();
             QTest::mouseClick(&in<QPushButton>(d, "detailsCancel"), Qt::LeftButton);
         }},
    });
    // The button has no row of its own and takes the current one, here row 2, as the window title
    // confirms.
    focusCell(1, 2);
    QTest::mouseClick(&control<QPushButton>(*form, "detailsButton"), Qt::LeftButton);
    // The entries are read by index next, so a missing one has to end the test here.
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(states[0], QStringLiteral("kein Bild"));
    EXPECT_EQ(states[1], QStringLiteral("kein Bild"));
    EXPECT_TRUE(states[2].endsWith(QStringLiteral("„Karte“"))) << states[2].toStdString();
    // One error for keinbild.png only; cancelling the question for the text is no error.
    ASSERT_EQ(boxes.ofKind(BoxKind::Error).size(), 1u);
    EXPECT_TRUE(boxes.ofKind(BoxKind::Error)[0].text.contains(QStringLiteral("keinbild.png")))
        << boxes.ofKind(BoxKind::Error)[0].text.toStdString();
    EXPECT_EQ(filesWhileOpen.size(), 1);
    // Abbrechen: the row, the history and the picture folder as before.
    EXPECT_TRUE(table().rowDetails(2).isEmpty());
    // Not even an empty command may be left, or the next undo would seem to do nothing.
    EXPECT_EQ(gridHistory(*form).stack()->count(), 0);
    EXPECT_TRUE(pictureFolderFiles().isEmpty());
    // Details follow a tab, so a file without any tab has none.
    const QByteArray saved = savedFile();
    EXPECT_TRUE(saved.startsWith("V1.00\r\n") && !saved.contains('\t')) << saved.toStdString();
}

TEST_F(DetailsDialog, DetailsStayWithTheirRowThroughMovesInsertsDeletesSavingAndTheRecoveryCopy)
{
    startInGrid(ThreeQuestions);
    // Made without the dialog. Index 3 is the fourth answer, index 0 the first, whose cell is
    // column 1.
    QuestionDetails d;
    d.setFeedback(3, QStringLiteral("richtig"));
    d.explanation = QStringLiteral("Erklärt");
    d.setAnswerPicture(0, Picture{QStringLiteral("bild.png"), 20, 10, QStringLiteral("Ein Bild")});
    // No file bild.png exists in this test: the marker in the grid, the recovery copy and the
    // saved file go by the details alone.
    model().setRowDetails(1, d);
    EXPECT_FALSE(model().data(cell(1, 1), Qt::DecorationRole).value<QIcon>().isNull()) << "answer a) has a picture";
    EXPECT_TRUE(model().data(cell(1, 1), Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(", mit Bild")));

    // Moved down twice, a row inserted above it, a row deleted above it.
    focusCell(0, 1);
    // The second click needs no new focus, since the current cell moves along with its row: F1
    // goes from 1 to 2 to 3.
    QTest::mouseClick(&control<QPushButton>(*form, "rowDownButton"), Qt::LeftButton);
    QTest::mouseClick(&control<QPushButton>(*form, "rowDownButton"), Qt::LeftButton);
    EXPECT_EQ(questions(), (QStringList{"F2", "F3", "F1"}));
    EXPECT_EQ(table().rowDetails(3), d);
    // The rows that moved up must not have picked up the details of the places they took.
    EXPECT_TRUE(table().rowDetails(1).isEmpty() && table().rowDetails(2).isEmpty());
    focusCell(0, 1);
    // The empty row goes below the current row 1, which gives F2, "", F3, F1; the details move
    // with F1 from row 3 to row 4.
    QTest::mouseClick(&control<QPushButton>(*form, "insertRowButton"), Qt::LeftButton);
    EXPECT_EQ(table().rowDetails(4), d);
    EXPECT_TRUE(table().rowDetails(2).isEmpty());
    // Its own deletion and its undo.
    boxes.preset({BoxAnswer::Yes});
    focusCell(0, 4);
    QTest::mouseClick(&control<QPushButton>(*form, "deleteRowButton"), Qt::LeftButton);
    EXPECT_EQ(questions(), (QStringList{"F2", "", "F3"}));
    activate();
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier);
    // One undo has to bring back the row and its details together.
    EXPECT_EQ(table().rowDetails(4), d);
    // Section 3 is table row 4. No points mode was set, so the text ends after the explanation.
    EXPECT_EQ(model().headerData(3, Qt::Vertical, Qt::ToolTipRole).toString(),
              QStringLiteral("mit Rückmeldung, mit Erklärung"));

    // The recovery copy and the saved file keep them.
    ASSERT_TRUE(guitest::waitUntil(
        [&] { return testsupport::exists(recoveryCopyPath(path(QStringLiteral("fragen.txt")))); },
        RecoveryKeeper::DelayMs + 3000));
    // The copy comes some time after the change, so it was waited for above,
    // RecoveryKeeper::DelayMs and three seconds more. It is found by the path of the question file
    // it belongs to.
    const std::optional<RecoveredEdits> edits = readRecoveryCopy(path(QStringLiteral("fragen.txt")));
    ASSERT_TRUE(edits);
    ASSERT_EQ(edits->records.size(), 3u); // the empty row is no question
    // Without the empty row the records are F2, F3, F1, so table row 4 is found at index 2.
    EXPECT_EQ(edits->records[2].details.get().explanation, QStringLiteral("Erklärt"));
    EXPECT_EQ(edits->records[2].details.get().feedbackOf(3), QStringLiteral("richtig"));
    const QByteArray saved = savedFile();
    // The file holds one byte for each character, E4 for "ä". The escape ends by itself before the
    // "r", which is no hex digit. Index 3 is written as "rueckmeldung4" and index 0 as "bild1".
    EXPECT_TRUE(saved.endsWith("F1\r\n4\r\na\r\nb\r\nc\r\nd\r\n*\terklaerung=Erkl\xE4rt\trueckmeldung4=richtig"
                               "\tbild1=bild.png|20|10|Ein Bild\r\n"))
        << saved.toStdString();

    // Cutting every text of the row takes its details with them (no
    // picture keeps an empty row a question); undo brings both back.
    activate();
    grid().setFocus();
    grid().setCurrentIndex(cell(0, 4));
    // Columns 0 to 4 are the question and its four answers. Selected after the current cell is
    // set, because setting it makes a selection of its own.
    grid().selectionModel()->select(QItemSelection(cell(0, 4), cell(4, 4)), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(&grid(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(table().cellText(0, 4), QString());
    EXPECT_TRUE(table().rowDetails(4).isEmpty());
    QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(table().cellText(0, 4), QStringLiteral("F1"));
    EXPECT_EQ(table().rowDetails(4), d);
    // A cut of some of its texts leaves them.
    grid().setCurrentIndex(cell(0, 4));
    // Only the question, a) and b) are cut; c) and d) still hold text, and that is enough for the
    // row to keep its details.
    grid().selectionModel()->select(QItemSelection(cell(0, 4), cell(2, 4)), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(&grid(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(table().rowDetails(4), d);
}

TEST_F(DetailsDialog, APictureWhoseFileIsGoneIsMarked)
{
    ASSERT_TRUE(QDir(prog()).mkpath(pictureFolder(prog())));
    // Only da.png gets a file; weg.png, named in the details below, has none.
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("karte.png")), pictureFolder(prog()) + QStringLiteral("/da.png")));
    QuestionDetails details;
    details.questionPicture = Picture{QStringLiteral("da.png"), 40, 30, QStringLiteral("Karte")};
    details.setAnswerPicture(0, Picture{QStringLiteral("weg.png"), 20, 10, QStringLiteral("Weg")});
    details.setAnswerPicture(1, Picture{QStringLiteral("da.png"), 40, 30, QStringLiteral("Karte")});
    // Built directly and never run, so no steps are needed; the state labels have to be right from
    // the constructor on.
    QuestionDetailsDialog dialog(prog(), 1, QStringLiteral("F1"), {QStringLiteral("a"), QStringLiteral("b"),
                                                                    QStringLiteral("c")},
                                 details, nullptr);
    // da.png serves the question and answer 2, so one file may be used twice without a mark.
    // Answer 3 has no picture at all, which is not the same as a missing file.
    const struct {
        const char *state;
        bool missing;
    } rows[] = {{"questionPictureState", false}, {"answerPicture1State", true}, {"answerPicture2State", false},
                {"answerPicture3State", false}};
    for (const auto &row : rows) {
        const QString text = in<QLabel>(&dialog, row.state).text();
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(text.startsWith(QStringLiteral("Datei fehlt im Ordner „quiz-bilder“: ")), row.missing);
    }
    EXPECT_TRUE(in<QLabel>(&dialog, "answerPicture1State").text().contains(QStringLiteral("weg.png")));
    EXPECT_EQ(in<QLabel>(&dialog, "answerPicture3State").text(), QStringLiteral("kein Bild"));
    // Removing the missing picture takes the mark away with it.
    in<QPushButton>(&dialog, "answerPicture1Remove").click();
    EXPECT_EQ(in<QLabel>(&dialog, "answerPicture1State").text(), QStringLiteral("kein Bild"));
}

TEST_F(DetailsDialog, KeyboardAndScreenReaderReachEveryControl)
{
    startInGrid(ThreeQuestions);
    // The space bar ticks an answer and takes the tick away again.
    focusCell(2, 1);
    QTest::keyClick(&grid(), Qt::Key_Space);
    // The tick adds answer 2 to the right answer 4 from the file and replaces nothing; the second
    // one leaves 4 alone again.
    EXPECT_EQ(marks(1), (std::vector<int>{2, 4}));
    EXPECT_TRUE(
        model().data(cell(2, 1), Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(", richtige Antwort")));
    QTest::keyClick(&grid(), Qt::Key_Space);
    EXPECT_EQ(marks(1), std::vector<int>{4});
    EXPECT_EQ(grid().indexWidget(cell(2, 1)), nullptr) << "no editor opened";
    QStringList order;
    QStringList unnamed;
    QStringList labelsWithoutBuddy;
    ModalSteps steps({
        {"questionDetailsDialog",
         [&](QWidget *d) {
             // The names of offending controls are collected and checked after the dialog has
             // closed, so one run shows them all. Controls that Tab does not reach, or that are
             // hidden in the dialog, do not count.
             for (QWidget *w : d->findChildren<QWidget *>()) {
                 if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(d))
                     continue;
                 QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
                 if (w->objectName().isEmpty() || !a || a->text(QAccessible::Name).isEmpty())
                     unnamed << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
             }
             // A label ending in a colon belongs to a field; without a buddy its key would lead
             // nowhere.
             for (QLabel *l : d->findChildren<QLabel *>())
                 if (l->text().endsWith(QLatin1Char(':')) && !l->buddy())
                     labelsWithoutBuddy << l->objectName();
             // Tab from the first field on, through the question's fields to
             // the answers', once the dialog is the active window (only then
             // does a label's key reach its field).
             ASSERT_TRUE(waitUntil([d] { return QApplication::activeWindow() == d && d->focusWidget(); }, 30000));
             QWidget *w = d->focusWidget();
             // Eight presses lead from scoringCombo to feedbackEdit3. The buttons for removing a
             // picture are not among them: no picture is set, and Tab passes over disabled
             // buttons.
             for (int i = 0; i < 8 && w; ++i) {
                 order << w->objectName();
                 QTest::keyClick(w, Qt::Key_Tab);
                 w = d->focusWidget();
             }
             // The label's key reaches its field.
             QTest::keyClick(d, Qt::Key_E, Qt::AltModifier);
             ASSERT_TRUE(d->focusWidget());
             order << d->focusWidget()->objectName();
             QTest::keyClick(d->focusWidget(), Qt::Key_Escape); // as Abbrechen
         }},
        {"questionDetailsDialog", // from the context menu, on the row clicked
         [&](QWidget *d) {
             // Entry 9 of the list, after the eight stops of the Tab key and the field reached by
             // Alt+E.
             order << d->windowTitle();
             QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
         }},
    });
    detailsKey(1, 1);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(labelsWithoutBuddy.isEmpty()) << labelsWithoutBuddy.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(order, (QStringList{"scoringCombo", "explanationEdit", "questionPictureChoose", "feedbackEdit1",
                                  "answerPicture1Choose", "feedbackEdit2", "answerPicture2Choose", "feedbackEdit3",
                                  "explanationEdit"}));

    // The context menu runs an event loop of its own: its entry is chosen
    // from there, as soon as the menu is open.
    activate();
    // Started before the event is sent, because sending it does not come back while the menu is
    // open.
    QTimer menuWatch;
    bool menuSeen = false;
    QObject::connect(&menuWatch, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        menuSeen = true;
        // Stopped first, so that the menu is dealt with once only.
        menuWatch.stop();
        // Closed before the entry is triggered, so that no popup is still active when the dialog
        // comes up.
        menu->close();
        for (QAction *a : menu->actions())
            if (a->text().startsWith(QStringLiteral("Details")))
                a->trigger();
    });
    menuWatch.start(10);
    // Row 3, while the current cell is still in row 1: the menu has to act on the row under the
    // mouse. The position is in the coordinates of the viewport, which gets the event.
    const QRect r = grid().visualRect(cell(2, 3));
    QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), grid().viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(grid().viewport(), &event);
    // If no menu came the timer is still running and could seize a later popup.
    menuWatch.stop();
    EXPECT_TRUE(menuSeen) << "no context menu";
    // The dialog may come up only after the menu's call has returned, so its title is waited for.
    EXPECT_TRUE(waitUntil([&] { return order.size() > 9; }, 30000));
    EXPECT_EQ(order.value(9), QStringLiteral("Details zu Frage 3"));

    // Strg+D while a question is typed: the typed text counts.
    QString heading;
    {
        // In a block of its own, so that the unrun step is reported before the checks below.
        ModalSteps typed({{"questionDetailsDialog", [&](QWidget *d) {
                               heading = in<QLabel>(d, "detailsQuestionLabel").text();
                               QTest::mouseClick(&in<QPushButton>(d, "detailsCancel"), Qt::LeftButton);
                           }}});
        activate();
        grid().setFocus();
        focusCell(0, 2);
        // The first key on the cell opens the editor and is its first letter; "eu" then goes to
        // the editor itself and makes "Neu".
        QTest::keyClick(&grid(), 'N');
        QLineEdit *editor = editorOf(0, 2);
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, QStringLiteral("eu"));
        // Sent to the editor, not to the grid: the text has to reach the table before the dialog
        // reads the question from it.
        QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
        guitest::settle();
    }
    EXPECT_EQ(heading, QStringLiteral("Frage 2: Neu"));
    EXPECT_EQ(table().cellText(0, 2), QStringLiteral("Neu"));
    EXPECT_EQ(gridHistory(*form).stack()->count(), 3) << "the two ticks and the typed question, nothing of the dialogs";
    EXPECT_TRUE(boxes.shown().empty());
}
