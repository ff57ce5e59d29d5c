// What is typed on "Einstellungen" and "Quiz-Optionen" counts at once: the
// next action (generating, fetching the results, closing) takes the value
// just typed, without a restart, and a folder typed that cannot take the
// quiz is named in the message.
#include "GuiTestSupport.h"
#include "support/FtpTestServer.h" // prints QString and QStringList

#include "results/ResultsFetch.h"
#include "settings/SettingsFile.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;
using testsupport::exists;
using testsupport::readBytes;

// Works the window through its own controls and judges by what comes out: the files written, the
// message boxes recorded in boxes, and Velbo.ini read back after the close. A test that needs
// questions puts fragen.txt in place before start(), brings the page of a control to the front
// before using it, and presets an answer in boxes before a click that shows a message. The fixture
// adds nothing to GuiTest; it only gives the tests their group name.
class LiveSettings : public GuiTest {};

TEST_F(LiveSettings, GeneratingWritesIntoTheFolderJustTyped)
{
    // The question file has to be there before start(), which loads it; without questions the run
    // would write no quiz.inc.
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    testsupport::TempDir elsewhere;
    Window &f = start();
    showPage(f, "settingsPage");
    typeInto(control<QLineEdit>(f, "outputDirectoryEdit"), elsewhere.path());
    // The answer is laid down before the click because the message comes up while the click is
    // still being handled.
    boxes.preset({BoxAnswer::Ok});
    click(&generateButton(f));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(elsewhere.path())) << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(readBytes(elsewhere.file(QStringLiteral("quiz.inc"))).contains("Hauptstadt von Italien?"));
    EXPECT_FALSE(exists(path(QStringLiteral("quiz.inc")))) << "written into the folder of the start";

    // Closing keeps the folder typed.
    ASSERT_TRUE(closeWindow());
    // Typed as path() gives it, the folder is read back as withSlash() gives it, so the expected
    // value carries the closing delimiter.
    EXPECT_EQ(readSettingsFile(path(QStringLiteral("Velbo.ini")), prog()).outputDirectory, elsewhere.withSlash());
}

TEST_F(LiveSettings, AFolderTypedThatCannotTakeTheQuizIsNamed)
{
    testsupport::writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    testsupport::TempDir other;
    // Two ways for a folder to be unusable: nothing exists under the name, or a part of the path
    // above it is a file. Both are reported as not existing.
    const struct {
        const char *name;
        QString folder;
        const char *says;
    } cases[] = {{"missing", other.file(QStringLiteral("fehlt")), "ist nicht vorhanden"},
                 {"below a file", testsupport::unwritableDirIn(other), "ist nicht vorhanden"}};
    Window &f = start();
    showPage(f, "settingsPage");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves both cases, so the box of the first has to go or the count of 1 below
        // would be 2.
        boxes.clear();
        typeInto(control<QLineEdit>(f, "outputDirectoryEdit"), c.folder);
        boxes.preset({BoxAnswer::Ok});
        click(&generateButton(f));
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString text = boxes.shown()[0].text;
        EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Error) << text.toStdString();
        // The message shows the folder with the system's separators and a closing one: on Windows
        // a typed "C:/x/fehlt" is looked for as "C:\x\fehlt\".
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(withTrailingDelimiter(c.folder)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        // There is no fallback: the quiz must not end up in the folder of the start either.
        EXPECT_FALSE(exists(path(QStringLiteral("quiz.inc"))));
        EXPECT_FALSE(exists(withTrailingDelimiter(c.folder) + QStringLiteral("quiz.inc")));
    }
}

TEST_F(LiveSettings, FetchingTakesTheQuizAddressJustTyped)
{
    Window &f = start();
    showPage(f, "quizOptionsPage");
    clickCheckBox(&control<QCheckBox>(f, "collectResults"));
    typeInto(control<QLineEdit>(f, "quizAddressEdit"), QStringLiteral("http://127.0.0.1:9/quiz/"));
    showPage(f, "resultsPage");
    // The address is taken; no quiz was generated, so the secret is missing.
    boxes.preset({BoxAnswer::Ok});
    click(&control<QPushButton>(f, "resultsFetchButton"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, NoResultsSecretMessage);
    // An address typed over it is checked as it stands now.
    showPage(f, "quizOptionsPage");
    // The loopback address above got as far as the missing secret; this one has to be named in the
    // message, which takes the newly typed text.
    typeInto(control<QLineEdit>(f, "quizAddressEdit"), QStringLiteral("http://schule.example/quiz/"));
    showPage(f, "resultsPage");
    boxes.clear();
    boxes.preset({BoxAnswer::Ok});
    click(&control<QPushButton>(f, "resultsFetchButton"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("http://schule.example/quiz/")))
        << boxes.shown()[0].text.toStdString();
}

TEST_F(LiveSettings, ClosingWritesWhatWasTypedIntoEveryField)
{
    Window &f = start();
    showPage(f, "settingsPage");
    // Ticked first, since the FTP fields are disabled without it and a disabled field takes no
    // typing.
    setTicked(useServerBox(f), true);
    testsupport::TempDir elsewhere;
    using Read = QString (*)(const QuizSettings &);
    // Each row pairs a field with the setting it must end up in. The texts differ from one
    // another, so two fields stored under each other's key would be noticed. The lambdas capture
    // nothing and therefore convert to the plain pointer Read.
    const struct {
        const char *page;
        const char *field;
        QString typed;
        Read read;
    } lines[] = {
        {"settingsPage", "outputDirectoryEdit", elsewhere.withSlash(), [](const QuizSettings &s) { return s.outputDirectory; }},
        {"settingsPage", "serverEdit", "ftp.schule.example", [](const QuizSettings &s) { return s.server.host; }},
        {"settingsPage", "serverPathEdit", "/htdocs/quiz", [](const QuizSettings &s) { return s.server.directory; }},
        {"settingsPage", "userEdit", "lehrerin", [](const QuizSettings &s) { return s.server.user; }},
        {"settingsPage", "passwordEdit", "Geheim-ÄÖ", [](const QuizSettings &s) { return s.server.password; }},
        {"settingsPage", "portEdit", "2121", [](const QuizSettings &s) { return s.server.port; }},
        {"quizOptionsPage", "quizAddressEdit", "https://schule.example/quiz/",
         [](const QuizSettings &s) { return s.results.quizAddress; }},
        {"quizOptionsPage", "databaseServerEdit", "db.schule.example",
         [](const QuizSettings &s) { return s.results.databaseServer; }},
        {"quizOptionsPage", "databaseNameEdit", "quizdb", [](const QuizSettings &s) { return s.results.databaseName; }},
        {"quizOptionsPage", "databaseUserEdit", "quizer", [](const QuizSettings &s) { return s.results.databaseUser; }},
        {"quizOptionsPage", "databasePasswordEdit", "Db-Geheim",
         [](const QuizSettings &s) { return s.results.databasePassword; }},
        {"quizOptionsPage", "databasePortEdit", "3307", [](const QuizSettings &s) { return s.results.databasePort; }},
    };
    const struct {
        const char *page;
        const char *box;
        int typed;
        int (*read)(const QuizSettings &);
    } numbers[] = {
        {"settingsPage", "pageWidthBox", 555, [](const QuizSettings &s) { return int(s.look.pageWidth); }},
        {"settingsPage", "questionPaddingBox", 7, [](const QuizSettings &s) { return int(s.look.questionPadding); }},
        {"quizOptionsPage", "deleteAfterDaysBox", 30, [](const QuizSettings &s) { return s.results.deleteAfterDays; }},
    };
    showPage(f, "quizOptionsPage");
    clickCheckBox(&control<QCheckBox>(f, "collectResults"));
    for (const auto &l : lines) {
        showPage(f, l.page);
        typeInto(control<QLineEdit>(f, l.field), l.typed);
    }
    for (const auto &n : numbers) {
        showPage(f, n.page);
        typeInto(control<QSpinBox>(f, n.box), n.typed);
    }
    ASSERT_TRUE(closeWindow());
    // Read from the file and not from the window, so that a value has to survive both writing and
    // parsing.
    const QuizSettings written = readSettingsFile(path(QStringLiteral("Velbo.ini")), prog());
    for (const auto &l : lines)
        EXPECT_EQ(l.read(written), l.typed) << l.field;
    for (const auto &n : numbers)
        EXPECT_EQ(n.read(written), n.typed) << n.box;
    EXPECT_TRUE(written.server.uploadEnabled);
    EXPECT_TRUE(written.options.collectResults);
}
