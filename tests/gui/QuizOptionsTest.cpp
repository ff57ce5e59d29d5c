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

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

void clickCheckBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

testsupport::ProcessResult fetch(const QString &url)
{
    return testsupport::runProcess(QStringLiteral("/usr/bin/curl"),
                                   {QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("10"), url});
}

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
        setDocumentOpenerSeam({});
        GuiTest::TearDown();
    }
    QList<QUrl> opened;
};

} // namespace

TEST_F(QuizOptionsTab, SwitchesFitTheirTabAtEverySizeAndCarryAccessibleNames)
{
    TForm1 &f = start();
    f.TabControl1->setCurrentWidget(f.OptionsTab);
    for (const QSize size : {QSize(805, 485), QSize(1395, 645)}) {
        f.resize(size);
        settle();
        const QRect row = f.QuizOptionsBar->geometry();
        EXPECT_TRUE(f.OptionsTab->rect().contains(row)) << size.width() << " " << row.y() << " " << f.OptionsTab->height();
        for (QWidget *w : f.QuizOptionsBar->findChildren<QWidget *>()) {
            EXPECT_TRUE(f.QuizOptionsBar->rect().contains(w->geometry())) << w->objectName().toStdString();
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString() << " is cut";
        }
    }
    EXPECT_EQ(f.QuizOptionsBar->accessible->text(), QStringLiteral("Für Handys und Screenreader"));
    EXPECT_EQ(f.QuizOptionsBar->previewButton->text(), QStringLiteral("Vorschau im Browser"));
}

TEST_F(QuizOptionsTab, SwitchesAreKeptAndShapeTheGeneratedQuiz)
{
    TForm1 &f = start();
    f.TabControl1->setCurrentWidget(f.OptionsTab);
    EXPECT_EQ(f.QuizOptionsBar->options(), QuizOptions{});
    clickCheckBox(f.QuizOptionsBar->shuffleAnswers);
    clickCheckBox(f.QuizOptionsBar->accessible);
    boxes.preset({BoxAnswer::Ok});
    click(f.generate);
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QByteArray quiz = readBytes(path(QStringLiteral("quiz.inc")));
    EXPECT_TRUE(quiz.contains("shuffle($answers);")) << quiz.toStdString();
    EXPECT_FALSE(quiz.contains("shuffle($quiz);"));
    EXPECT_TRUE(quiz.contains("<fieldset>"));
    EXPECT_TRUE(readBytes(path(QStringLiteral("style.css"))).contains("max-width: 400px"));

    ASSERT_TRUE(closeWindow());
    const QByteArray ini = readBytes(path(QStringLiteral("Velbo.ini")));
    EXPECT_TRUE(ini.endsWith("Velbo-Fragenabstand=4\r\nAntworten mischen=1\r\nBarrierefrei=1\r\n")) << ini.toStdString();

    TForm1 &again = start();
    EXPECT_TRUE(again.QuizOptionsBar->shuffleAnswers->isChecked());
    EXPECT_FALSE(again.QuizOptionsBar->shuffleQuestions->isChecked());
    EXPECT_TRUE(again.QuizOptionsBar->accessible->isChecked());
}

TEST_F(QuizOptionsTab, ContrastWarningNamesThePairBesideThePickers)
{
    TForm1 &f = start();
    f.TabControl1->setCurrentWidget(f.TabItem2);
    EXPECT_TRUE(f.ContrastWarning->text().isEmpty()) << "blue and black on white are fine";

    // Yellow questions on the white page: the warning, and nothing blocked.
    f.PHPQuestionColor->chooseEntry(ColorPickerEntries::FirstPreset + 26); // FFFFFF00
    ASSERT_EQ(f.PHPQuestionColor->color(), 0xFFFFFF00u);
    EXPECT_EQ(f.ContrastWarning->text(), QStringLiteral("Zu wenig Kontrast (unter 4,5:1): Fragen/Hintergrund 1,0:1\n"
                                                        "Abhilfe: für die Fragen eine dunklere Farbe wählen."));
    EXPECT_TRUE(f.ContrastWarning->isVisible());
    EXPECT_TRUE(f.GroupBox2->rect().contains(f.ContrastWarning->geometry()));
    // The whole text fits the label.
    EXPECT_LE(f.ContrastWarning->heightForWidth(f.ContrastWarning->width()), f.ContrastWarning->height());
    for (QWidget *w : f.GroupBox2->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != f.ContrastWarning && w->isVisible()) {
            EXPECT_FALSE(w->geometry().intersects(f.ContrastWarning->geometry())) << w->objectName().toStdString();
        }
    }

    // A dark background as well: all three pairs, then none after a fix.
    f.PHPPageBGColor->chooseEntry(ColorPickerEntries::FirstPreset); // black
    EXPECT_TRUE(f.ContrastWarning->text().contains(QStringLiteral("Titel/Hintergrund 1,0:1")));
    EXPECT_EQ(f.ContrastWarning->heightForWidth(f.ContrastWarning->width()) <= f.ContrastWarning->height(), true);
    f.PHPPageBGColor->chooseEntry(ColorPickerEntries::FirstPreset + 39); // white
    f.PHPQuestionColor->chooseEntry(ColorPickerEntries::FirstPreset + 1); // FF003399
    EXPECT_TRUE(f.ContrastWarning->text().isEmpty());
    boxes.preset({BoxAnswer::Ok});
    click(f.generate);
    EXPECT_EQ(boxes.shown().size(), 1u) << "generation is not blocked";
}

TEST_F(QuizOptionsTab, PreviewButtonServesTheQuizUntilTheProgramCloses)
{
    if (findPhpProgram().isEmpty())
        GTEST_FAIL() << "php-cli is needed";
    TForm1 &f = start();
    f.TabControl1->setCurrentWidget(f.OptionsTab);
    clickCheckBox(f.QuizOptionsBar->shuffleQuestions);
    click(f.QuizOptionsBar->previewButton);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
    ASSERT_EQ(opened.size(), 1);
    const QUrl address = opened.front();
    EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
    ASSERT_NE(f.QuizOptionsBar->preview(), nullptr);
    const QString firstDir = f.QuizOptionsBar->preview()->directory();

    const testsupport::ProcessResult page = fetch(address.toString());
    ASSERT_EQ(page.exitCode, 0) << page.err.toStdString();
    EXPECT_TRUE(page.out.contains("<h1>Hauptst&auml;dte</h1>")) << page.out.toStdString();
    EXPECT_TRUE(page.out.contains("Hauptstadt von Italien?"));
    // Nothing is written beside the program: the preview has its own directory.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quiz.inc"))));

    // A second preview replaces the first.
    click(f.QuizOptionsBar->previewButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(firstDir));
    EXPECT_NE(fetch(address.toString()).exitCode, 0);
    const QUrl second = opened.back();
    const QString secondDir = f.QuizOptionsBar->preview()->directory();
    EXPECT_EQ(fetch(second.toString()).exitCode, 0);

    ASSERT_TRUE(closeWindow());
    EXPECT_NE(fetch(second.toString()).exitCode, 0) << "the server outlived the program";
    EXPECT_FALSE(QFileInfo::exists(secondDir));
}
