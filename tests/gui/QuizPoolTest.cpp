// "Fragen je Besuch" on the quiz options: typed into its spin box, kept in
// "Velbo.ini", shown again at the next start and used by "PHP-Quiz
// erstellen".
#include "GuiTestSupport.h"
#include "generator/PhpDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>

using namespace velbo;
using namespace guitest;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Checks the number of questions drawn per visit from the spin box through to the running quiz.
// The fixture writes the two-question file before any window opens, so a draw of one is visibly
// fewer than all. The first test types 1, generates, runs the generated PHP eight times, then
// closes the window to read the settings file and opens another to see the number again. The
// second leaves the default 0 and expects neither drawing code nor a settings key.
class QuizPool : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    }

};

} // namespace

TEST_F(QuizPool, TypedNumberIsKeptAndEachVisitDrawsThatManyQuestions)
{
    Window &f = start();
    auto *box = &control<QSpinBox>(f, "questionsPerVisitBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value(), 0);
    EXPECT_EQ(box->toolTip(), QStringLiteral("0 = alle Fragen"));
    EXPECT_FALSE(box->accessibleName().isEmpty());
    auto *label = &control<QLabel>(f, "questionsPerVisitLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Fragen je Besuch:"));
    EXPECT_EQ(label->buddy(), box);

    // Shown on its tab and typed in as a teacher would.
    auto *tabs = box->parentWidget();
    // Climbs until a tab widget or the top of the parent chain; with no tab widget above the box
    // the pointer ends as null and the assertion below stops the test.
    while (tabs && !qobject_cast<QTabWidget *>(tabs))
        tabs = tabs->parentWidget();
    ASSERT_NE(tabs, nullptr);
    auto *tabWidget = qobject_cast<QTabWidget *>(tabs);
    // A widget on a page that is not current reports itself as not visible, so the page holding
    // the box must be selected first.
    for (int i = 0; i < tabWidget->count(); ++i)
        if (tabWidget->widget(i)->isAncestorOf(box))
            tabWidget->setCurrentIndex(i);
    settle();
    ASSERT_TRUE(box->isVisible());
    box->setFocus();
    QLineEdit *edit = box->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    // Selected text is replaced by the keystroke; otherwise the 1 would be added to what the field
    // already shows.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1"));
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_EQ(box->value(), 1);

    boxes.preset({BoxAnswer::Ok});
    auto *generate = &control<QPushButton>(f, "generateButton");
    ASSERT_NE(generate, nullptr);
    QTest::mouseClick(generate, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(readBytes(path(QStringLiteral("quiz.inc"))).contains("hash_hmac('sha256'"));
    EXPECT_TRUE(readBytes(path(QStringLiteral("result.inc"))).contains("$velbo_gezogen = 1;"));
    // Real PHP shows each visit one of the two questions.
    writeBytes(path(QStringLiteral("visits.php")),
               "<?php for ($i = 0; $i < 8; $i++) { include 'quiz.inc'; echo \"\\f\"; }");
    const testsupport::ProcessResult visits = gentest::php(prog(), {QStringLiteral("visits.php")});
    ASSERT_EQ(visits.exitCode, 0) << visits.err.toStdString();
    EXPECT_EQ(visits.err.toStdString(), "");
    static const QRegularExpression radio(QStringLiteral("<input type=\"radio\" name=\"(question\\d+)\""));
    const QList<QByteArray> pages = visits.out.split('\f');
    // Every visit ends with a form feed, so eight visits split into nine parts, the last one being
    // what follows the final form feed.
    ASSERT_EQ(pages.size(), 9);
    for (qsizetype i = 0; i + 1 < pages.size(); ++i) {
        // The radio buttons of one question share a name, so the set counts questions, not
        // answers.
        QSet<QString> shown;
        for (const QRegularExpressionMatch &m : radio.globalMatch(QString::fromUtf8(pages[i])))
            shown.insert(m.captured(1));
        EXPECT_EQ(shown.size(), 1) << "visit " << i << ": " << pages[i].toStdString();
    }

    ASSERT_TRUE(closeWindow());
    const QByteArray ini = readBytes(path(QStringLiteral("Velbo.ini")));
    EXPECT_TRUE(ini.contains("[PHP-Einstellungen]")) << ini.toStdString();
    // The ending is compared, so this key must stay the last line of the file.
    EXPECT_TRUE(ini.endsWith("Fragen je Besuch=1\r\n")) << ini.toStdString();

    Window &again = start();
    auto *shownAgain = &control<QSpinBox>(again, "questionsPerVisitBox");
    ASSERT_NE(shownAgain, nullptr);
    EXPECT_EQ(shownAgain->value(), 1);
}

TEST_F(QuizPool, FirstStartWritesNoKeyAndTheQuizShowsEveryQuestion)
{
    Window &f = start();
    boxes.preset({BoxAnswer::Ok});
    auto *generate = &control<QPushButton>(f, "generateButton");
    ASSERT_NE(generate, nullptr);
    QTest::mouseClick(generate, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(readBytes(path(QStringLiteral("quiz.inc"))).contains("hash_hmac"));
    ASSERT_TRUE(closeWindow());
    EXPECT_FALSE(readBytes(path(QStringLiteral("Velbo.ini"))).contains("Fragen je Besuch"));
}
