// The quiz options on the settings tab: the three switches kept in
// "Velbo.ini" and used by "PHP-Quiz erstellen", the contrast warning beside
// the colour pickers, and the preview served on loopback until the program
// closes.
#include "GuiTestSupport.h"

#include "app/ContrastWarningLabel.h"
#include "app/OpenDocument.h"
#include "app/QuizOptionsRow.h"

#include <QFileInfo>

using namespace velbo;
using namespace guitest;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Without "-f" curl also ends with 0 on an HTTP error page. The exit code therefore tells only
// whether a server answered within ten seconds, and the content has to be checked separately.
testsupport::ProcessResult fetch(const QString &url)
{
    return testsupport::runProcess(QStringLiteral("/usr/bin/curl"),
                                   {QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("10"), url});
}

// The question file is there before a test starts the window. Addresses the program wants to open
// are collected instead of reaching a browser.
class QuizOptionsTab : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
        setDocumentOpenerSeam([this](const QUrl &url) { opened << url; });
    }
    void TearDown() override
    {
        // The seam holds this fixture, so it must not outlive it.
        setDocumentOpenerSeam({});
        GuiTest::TearDown();
    }
    // In the order of opening: a second preview adds its address at the end.
    QList<QUrl> opened;
};

} // namespace

TEST_F(QuizOptionsTab, SwitchesFitTheirTabAtEverySizeAndCarryAccessibleNames)
{
    Window &f = start();
    showPage(f, "quizOptionsPage");
    // A small and a large window; settle lets the layout follow the new size before any geometry
    // is read.
    for (const QSize size : {QSize(805, 485), QSize(1395, 645)}) {
        f.resize(size);
        settle();
        const QRect row = quizOptionsRow(f).geometry();
        EXPECT_TRUE(page(f, "quizOptionsPage").rect().contains(row))
            << size.width() << " " << row.y() << " " << page(f, "quizOptionsPage").height();
        for (QWidget *w : quizOptionsRow(f).findChildren<QWidget *>()) {
            EXPECT_TRUE(quizOptionsRow(f).rect().contains(w->geometry())) << w->objectName().toStdString();
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
            // A control narrower than its size hint would not show its whole text.
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString() << " is cut";
        }
    }
    EXPECT_EQ(control<QCheckBox>(f, "accessible").text(), QStringLiteral("Für Handys und Screenreader"));
    EXPECT_EQ(control<QPushButton>(f, "previewButton").text(), QStringLiteral("Vorschau im Browser"));
}

TEST_F(QuizOptionsTab, SwitchesAreKeptAndShapeTheGeneratedQuiz)
{
    Window &f = start();
    showPage(f, "quizOptionsPage");
    EXPECT_EQ(quizOptionsRow(f).options(), QuizOptions{});
    clickCheckBox(&control<QCheckBox>(f, "shuffleAnswers"));
    clickCheckBox(&control<QCheckBox>(f, "accessible"));
    boxes.preset({BoxAnswer::Ok});
    click(&generateButton(f));
    // The one box is the answer to a finished run; any further one would be a warning or an error.
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QByteArray quiz = readBytes(path(QStringLiteral("quiz.inc")));
    // A switch that is off is written as 0 as well, not left out of the quiz.
    EXPECT_TRUE(quiz.contains("$velbo_antworten_mischen = 1;")) << quiz.toStdString();
    EXPECT_TRUE(quiz.contains("$velbo_fragen_mischen = 0;"));
    EXPECT_TRUE(quiz.contains("<fieldset>"));
    EXPECT_TRUE(readBytes(path(QStringLiteral("style.css"))).contains("max-width: 400px"));

    // The settings are read from the file after closing, when the program has written them.
    ASSERT_TRUE(closeWindow());
    const QByteArray ini = readBytes(path(QStringLiteral("Velbo.ini")));
    // The two switches that were ticked follow the last older entry directly. The one for mixing
    // the questions was not touched and gets no line.
    EXPECT_TRUE(ini.endsWith("Velbo-Fragenabstand=4\r\nAntworten mischen=1\r\nBarrierefrei=1\r\n")) << ini.toStdString();

    Window &again = start();
    EXPECT_TRUE(control<QCheckBox>(again, "shuffleAnswers").isChecked());
    EXPECT_FALSE(control<QCheckBox>(again, "shuffleQuestions").isChecked());
    EXPECT_TRUE(control<QCheckBox>(again, "accessible").isChecked());
}

TEST_F(QuizOptionsTab, PartialCreditIsKeptAndScoresQuestionsWithSeveralRightAnswersInParts)
{
    // The first question has two right answers, 1 and 2, the second only one. The switch is about
    // the first kind.
    writeBytes(path(QStringLiteral("fragen.txt")), "V1.10\r\nTeilpunkte\r\n"
                                                   "Welche sind Primzahlen?\r\n1\r\n2\r\n3\r\n4\r\n*\trichtig=1,2\r\n"
                                                   "Hauptstadt von Italien?\r\n1\r\nRom\r\nMailand\r\n*\r\n");
    Window &f = start();
    showPage(f, "quizOptionsPage");
    QCheckBox &box = control<QCheckBox>(f, "partialCreditBox");
    EXPECT_EQ(box.text(), QStringLiteral("Teilpunkte für Fragen mit mehreren richtigen Antworten"));
    EXPECT_EQ(box.accessibleName(), box.text());
    EXPECT_FALSE(box.isChecked());
    clickCheckBox(&box);
    EXPECT_TRUE(quizOptionsRow(f).options().partialCredit);
    boxes.preset({BoxAnswer::Ok});
    click(&generateButton(f));
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QByteArray quiz = readBytes(path(QStringLiteral("quiz.inc")));
    // Several right answers need checkboxes, and "[]" lets PHP receive all ticked ones as an
    // array.
    EXPECT_TRUE(quiz.contains("<input type=\"checkbox\" name=\"question1[]\"")) << quiz.toStdString();
    const QByteArray result = readBytes(path(QStringLiteral("result.inc")));
    // The right answers 1 and 2 appear here as the letters "a" and "b".
    EXPECT_TRUE(result.contains("    array(array(\"a\", \"b\"), 1, 1, ")) << "scored in parts: " << result.toStdString();
    EXPECT_TRUE(result.contains("$velbo_in_teilen = 1;"));

    ASSERT_TRUE(closeWindow());
    const QByteArray ini = readBytes(path(QStringLiteral("Velbo.ini")));
    EXPECT_TRUE(ini.endsWith("Velbo-Fragenabstand=4\r\nTeilpunkte=1\r\n")) << ini.toStdString();

    // A new window with controls of its own; the reference box belongs to the closed one and must
    // not be used any more.
    Window &again = start();
    EXPECT_TRUE(control<QCheckBox>(again, "partialCreditBox").isChecked());
    clickCheckBox(&control<QCheckBox>(again, "partialCreditBox"));
    ASSERT_TRUE(closeWindow());
    // A switch never used gets no line, but a line that exists is kept and set to 0.
    EXPECT_TRUE(readBytes(path(QStringLiteral("Velbo.ini"))).endsWith("Teilpunkte=0\r\n")) << "kept once present";
}

TEST_F(QuizOptionsTab, ContrastWarningNamesThePairBesideThePickers)
{
    Window &f = start();
    showPage(f, "settingsPage");
    EXPECT_TRUE(contrastWarning(f).text().isEmpty()) << "blue and black on white are fine";

    // Yellow questions on the white page: the warning, and nothing blocked.
    control<ColorPicker>(f, "questionColor").chooseEntry(ColorPickerEntries::FirstPreset + 26); // FFFFFF00
    // The entry is chosen by its place in the list, so its colour is made certain before the text
    // is compared.
    ASSERT_EQ(control<ColorPicker>(f, "questionColor").color(), 0xFFFFFF00u);
    // By the WCAG formula yellow has a luminance of 0.9278, which gives 1.05 / 0.9778 = 1.07
    // against white. The text says 1,0, so the value is cut off and not rounded up to 1,1.
    EXPECT_EQ(contrastWarning(f).text(), QStringLiteral("Zu wenig Kontrast (unter 4,5:1): Fragen/Hintergrund 1,0:1\n"
                                                        "Abhilfe: für die Fragen eine dunklere Farbe wählen."));
    EXPECT_TRUE(contrastWarning(f).isVisible());
    EXPECT_TRUE(control<QGroupBox>(f, "pageLookGroup").rect().contains(contrastWarning(f).geometry()));
    // The whole text fits the label.
    EXPECT_LE(contrastWarning(f).heightForWidth(contrastWarning(f).width()), contrastWarning(f).height());
    // Direct children only, because their geometry is in the coordinates of the group box, like
    // that of the label. Hidden ones take no room and are passed over.
    for (QWidget *w : control<QGroupBox>(f, "pageLookGroup").findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != &contrastWarning(f) && w->isVisible()) {
            EXPECT_FALSE(w->geometry().intersects(contrastWarning(f).geometry())) << w->objectName().toStdString();
        }
    }

    // A dark background as well: all three pairs, then none after a fix.
    control<ColorPicker>(f, "pageBackgroundColor").chooseEntry(ColorPickerEntries::FirstPreset); // black
    // The title is now black on black, which is exactly 1:1. With more pairs the text is longer,
    // so its fit in the label is checked again.
    EXPECT_TRUE(contrastWarning(f).text().contains(QStringLiteral("Titel/Hintergrund 1,0:1")));
    EXPECT_EQ(contrastWarning(f).heightForWidth(contrastWarning(f).width()) <= contrastWarning(f).height(), true);
    control<ColorPicker>(f, "pageBackgroundColor").chooseEntry(ColorPickerEntries::FirstPreset + 39); // white
    control<ColorPicker>(f, "questionColor").chooseEntry(ColorPickerEntries::FirstPreset + 1);        // FF003399
    EXPECT_TRUE(contrastWarning(f).text().isEmpty());
    boxes.preset({BoxAnswer::Ok});
    click(&generateButton(f));
    EXPECT_EQ(boxes.shown().size(), 1u) << "generation is not blocked";
}

TEST_F(QuizOptionsTab, PreviewButtonServesTheQuizUntilTheProgramCloses)
{
    // Without PHP the test fails rather than being skipped, so a missing program is noticed.
    if (findPhpProgram().isEmpty())
        GTEST_FAIL() << "php-cli is needed";
    Window &f = start();
    showPage(f, "quizOptionsPage");
    clickCheckBox(&control<QCheckBox>(f, "shuffleQuestions"));
    click(&control<QPushButton>(f, "previewButton"));
    // The message is built only if the check fails, and then there is a box for front() to return.
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
    ASSERT_EQ(opened.size(), 1);
    const QUrl address = opened.front();
    EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
    ASSERT_NE(quizOptionsRow(f).preview(), nullptr);
    // Noted now, as the second preview replaces the object that knows it.
    const QString firstDir = quizOptionsRow(f).preview()->directory();

    const testsupport::ProcessResult page = fetch(address.toString());
    ASSERT_EQ(page.exitCode, 0) << page.err.toStdString();
    // The title comes from the question file and reaches the page with its umlaut as an HTML
    // entity.
    EXPECT_TRUE(page.out.contains("<h1>Hauptst&auml;dte</h1>")) << page.out.toStdString();
    EXPECT_TRUE(page.out.contains("Hauptstadt von Italien?"));
    // Nothing is written beside the program: the preview has its own directory.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quiz.inc"))));

    // A second preview replaces the first.
    click(&control<QPushButton>(f, "previewButton"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(firstDir));
    // The second server is already running, so a failure here also means that it does not answer
    // at the first address.
    EXPECT_NE(fetch(address.toString()).exitCode, 0);
    const QUrl second = opened.back();
    const QString secondDir = quizOptionsRow(f).preview()->directory();
    EXPECT_EQ(fetch(second.toString()).exitCode, 0);

    // Closing the window has to end the server and remove its directory; both are checked from
    // outside with the values noted before.
    ASSERT_TRUE(closeWindow());
    EXPECT_NE(fetch(second.toString()).exitCode, 0) << "the server outlived the program";
    EXPECT_FALSE(QFileInfo::exists(secondDir));
}
