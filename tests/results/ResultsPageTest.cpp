// The tab "Ergebnisse" driven as a teacher uses it, against the stand-in
// ergebnisse.php on loopback, with the secret in gnome-keyring: fetch, the
// charts with their numbers, the CSV export through the real file dialog,
// delete after "Ja"; "Nein", "Abbrechen" and a wrong secret; the item
// analysis with its sorting and test runs left out.
#include "ItemAnalysisFixture.h"
#include "app/ResultsCharts.h"
#include "gui/GuiTestSupport.h"
#include "keychain/ResultsSecret.h"
#include "results/ResultsArchive.h"
#include "results/ResultsCsv.h"
#include "results/ResultsFetch.h"
#include "session/QuizSession.h"
#include "support/ResultsStubServer.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QFileDialog>
#include <QImage>

using namespace velbo;
using namespace guitest;

namespace {

// The line after a question's text is the number of its right answer, counted from 1, and "*" ends
// the question. "Zwei?" has 1, so "Hund" is right, which the chart test later finds as
// rightAnswers {1}.
const QByteArray Quiz = "V1.00\r\nTiere\r\n"
                        "Eins?\r\n2\r\na\r\nb\r\nc\r\nd\r\n*\r\n"
                        "Zwei?\r\n1\r\nHund\r\nKatze\r\nMaus\r\n*\r\n"
                        "Drei?\r\n3\r\na\r\nb\r\nc\r\n*\r\n"
                        "Vier?\r\n4\r\na\r\nb\r\nc\r\nd\r\n*\r\n";

// Pixels of this colour in the widget as painted.
int pixelsOf(QWidget &w, QColor colour)
{
    // grab() renders the widget itself, so another window lying on top does not change the count.
    // The comparison below is exact: blended edge pixels do not count, which is why callers ask
    // for a lower bound and not a fixed number.
    const QImage image = w.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// Fixture that puts one secret on both sides: the keychain holds it for the tab, the stub server
// expects it. GoogleTest builds a new fixture for each test, so stored submissions and recorded
// actions do not carry over. The questions and Velbo.ini are in the directory before a test opens
// the window; a test that needs other files writes them before open().
class ResultsTab : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(server.running());
        ASSERT_TRUE(keychain.available()) << "no Secret Service on the session bus";
        testsupport::writeBytes(path(QStringLiteral("fragen.txt")), Quiz);
        testsupport::writeBytes(path(QStringLiteral("Velbo.ini")),
                                "[PHP-Einstellungen]\r\nQuiz-Adresse=" + server.quizAddress().toUtf8() + "\r\n");
        // The account is derived from programDirectory(), the same value TearDown uses to remove
        // the entry. If the two differed, the entry would stay behind in the keyring.
        const std::optional<QString> secret = resultsSecret(keychain, programDirectory(), true);
        ASSERT_TRUE(secret);
        server.setSecret(*secret);
    }
    void TearDown() override
    {
        // The keyring outlives the test process, so the entry has to be removed explicitly. This
        // comes before the base TearDown because programDirectory() still needs dir.
        keychain.remove(resultsSecretAccount(programDirectory()));
        GuiTest::TearDown();
    }
    // Asks a QuizSession for the working directory instead of using dir.path() directly, so that
    // the secret's account follows the session's own form of the path.
    QString programDirectory() const { return QuizSession(dir.path()).workDir(); }
    // Starts the program and brings the results page to the front. Files the page should find at
    // start have to be written before this call.
    Window &open()
    {
        Window &f = start();
        showPage(f, "resultsPage");
        return f;
    }
    // The click returns after the request has ended, so callers can check labels and files on the
    // next line. Events are still handled meanwhile: the timers in the cancel and close tests fire
    // inside this call.
    void fetch(Window &f) { QTest::mouseClick(&control<QPushButton>(f, "resultsFetchButton"), Qt::LeftButton); }

    testsupport::ResultsStubServer server;
    PasswordKeychain keychain;
};

// The text of a table cell as shown, row and column as on the screen.
QString cell(QTableView &view, int row, int column, int role = Qt::DisplayRole)
{
    // An index outside the table, or a role without data, gives an empty string and no failure.
    // Row and column counts are therefore asserted separately where they matter.
    return view.model()->index(row, column).data(role).toString();
}

// The texts of a column from top to bottom.
QStringList column(QTableView &view, int c)
{
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << cell(view, row, c);
    return texts;
}

// First row whose text in column c equals the given text exactly, or -1 if there is none. Use it
// when rows may have moved, for example after a fetch.
int rowWith(QTableView &view, int c, const QString &text)
{
    return int(column(view, c).indexOf(text));
}

// Sorts as a user would, by a click on the header. The click goes to the middle of the section,
// since near an edge it could grab the resize handle, and to the viewport, which is the widget
// that receives a scroll area's mouse events. The section has to lie in the visible part of the
// header.
void clickHeader(QTableView &view, int section)
{
    QHeaderView *header = view.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                             header->height() / 2));
}

void clickCell(QTableView &view, int row, int column)
{
    const QModelIndex index = view.model()->index(row, column);
    // Scrolling comes first because visualRect() is in viewport coordinates: for a row further
    // down, its centre would lie outside the viewport and the click would miss.
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

} // namespace

// One pass in which every step builds on the one before: the fetch fills ergebnisse.txt with three
// submissions, the export writes them as CSV, the delete empties the server, and the second fetch
// shows that the local three survive. boxes.shown() keeps counting across all steps.
TEST_F(ResultsTab, FetchShowsTheChartsThenExportAndDelete)
{
    Window &f = open();
    EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Noch keine Ergebnisse abgeholt."));
    EXPECT_FALSE(control<QPushButton>(f, "resultsExportButton").isEnabled());

    fetch(f);
    EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Einsendungen: 3"));
    EXPECT_EQ(control<QLabel>(f, "resultsStatus").text(),
              QStringLiteral("3 Einsendungen abgeholt, davon 3 neu; ergebnisse.txt enthält jetzt 3 Einsendungen."));
    // Byte for byte the server's reply, because there was no earlier file to merge with.
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("ergebnisse.txt"))), testsupport::sampleReply());
    EXPECT_FALSE(control<QProgressBar>(f, "resultsProgress").isVisible());

    // The charts got the numbers, say them, and painted them.
    auto &histogram = control<ScoreHistogram>(f, "resultsHistogram");
    std::vector<int> counts;
    for (const HistogramBar &bar : histogram.bars())
        counts.push_back(bar.count);
    // Six bars for four questions: the whole points 0 to 4, plus 2 1/2 because one submission
    // reached it. The counts add up to the three submissions, with 1, 2 1/2 and 4 points.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(histogram.accessibleDescription(),
              QStringLiteral("Punkte: 0: 0-mal, 1: 1-mal, 2: 0-mal, 2 1/2: 1-mal, 3: 0-mal, 4: 1-mal"));
    auto &second = control<AnswerChart>(f, "resultsQuestion2");
    // The five ticks come from three submissions, as several answers may be ticked. All three
    // ticked the right a), yet 33 % means one of them was fully right: the other two each added a
    // wrong answer, one b) and one c).
    EXPECT_EQ(second.question().chosen, (std::vector<int>{3, 1, 1}));
    // Texts and right answers as the grid holds them.
    EXPECT_EQ(second.question().text, QStringLiteral("Zwei?"));
    EXPECT_EQ(second.question().answers, (std::vector<QString>{QStringLiteral("Hund"), QStringLiteral("Katze"),
                                                               QStringLiteral("Maus")}));
    EXPECT_EQ(second.question().rightAnswers, std::vector<int>{1});
    EXPECT_EQ(second.accessibleName(), QStringLiteral("Frage 2"));
    EXPECT_EQ(second.accessibleDescription(),
              QStringLiteral("Frage 2: 33 % richtig (3-mal gezeigt); a) 3-mal (richtig), b) 1-mal, c) 1-mal"));
    // How often it was shown is on the screen too, not only in the description.
    auto &title = control<QLabel>(f, "resultsQuestionTitle2");
    // Waits until the label is shown and filled, so the check does not depend on events still in
    // the queue. On the label just the beginning is compared; the complete wording with the
    // question's text is checked on title() below.
    EXPECT_TRUE(waitUntil([&] { return title.isVisible() && !title.text().isEmpty(); }));
    EXPECT_TRUE(title.text().startsWith(QStringLiteral("Frage 2: 33 % richtig, 3-mal gezeigt"))) << title.text().toStdString();
    EXPECT_EQ(second.title(), QStringLiteral("Frage 2: 33 % richtig, 3-mal gezeigt – Zwei?"));
    EXPECT_GT(pixelsOf(histogram, QColor(0x4A, 0x78, 0xB0)), 100);
    auto &fourth = control<AnswerChart>(f, "resultsQuestion4");
    EXPECT_GT(pixelsOf(fourth, QColor(0x2E, 0x8B, 0x3A)), 100); // d), right, chosen by all
    // Every control of the page has its names (Qt's own parts of the scroll area aside).
    for (QWidget *w : control<QWidget>(f, "resultsPage").findChildren<QWidget *>()) {
        if (w->objectName().startsWith(QLatin1String("qt_")) || w->inherits("QScrollBar"))
            continue;
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }

    // The CSV file through the real file dialog.
    bool dialogSeen = false;
    {
        // The driver has to exist before the click, because the click does not return until the
        // dialog is closed. An ASSERT inside the lambda leaves just the lambda, so dialogSeen
        // tells afterwards whether a file dialog really came up.
        OnModalDialog driver([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            dialogSeen = true;
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(name && buttons);
            // Selecting everything makes the typed name replace the suggested one. It is typed
            // without an extension, and the file is then expected as "klasse 7b.csv".
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("klasse 7b"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        });
        QTest::mouseClick(&control<QPushButton>(f, "resultsExportButton"), Qt::LeftButton);
    }
    EXPECT_TRUE(dialogSeen);
    const Results sample = *readResults(testsupport::sampleReply()).results;
    // The expected bytes come from writeResultsCsv itself, so this checks which results are
    // exported and where to, not the CSV format.
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("klasse 7b.csv"))), writeResultsCsv(sample));

    // Delete after "Ja".
    boxes.preset({BoxAnswer::Yes});
    QTest::mouseClick(&control<QPushButton>(f, "resultsDeleteButton"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    EXPECT_TRUE(server.storedLines().isEmpty());
    EXPECT_EQ(control<QLabel>(f, "resultsStatus").text(), QStringLiteral("Auf dem Server gelöscht: 3 Einsendungen."));
    // Exactly one request per action: the delete does not fetch again on its own.
    EXPECT_EQ(server.actions(), (QStringList{QStringLiteral("abholen"), QStringLiteral("loeschen")}));

    // Fetching after the delete keeps what was fetched before.
    fetch(f);
    EXPECT_EQ(control<QLabel>(f, "resultsStatus").text(),
              QStringLiteral("0 Einsendungen abgeholt, davon 0 neu; ergebnisse.txt enthält jetzt 3 Einsendungen."));
    EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Einsendungen: 3"));
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("ergebnisse.txt"))), testsupport::sampleReply());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// Starts with a local file and no fetch, while the server holds its own three submissions. That
// separates the two stores: the local delete must change one and leave the other untouched.
TEST_F(ResultsTab, LocalResultsGoOnlyAfterJaInTheirOwnQuestion)
{
    testsupport::writeBytes(path(QStringLiteral("ergebnisse.txt")), testsupport::sampleReply());
    Window &f = open();
    auto &button = control<QPushButton>(f, "resultsDeleteLocalButton");
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Lokale Ergebnisse löschen"));

    // "Nein" (and Escape) keep the file; the box says what would go.
    for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Escape}) {
        boxes.preset({answer});
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("ergebnisse.txt"))), testsupport::sampleReply());
        EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Einsendungen: 3"));
    }
    ASSERT_EQ(boxes.shown().size(), 2u);
    const ShownBox &box = boxes.shown()[0];
    EXPECT_EQ(box.caption, QStringLiteral("Lokale Ergebnisse löschen"));
    EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(box.text.contains(QStringLiteral("ergebnisse.txt, 3 Einsendungen"))) << box.text.toStdString();

    // "Ja": the file goes, the server is not asked, a fetch brings back what it still has.
    boxes.preset({BoxAnswer::Yes});
    QTest::mouseClick(&button, Qt::LeftButton);
    // Two boxes from the loop plus this one: success is reported in the status label, not in a
    // further box.
    EXPECT_EQ(boxes.shown().size(), 3u);
    EXPECT_FALSE(testsupport::exists(path(QStringLiteral("ergebnisse.txt"))));
    EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Noch keine Ergebnisse abgeholt."));
    EXPECT_EQ(control<QLabel>(f, "resultsStatus").text(), QStringLiteral("Lokale Ergebnisse gelöscht (ergebnisse.txt)."));
    EXPECT_FALSE(control<QPushButton>(f, "resultsExportButton").isEnabled());
    EXPECT_TRUE(server.actions().isEmpty());
    EXPECT_EQ(server.storedLines().size(), 3);
    fetch(f);
    EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Einsendungen: 3"));

    // With nothing kept, there is nothing to ask.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("ergebnisse.txt"))));
    boxes.preset({BoxAnswer::Ok});
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 4u);
    EXPECT_EQ(boxes.shown()[3].kind, BoxKind::Information);
    EXPECT_EQ(boxes.shown()[3].text, QStringLiteral("Es gibt keine lokalen Ergebnisse (ergebnisse.txt fehlt)."));
}

// Three ways in which nothing may change: a declined delete, a cancelled fetch and a refused one.
// The local file from before the start is the measure for all of them.
TEST_F(ResultsTab, NeinCancelAndAWrongSecretLeaveEverythingAsItWas)
{
    testsupport::writeBytes(path(QStringLiteral("ergebnisse.txt")), testsupport::sampleReply());
    Window &f = open();
    EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Einsendungen: 3")); // kept from before

    boxes.preset({BoxAnswer::No});
    QTest::mouseClick(&control<QPushButton>(f, "resultsDeleteButton"), Qt::LeftButton);
    EXPECT_EQ(server.storedLines().size(), 3);
    // "Nein" must stop before any request goes out, not just leave the stored lines alone.
    EXPECT_TRUE(server.actions().isEmpty());

    // "Abbrechen" while the server takes its time.
    server.setSlow();
    bool cancelSeen = false;
    // The timer is set before fetch() because that call blocks; it fires 300 ms later while the
    // request is running. If the fetch had already ended by then, the fetch button would be
    // enabled again and cancelSeen would stay false.
    QTimer::singleShot(300, [&] {
        auto &cancel = control<QPushButton>(f, "resultsCancelButton");
        cancelSeen = cancel.isVisible() && control<QProgressBar>(f, "resultsProgress").isVisible() &&
                     !control<QPushButton>(f, "resultsFetchButton").isEnabled();
        QTest::mouseClick(&cancel, Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    fetch(f);
    EXPECT_TRUE(cancelSeen);
    // An upper bound, to catch a cancel that never reaches the running request.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(control<QLabel>(f, "resultsStatus").text(), QStringLiteral("Abholen abgebrochen."));
    EXPECT_TRUE(control<QPushButton>(f, "resultsFetchButton").isEnabled());
    EXPECT_TRUE(boxes.shown().size() == 1u); // only the question before

    // A secret the server does not know: the message, the kept results stay.
    server.setSecret(QString(64, u'e'));
    boxes.preset({BoxAnswer::Ok});
    fetch(f);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, AccessDeniedMessage);
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("ergebnisse.txt"))), testsupport::sampleReply());
    EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Einsendungen: 3"));
}

// A close during a fetch takes two steps: the first close() is refused and ends the request, then
// the window goes away by itself. No box may appear, and a broken-off fetch must not leave a
// results file.
TEST_F(ResultsTab, ClosingTheWindowWhileFetchingEndsTheRequestAndThenCloses)
{
    Window &f = open();
    server.setSlow();
    QTimer::singleShot(300, [&] {
        EXPECT_FALSE(f.close()); // deferred until the request has ended
    });
    QElapsedTimer clock;
    clock.start();
    fetch(f);
    EXPECT_LT(clock.elapsed(), 10000);
    // The second close may come after fetch() has returned, so it is waited for instead of checked
    // at once.
    EXPECT_TRUE(waitUntil([&] { return !f.isVisible(); }));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(testsupport::exists(path(QStringLiteral("ergebnisse.txt"))));
}

// Runs on thirteen prepared submissions instead of the server's three, which arrive near the end.
// The sort order, the current tab and the test-run marks carry over from step to step, so moving a
// step changes the row numbers used after it.
TEST_F(ResultsTab, QuestionTableShowsTheFiguresSortsAndTestRunsAreLeftOut)
{
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), ItemFixtureQuestions);
    testsupport::writeBytes(path(QStringLiteral("ergebnisse.txt")), ItemFixture);
    Window &f = open();
    auto &summary = control<QLabel>(f, "resultsSummary");
    auto &figures = control<QLabel>(f, "resultsTestFigures");
    EXPECT_EQ(summary.text(), QStringLiteral("Einsendungen: 13"));
    // The mean is 28 points over 13 submissions = 2,15, the 28 being the question sums 8 + 8 + 5 +
    // 0 + 7. Alpha uses the submissions that were shown all questions: question 5 was shown 10
    // times, hence 10.
    EXPECT_EQ(figures.text(), QStringLiteral("Punkte: Mittelwert 2,15 · Median 2,50 · Standardabweichung 1,68\n"
                                             "Cronbachs Alpha: 0,745 (10 Einsendungen mit allen Fragen)"));

    // The figures per question, as computed independently.
    auto &items = control<QTableView>(f, "resultsItemTable");
    ASSERT_EQ(items.model()->rowCount(), 5);
    // Column 4 is the Lösungsquote, 5 the Trennschärfe, 6 to 9 the answers a) to d), 10 the hint.
    // A comparison later inserts a column at 5 and shifts everything from there by one.
    ASSERT_EQ(items.model()->columnCount(), 11); // up to d), then the hint
    EXPECT_EQ(column(items, 0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(column(items, 1), (QStringList{"Hauptstadt?", "Tiere?", "Siedepunkt?", "Niemand?", "Pool?"}));
    EXPECT_EQ(column(items, 2), (QStringList{"13", "13", "13", "13", "10"}));
    EXPECT_EQ(column(items, 3), (QStringList{"0", "1", "0", "13", "0"}));
    EXPECT_EQ(column(items, 4), (QStringList{"61,5 %", "61,5 %", "38,5 %", "0,0 %", "70,0 %"}));
    // Nobody solved question 4, so its score is the same for everyone. A correlation with a
    // constant is undefined, and the cell shows a dash instead of a number.
    EXPECT_EQ(column(items, 5), (QStringList{"0,740", "0,604", "0,734", "–", "0,853"}));
    // Shares are of the times shown: in question 3 the wrong a) was chosen 7 of 13 times = 53,8 %,
    // more often than the 5 of 13 who solved it. "✓" marks an answer as right.
    EXPECT_EQ(column(items, 6), (QStringList{"15,4 %", "76,9 % ✓", "53,8 %", "0,0 %", "70,0 % ✓"}));
    EXPECT_EQ(column(items, 10), (QStringList{"", "", "häufige Fehlvorstellung?", "sehr schwer", ""}));
    EXPECT_FALSE(items.model()->index(2, 10).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(items.model()->index(0, 10).data(Qt::DecorationRole).isNull());
    // The accessible text names the answer's letter or puts the dash into words, which the
    // displayed text leaves to the column header.
    EXPECT_EQ(cell(items, 1, 7, Qt::AccessibleTextRole), QStringLiteral("b) 61,5 %"));
    EXPECT_EQ(cell(items, 3, 5, Qt::AccessibleTextRole), QStringLiteral("keine"));

    // Sorted by Trennschärfe: the question without one first, then upwards.
    clickHeader(items, 5);
    EXPECT_EQ(items.horizontalHeader()->sortIndicatorSection(), 5);
    EXPECT_EQ(column(items, 0), (QStringList{"4", "2", "3", "1", "5"}));
    clickHeader(items, 5);
    // A second click on the same header reverses the order, so the question without a value moves
    // from the top to the bottom.
    EXPECT_EQ(column(items, 0), (QStringList{"5", "1", "3", "2", "4"}));
    clickHeader(items, 4); // Lösungsquote, not as text
    // Questions 1 and 2 tie at 61,5 %. The values are compared instead of the question numbers, so
    // it does not matter which of the two comes first.
    EXPECT_EQ(column(items, 4), (QStringList{"0,0 %", "38,5 %", "61,5 %", "61,5 %", "70,0 %"}));

    // A row chosen shows its text and brings its answer bars into view.
    clickCell(items, 1, 1);
    EXPECT_EQ(control<QLabel>(f, "resultsQuestionText").text(),
              QStringLiteral("Frage 3: Siedepunkt? – Hinweis: häufige Fehlvorstellung?"));
    auto &area = control<QScrollArea>(f, "resultsQuestionsArea");
    // Translates the chart's rectangle into the viewport's coordinates. Overlapping by a part is
    // enough to count as in view.
    const auto inView = [&](const char *name) {
        auto &bars = control<AnswerChart>(f, name);
        return QRect(bars.mapTo(area.viewport(), QPoint(0, 0)), bars.size()).intersects(area.viewport()->rect());
    };
    EXPECT_TRUE(waitUntil([&] { return inView("resultsQuestion3"); }));
    // With a low area scrolled to the top, question 5 is certain to be out of view. Without that
    // the next click would prove nothing, as its bars might have been visible all along.
    area.setFixedHeight(120); // room for one question's bars
    area.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(waitUntil([&] { return !inView("resultsQuestion5"); }));
    ASSERT_FALSE(inView("resultsQuestion5")) << "the window shows all bars at once: nothing to scroll to";
    clickCell(items, 4, 1);
    EXPECT_EQ(control<QLabel>(f, "resultsQuestionText").text(), QStringLiteral("Frage 5: Pool?"));
    EXPECT_TRUE(waitUntil([&] { return inView("resultsQuestion5"); }));

    // Another class beside it: its Lösungsquote right of the own one.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("7b")));
    Results other = *readResults(ItemFixture).results;
    // Keeps the first nine of the thirteen, so that the other class gets figures of its own.
    other.submissions.resize(9);
    testsupport::writeBytes(path(QStringLiteral("7b/ergebnisse.txt")), resultsFileText(other));
    {
        OnModalDialog driver([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(name && buttons);
            // The full path is set in one go and confirmed with Return, so the dialog need not be
            // taken into the folder first.
            name->setText(path(QStringLiteral("7b/ergebnisse.txt")));
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(&control<QPushButton>(f, "resultsCompareButton"), Qt::LeftButton);
    }
    ASSERT_EQ(items.model()->columnCount(), 12);
    EXPECT_EQ(items.model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Lösungsquote 7b/ergebnisse.txt"));
    // Back to the order by question number, so the columns below can be compared with the lists
    // from before the sorting.
    clickHeader(items, 0);
    EXPECT_EQ(column(items, 0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(column(items, 4), (QStringList{"61,5 %", "61,5 %", "38,5 %", "0,0 %", "70,0 %"}));
    // Over nine submissions: 5 of 9 = 55,6 %. Question 2 gives 5,5 of 9 = 61,1 %, since a partly
    // right answer counts half, and question 5 was shown to seven of them: 5 of 7 = 71,4 %.
    EXPECT_EQ(column(items, 5), (QStringList{"55,6 %", "61,1 %", "44,4 %", "0,0 %", "71,4 %"}));
    EXPECT_EQ(column(items, 6), (QStringList{"0,740", "0,604", "0,734", "–", "0,853"}));
    QTest::mouseClick(&control<QPushButton>(f, "resultsCompareEndButton"), Qt::LeftButton);
    EXPECT_EQ(items.model()->columnCount(), 11);
    EXPECT_EQ(column(items, 5), (QStringList{"0,740", "0,604", "0,734", "–", "0,853"}));

    // The pupils, by pseudonym; one marked as a test run with the button.
    control<QTabWidget>(f, "resultsTabs").setCurrentIndex(1);
    auto &pupils = control<QTableView>(f, "resultsPupilTable");
    // The table is on the second tab. Clicks need its real geometry, so the test waits until it is
    // visible.
    ASSERT_TRUE(waitUntil([&] { return pupils.isVisible(); }));
    ASSERT_EQ(pupils.model()->rowCount(), 13);
    EXPECT_EQ(cell(pupils, 1, 1), QStringLiteral("Kind02"));
    // Column 3 holds the points, and question n stands in column 3 + n: question 2 in column 5,
    // question 5 in column 8.
    EXPECT_EQ(cell(pupils, 1, 3), QStringLiteral("2 1/2 von 5"));
    EXPECT_EQ(column(pupils, 5).mid(0, 3), (QStringList{"✓", "½", "✓"}));
    EXPECT_EQ(cell(pupils, 1, 5, Qt::AccessibleTextRole), QStringLiteral("Frage 2: teilweise"));
    EXPECT_EQ(cell(pupils, 4, 8, Qt::AccessibleTextRole), QStringLiteral("Frage 5: nicht gezeigt"));
    // The click makes the first pupil the current row, and the test-run button acts on that row.
    clickCell(pupils, 0, 1);
    QTest::mouseClick(&control<QPushButton>(f, "resultsTestRunButton"), Qt::LeftButton);
    EXPECT_EQ(summary.text(), QStringLiteral("Einsendungen: 12 (1 Testlauf nicht mitgezählt)"));
    // The marked pupil had 4 points: 28 - 4 = 24 over 12 submissions = 2,00. Ten complete
    // submissions were enough for alpha, nine are not, so a message takes the place of the value.
    EXPECT_EQ(figures.text(), QStringLiteral("Punkte: Mittelwert 2,00 · Median 1,75 · Standardabweichung 1,65\n"
                                             "Cronbachs Alpha: zu wenige Einsendungen (9 Einsendungen mit allen Fragen)"));
    EXPECT_EQ(column(items, 2), (QStringList{"12", "12", "12", "12", "9"}));
    EXPECT_EQ(pupils.model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Marks live in a file of their own, a header line followed by one id per line. The results
    // file stays byte for byte as it was.
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("ergebnisse-testlaeufe.txt"))),
              QByteArray("VELBO-TESTLAEUFE 1\np01\n"));
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("ergebnisse.txt"))), ItemFixture);

    // The table per question as CSV, without the test run, through the real file dialog.
    control<QTabWidget>(f, "resultsTabs").setCurrentIndex(0);
    {
        OnModalDialog driver([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(name && buttons);
            // The suggested name is accepted as it stands, so the file lands beside the results.
            EXPECT_EQ(name->text(), QStringLiteral("auswertung.csv"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        });
        QTest::mouseClick(&control<QPushButton>(f, "resultsAnalysisExportButton"), Qt::LeftButton);
    }
    const QByteArray csv = testsupport::readBytes(path(QStringLiteral("auswertung.csv")));
    // Question 1 without the test run: 7 of 12 = 58,3 %. The line break in front ties the match to
    // the start of a row.
    EXPECT_TRUE(csv.contains("\r\n1;Hauptstadt?;12;0;58,3;")) << csv.toStdString();
    EXPECT_TRUE(csv.endsWith("\r\nCronbachs Alpha;zu wenige Einsendungen;9 Einsendungen mit allen Fragen\r\n"))
        << csv.toStdString();

    control<QTabWidget>(f, "resultsTabs").setCurrentIndex(1);

    // The box of a row with the space bar: a second one, and back.
    pupils.setFocus();
    // Column 0 carries the check box, so the space bar toggles it there. The table also needs the
    // keyboard focus, which is why its tab was brought forward first.
    pupils.setCurrentIndex(pupils.model()->index(1, 0));
    QTest::keyClick(&pupils, Qt::Key_Space);
    EXPECT_EQ(summary.text(), QStringLiteral("Einsendungen: 11 (2 Testläufe nicht mitgezählt)"));
    QTest::keyClick(&pupils, Qt::Key_Space);
    EXPECT_EQ(summary.text(), QStringLiteral("Einsendungen: 12 (1 Testlauf nicht mitgezählt)"));

    // The mark outlives a fetch, which adds the server's three.
    fetch(f);
    // 13 + 3 = 16 rows, of which the one marked is not counted: 15.
    EXPECT_EQ(summary.text(), QStringLiteral("Einsendungen: 15 (1 Testlauf nicht mitgezählt)"));
    EXPECT_EQ(pupils.model()->rowCount(), 16);

    // Cleared again: every figure as before, the file gone.
    const int kind01 = rowWith(pupils, 1, QStringLiteral("Kind01"));
    ASSERT_GE(kind01, 0);
    EXPECT_EQ(pupils.model()->index(kind01, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    clickCell(pupils, kind01, 1);
    // The same button takes the mark off again. With the last mark gone the file is removed, not
    // left with just its header.
    QTest::mouseClick(&control<QPushButton>(f, "resultsTestRunButton"), Qt::LeftButton);
    EXPECT_EQ(summary.text(), QStringLiteral("Einsendungen: 16"));
    EXPECT_FALSE(testsupport::exists(path(QStringLiteral("ergebnisse-testlaeufe.txt"))));
    EXPECT_TRUE(boxes.shown().empty());
}

// The marks file lacks the header line that the program writes itself, so its "p01" must not be
// taken as a mark. All thirteen submissions count, and the file may not be overwritten, since that
// would lose whatever it holds.
TEST_F(ResultsTab, MarksThatCannotBeReadAreSaidAndLeftAsTheyAre)
{
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), ItemFixtureQuestions);
    testsupport::writeBytes(path(QStringLiteral("ergebnisse.txt")), ItemFixture);
    testsupport::writeBytes(path(QStringLiteral("ergebnisse-testlaeufe.txt")), "p01\n");
    Window &f = open();
    EXPECT_TRUE(control<QLabel>(f, "resultsStatus").text().startsWith(QStringLiteral("Die Markierungen der Testläufe")))
        << control<QLabel>(f, "resultsStatus").text().toStdString();
    EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Einsendungen: 13"));
    // The button is disabled, but the check box in the row can still be reached with the space
    // bar. That second way is tried below and has to be refused as well.
    EXPECT_FALSE(control<QPushButton>(f, "resultsTestRunButton").isEnabled());

    // The box of a row is refused with the message; the box and the file stay.
    control<QTabWidget>(f, "resultsTabs").setCurrentIndex(1);
    auto &pupils = control<QTableView>(f, "resultsPupilTable");
    ASSERT_TRUE(waitUntil([&] { return pupils.isVisible(); }));
    boxes.preset({BoxAnswer::Ok});
    pupils.setFocus();
    pupils.setCurrentIndex(pupils.model()->index(0, 0));
    QTest::keyClick(&pupils, Qt::Key_Space);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Die Markierungen der Testläufe")));
    // The refused change must not leave a tick in the table that the file does not have.
    EXPECT_EQ(pupils.model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Einsendungen: 13"));
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("ergebnisse-testlaeufe.txt"))), QByteArray("p01\n"));
}
