// The button "Auf Server übertragen": silent generation, the uploads to a
// real FTP server on loopback, the progress window and the closing message.
#include "GuiTestSupport.h"

#include "app/ProgressWindow.h"
#include "support/FtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;
using guitest::TwoQuestions;
using testsupport::exists;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

const QString ServerDir = QStringLiteral("htdocs");
const QStringList AllFiles{"style.css", "result.inc", "quiz.inc", "result.php", "quiz.php"};
const QStringList IncFiles{"style.css", "result.inc", "quiz.inc"};
const QList<int> AllValues{2, 20, 40, 60, 80, 100};

// What the user sees of a run: the values of the progress bar, the progress
// window coming and going, and the state of the window at every value.
class RunWatch : public QObject {
public:
    explicit RunWatch(Window &form)
        : m_form(form), m_progress(progressWindow(form)), m_publishButton(publishButton(form))
    {
        m_progress.installEventFilter(this);
        connect(&control<QProgressBar>(m_progress, "progressBar"), &QProgressBar::valueChanged, this,
                [this](int value) {
                    values << value;
                    if (!m_progress.isVisible())
                        ++valuesWhileHidden;
                    if (m_publishButton.isEnabled())
                        ++valuesWhileButtonOn;
                    if (m_progress.frameGeometry().center() != m_form.frameGeometry().center())
                        ++valuesOffCentre;
                });
    }

    QList<int> values;
    int shows = 0;
    int hides = 0;
    int valuesWhileHidden = 0;
    int valuesWhileButtonOn = 0;
    int valuesOffCentre = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_progress && event->type() == QEvent::Show)
            ++shows;
        if (watched == &m_progress && event->type() == QEvent::Hide)
            ++hides;
        return QObject::eventFilter(watched, event);
    }

private:
    Window &m_form;
    QWidget &m_progress;
    QPushButton &m_publishButton;
};

QStringList filesIn(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::Files);
    names.sort();
    return names;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

class PublishRun : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        server = testsupport::sharedFtpServer();
        ASSERT_NE(server, nullptr) << "no FTP server";
        QDir(server->home()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(serverDir()));
        server->clearLog();
    }

    QString serverDir() const { return server->home() + QLatin1Char('/') + ServerDir; }

    // The window, started in the current working directory with two
    // questions, and the FTP access to the test server.
    Window &startWithServer(bool onlyInc, const QByteArray &questions = TwoQuestions)
    {
        writeBytes(QDir::current().filePath(QStringLiteral("fragen.txt")), questions);
        Window &f = start();
        setTicked(useServerBox(f), true);
        setTicked(control<QCheckBox>(f, "onlyIncFilesBox"), onlyInc);
        typeInto(control<QLineEdit>(f, "serverEdit"), QStringLiteral("127.0.0.1"));
        typeInto(control<QLineEdit>(f, "userEdit"), QStringLiteral("velbo"));
        typeInto(control<QLineEdit>(f, "passwordEdit"), testsupport::FtpTestServer::Password);
        typeInto(control<QLineEdit>(f, "serverPathEdit"), ServerDir);
        f.ftpOptions.port = server->port();
        return f;
    }

    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

    QStringList stored() const
    {
        QStringList names;
        for (const QString &line : server->log())
            if (line.startsWith(QLatin1String("STOR .velbo-neu.")))
                names << line.mid(16); // under its temporary name until all arrived
        return names;
    }
    int connections() const { return int(server->log().count(QStringLiteral("CONNECT"))); }

    static testsupport::FtpTestServer *server;
};

testsupport::FtpTestServer *PublishRun::server = nullptr;

TEST_F(PublishRun, UploadsTheFreshFilesWithProgressAndOneMessage)
{
    struct Case {
        const char *name;
        bool onlyInc;
        const char *password;
        QStringList uploaded;
        QList<int> values;
        QString message;
        int connections;
    };
    const Case cases[] = {
        {"all five", false, "geheim", AllFiles, AllValues,
         QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"), 6},
        {"only INC", true, "geheim", IncFiles, AllValues,
         QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"), 4},
        // The style sheet fails: no further connection is tried.
        {"wrong password", false, "falsch", {}, {2, 100},
         QStringLiteral("Übertragung auf den Server gescheitert: Loginfehler!"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir work;
        ASSERT_TRUE(QDir::setCurrent(work.path()));
        QDir(server->home()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(serverDir()));
        server->clearLog();
        boxes.clear();

        Window &f = startWithServer(c.onlyInc);
        typeInto(control<QLineEdit>(f, "passwordEdit"), QString::fromUtf8(c.password));
        RunWatch watch(f);
        ASSERT_TRUE(publishButton(f).isEnabled());
        boxes.preset({BoxAnswer::Ok});
        click(&publishButton(f));

        EXPECT_EQ(watch.values, c.values);
        EXPECT_EQ(watch.shows, 1);
        EXPECT_EQ(watch.hides, 1);
        EXPECT_EQ(watch.valuesWhileHidden, 0);
        EXPECT_EQ(watch.valuesWhileButtonOn, 0);
        EXPECT_EQ(watch.valuesOffCentre, 0);
        EXPECT_FALSE(progressWindow(f).isVisible());
        EXPECT_TRUE(publishButton(f).isEnabled());
        EXPECT_FALSE(f.publishRunning());

        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Information);
        EXPECT_EQ(boxes.shown()[0].text, c.message);

        EXPECT_EQ(connections(), c.connections);
        EXPECT_EQ(stored(), c.uploaded);
        EXPECT_EQ(filesIn(serverDir()), sorted(c.uploaded));
        // The generation step wrote the files afresh; the server holds them byte for byte.
        for (const QString &name : c.uploaded) {
            ASSERT_TRUE(exists(work.file(name))) << name.toStdString();
            EXPECT_EQ(readBytes(serverDir() + QLatin1Char('/') + name), readBytes(work.file(name)))
                << name.toStdString();
        }
        EXPECT_TRUE(readBytes(work.file(QStringLiteral("quiz.inc"))).contains("Hauptstadt von Italien?"));

        form.reset();
        QDir::setCurrent(dir.path());
    }
}

TEST_F(PublishRun, TheUploadsTakeTheAccessDataAsItStandsAtTheClick)
{
    Window &f = startWithServer(true);
    // An earlier run of the same window.
    boxes.preset({BoxAnswer::Ok});
    click(&publishButton(f));
    ASSERT_EQ(stored(), IncFiles);

    // The questions changed in between; the next click uploads the new ones
    // into the directory now named, leaving the old one alone.
    server->clearLog();
    boxes.clear();
    ASSERT_TRUE(QDir().mkpath(server->home() + QStringLiteral("/neu")));
    typeInto(control<QLineEdit>(f, "serverPathEdit"), QStringLiteral("neu"));
    writeBytes(path(QStringLiteral("quiz.inc")), "veraltet");
    RunWatch watch(f);
    boxes.preset({BoxAnswer::Ok});
    click(&publishButton(f));
    EXPECT_EQ(watch.values, AllValues); // from 100 of the last run back to 2
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    EXPECT_EQ(readBytes(server->home() + QStringLiteral("/neu/quiz.inc")), readBytes(path(QStringLiteral("quiz.inc"))));
    EXPECT_NE(readBytes(path(QStringLiteral("quiz.inc"))), QByteArray("veraltet"));
    EXPECT_EQ(server->log().filter(QStringLiteral("CWD ")).first(), QStringLiteral("CWD neu"));
}

TEST_F(PublishRun, TheUploadTakesTheFilesFromTheFolderJustTyped)
{
    Window &f = startWithServer(true);
    testsupport::TempDir elsewhere;
    typeInto(control<QLineEdit>(f, "outputDirectoryEdit"), elsewhere.path());
    typeInto(control<QLineEdit>(f, "portEdit"), QString::number(server->port()));
    f.ftpOptions.port = 1; // the port typed counts, not the preset one
    boxes.preset({BoxAnswer::Ok});
    QTest::keyClick(&control<QLineEdit>(f, "portEdit"), Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(guitest::waitUntil([&] { return boxes.shown().size() == 1u; }, 30000));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    EXPECT_EQ(stored(), IncFiles);
    for (const QString &name : IncFiles) {
        EXPECT_FALSE(exists(path(name))) << name.toStdString() << " written into the folder of the start";
        ASSERT_TRUE(exists(elsewhere.file(name))) << name.toStdString();
        EXPECT_EQ(readBytes(serverDir() + QLatin1Char('/') + name), readBytes(elsewhere.file(name)))
            << name.toStdString();
    }
}

TEST_F(PublishRun, ABlankServerFieldDoesNothingAtAll)
{
    for (const char *blank : {"", "   ", " \t "}) {
        SCOPED_TRACE(std::string("server field \"") + blank + "\"");
        Window &f = startWithServer(false);
        pasteInto(control<QLineEdit>(f, "serverEdit"), QString::fromUtf8(blank));
        RunWatch watch(f);
        click(&publishButton(f));
        EXPECT_EQ(watch.shows, 0);
        EXPECT_TRUE(watch.values.isEmpty());
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(connections(), 0);
        // Not even generated.
        for (const QString &name : AllFiles)
            EXPECT_FALSE(exists(path(name))) << name.toStdString();
        EXPECT_TRUE(publishButton(f).isEnabled());
        form.reset();
    }
}

TEST_F(PublishRun, ATitleStillBeingTypedGoesOut)
{
    Window &f = startWithServer(true);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    showPage(f, "questionsPage");
    titleEdit(f).setFocus();
    ASSERT_TRUE(guitest::waitUntil([&] { return titleEdit(f).hasFocus(); }));
    titleEdit(f).selectAll();
    titleEdit(f).insert(QStringLiteral("Flüsse"));
    boxes.preset({BoxAnswer::Ok});
    click(&publishButton(f));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    EXPECT_TRUE(readBytes(serverDir() + QStringLiteral("/quiz.inc")).startsWith("<h1>Fl&uuml;sse</h1>"));
}

TEST_F(PublishRun, NoQuestionsUploadNothing)
{
    // Include files of an earlier run lie in the directory: they must not go
    // out as this quiz.
    Window &f = startWithServer(true);
    writeBytes(path(QStringLiteral("quiz.inc")), "alt");
    writeBytes(path(QStringLiteral("result.inc")), "alt");
    gridModel(f).setTable(QuestionTable());
    RunWatch watch(f);
    boxes.preset({BoxAnswer::Ok});
    click(&publishButton(f));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Keine Quizdaten vorhanden!"));
    EXPECT_EQ(connections(), 0);
    EXPECT_FALSE(progressWindow(f).isVisible());
    EXPECT_TRUE(publishButton(f).isEnabled());
}

TEST_F(PublishRun, AGenerationErrorEndsTheClickWithTheErrorDialog)
{
    const QString blocked = testsupport::unwritableDirIn(dir);
    writeBytes(path(QStringLiteral("Velbo.ini")), "[Programmeinstellungen]\r\nPHP-Pfad=" + blocked.toUtf8() + "\r\n");
    Window &f = startWithServer(false);
    ASSERT_EQ(f.settings().outputDirectory, blocked);
    RunWatch watch(f);
    boxes.preset({BoxAnswer::Ok});
    click(&publishButton(f));

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Error);
    EXPECT_TRUE(boxes.shown()[0].text.contains(blocked)) << boxes.shown()[0].text.toStdString();
    // The folder is checked before the quiz is generated: the uploads'
    // progress never shows.
    EXPECT_EQ(watch.shows, 0);
    EXPECT_FALSE(progressWindow(f).isVisible());
    EXPECT_TRUE(watch.values.isEmpty());
    EXPECT_EQ(connections(), 0);
    EXPECT_TRUE(filesIn(serverDir()).isEmpty());
    EXPECT_TRUE(publishButton(f).isEnabled());

    // The next run, with a directory that works, goes through.
    boxes.clear();
    // The teacher picks a directory that works with the directory button.
    setDirectoryDialogSeam([&](const QString &) { return std::optional<QString>(dir.path()); });
    QTest::mouseClick(&control<QToolButton>(f, "chooseDirectoryButton"), Qt::LeftButton);
    ASSERT_EQ(f.settings().outputDirectory, dir.withSlash());
    boxes.preset({BoxAnswer::Ok});
    click(&publishButton(f));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    EXPECT_EQ(filesIn(serverDir()), sorted(AllFiles));
}

// A server that takes the connection and never greets: the upload waits for
// its time-out, and meanwhile the window goes on handling its events.
class PublishRunWaiting : public PublishRun {
protected:
    Window &startWaiting()
    {
        Window &f = startWithServer(false);
        f.ftpOptions.port = silent.port();
        f.ftpOptions.timeoutSeconds = 1;
        return f;
    }
    testsupport::SilentListener silent;
};

TEST_F(PublishRunWaiting, TheWindowStaysResponsiveAndTheButtonIsOff)
{
    Window &f = startWaiting();
    int ticks = 0;
    int ticksWhileIdle = 0;
    int secondClicks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The quiz is generated first; then the uploads wait for the server.
        if (ticks == 0 && !f.publishRunning())
            return;
        ++ticks;
        if (!progressWindow(f).isVisible() || publishButton(f).isEnabled() || !f.publishRunning())
            ++ticksWhileIdle;
        // Neither a click on the button nor a call of the handler starts a
        // second run inside the first.
        if (ticks == 3) {
            click(&publishButton(f));
            publishButton(f).click();
            ++secondClicks;
        }
        // Switching FTP off and on again does not free the button.
        if (ticks == 4) {
            setTicked(useServerBox(f), false);
            setTicked(useServerBox(f), true);
        }
    });
    timer.start(20);
    boxes.preset({BoxAnswer::Ok});
    click(&publishButton(f));
    timer.stop();

    EXPECT_GE(ticks, 10); // about 50 in the second of waiting
    EXPECT_EQ(ticksWhileIdle, 0);
    EXPECT_EQ(secondClicks, 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Übertragung auf den Server gescheitert: Keine Verbindung\n"
                                                    "Der Server hat sich 1 Sekunde lang nicht gemeldet."));
    EXPECT_TRUE(publishButton(f).isEnabled());
    EXPECT_FALSE(progressWindow(f).isVisible());

    // With FTP switched off after the run, the button stays off.
    setTicked(useServerBox(f), false);
    EXPECT_FALSE(publishButton(f).isEnabled());
}

// A close during the run cancels the upload and ends the program with its
// close sequence, without a closing message. The server never answers, so a
// run that was not cancelled would last the whole 15 s time-out.
TEST_F(PublishRunWaiting, ACloseDuringTheRunCancelsIt)
{
    Window &f = startWaiting();
    f.ftpOptions.timeoutSeconds = 15;
    bool closedDuringRun = true;
    QElapsedTimer clock;
    QTimer::singleShot(300, [&] {
        clock.start();
        closedDuringRun = f.close();
    });
    click(&publishButton(f));
    const qint64 runAfterClose = clock.elapsed();

    EXPECT_FALSE(closedDuringRun);
    EXPECT_LT(runAfterClose, 10000) << "the upload ran into its time-out instead of being cancelled";
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(progressWindow(f).isVisible());
    EXPECT_TRUE(guitest::waitUntil([&] { return !f.isVisible(); }));
    EXPECT_TRUE(exists(path(QStringLiteral("Velbo.ini"))));
}

// "Abbrechen" in the progress window ends the run as a close does, without
// a closing message, and the program goes on.
TEST_F(PublishRunWaiting, AbbrechenEndsTheRun)
{
    Window &f = startWaiting();
    f.ftpOptions.timeoutSeconds = 15;
    QPushButton *cancel = &control<QPushButton>(progressWindow(f), "cancelButton");
    EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(cancel->accessibleName(), QStringLiteral("Abbrechen"));
    QElapsedTimer clock;
    bool shownEnabled = false;
    // Once the uploads wait for the server (the quiz is generated first).
    QTimer poll;
    bool acted = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!f.publishRunning() || acted)
            return;
        acted = true;
        QTest::qWait(300);
        shownEnabled = progressWindow(f).isVisible() && cancel->isVisible() && cancel->isEnabled();
        clock.start();
        click(cancel);
    });
    poll.start(20);
    click(&publishButton(f));
    poll.stop();
    const qint64 runAfterCancel = clock.elapsed();

    EXPECT_TRUE(shownEnabled);
    EXPECT_LT(runAfterCancel, 5000) << "the upload ran into its time-out instead of being cancelled";
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(progressWindow(f).isVisible());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(publishButton(f).isEnabled());
    EXPECT_FALSE(f.publishRunning());
}

// A server directory that is not there: the question names it, "Ja"
// creates it and the quiz goes up; "Nein" ends with the directory named.
TEST_F(PublishRun, AMissingServerDirectoryIsOfferedForCreation)
{
    Window &f = startWithServer(true);
    typeInto(control<QLineEdit>(f, "serverPathEdit"), QStringLiteral("htdocs/neu"));
    boxes.preset({BoxAnswer::No, BoxAnswer::Ok});
    click(&publishButton(f));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Question);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("„htdocs/neu“"))) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[0].buttons, (QStringList{"Ja", "Nein"}));
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(
        QStringLiteral("Übertragung auf den Server gescheitert: Verzeichnisproblem!\nDas Verzeichnis „htdocs/neu“")))
        << boxes.shown()[1].text.toStdString();
    EXPECT_FALSE(QDir(serverDir() + QStringLiteral("/neu")).exists());

    boxes.clear();
    boxes.preset({BoxAnswer::Yes, BoxAnswer::Ok});
    click(&publishButton(f));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    EXPECT_EQ(filesIn(serverDir() + QStringLiteral("/neu")), sorted(IncFiles));
}

// The first bytes of a PNG of w x h pixels (below 256): a picture the quiz
// takes.
static QByteArray pngHeader(char w, char h)
{
    return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0", 19) + w + QByteArray(3, '\0') + h;
}

// A quiz with a picture: it goes up with the quiz, in the picture folder,
// the progress bar counting it between 80 and 100.
TEST_F(PublishRun, ThePictureOfAQuestionGoesUpWithProgress)
{
    QDir(dir.path()).mkpath(QStringLiteral("quiz-bilder"));
    const QByteArray picture = pngHeader(40, 30) + QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10).repeated(5000);
    writeBytes(path(QStringLiteral("quiz-bilder/katze-1a2b.png")), picture);
    Window &f = startWithServer(false, "V1.10\r\nTiere\r\nWelches Tier ist das?\r\n1\r\nKatze\r\nHund\r\n"
                                       "*\tbild=katze-1a2b.png|40|30|Eine Katze\r\n");
    RunWatch watch(f);
    boxes.preset({BoxAnswer::Ok});
    click(&publishButton(f));
    EXPECT_EQ(watch.values, (QList<int>{2, 20, 40, 60, 80, 90, 100}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    EXPECT_EQ(readBytes(serverDir() + QStringLiteral("/quiz-bilder/katze-1a2b.png")), picture);
    EXPECT_EQ(readBytes(serverDir() + QStringLiteral("/quiz-bilder/.velbo-bilder.txt")), "katze-1a2b.png\n");
}

// "Abbrechen" while a picture goes up: no closing message, the old quiz
// stays on the server, and no temporary picture is left there.
TEST_F(PublishRun, AbbrechenWhileAPictureGoesUpLeavesTheServerAsItWas)
{
    // The server takes 80 KiB a second from this user: the picture takes
    // seconds.
    QDir(dir.path()).mkpath(QStringLiteral("quiz-bilder"));
    writeBytes(path(QStringLiteral("quiz-bilder/gross-1a2b.png")), pngHeader(40, 30) + QByteArray(2 * 1024 * 1024, '\x89'));
    for (const QString &name : AllFiles)
        writeBytes(serverDir() + QLatin1Char('/') + name, "ALT");
    Window &f = startWithServer(false, "V1.10\r\nTiere\r\nWelches Tier ist das?\r\n1\r\nKatze\r\nHund\r\n"
                                       "*\tbild=gross-1a2b.png|40|30|Gross\r\n");
    typeInto(control<QLineEdit>(f, "userEdit"), QStringLiteral("langsam"));
    QLabel &step = control<QLabel>(progressWindow(f), "stepLabel");
    QPushButton &cancel = control<QPushButton>(progressWindow(f), "cancelButton");
    bool cancelledAtThePicture = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (step.text() == QStringLiteral("Übertrage gross-1a2b.png…") && !cancelledAtThePicture) {
            cancelledAtThePicture = true;
            click(&cancel);
        }
    });
    poll.start(20);
    click(&publishButton(f));
    poll.stop();

    EXPECT_TRUE(cancelledAtThePicture);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(f.publishRunning());
    for (const QString &name : AllFiles)
        EXPECT_EQ(readBytes(serverDir() + QLatin1Char('/') + name), "ALT") << name.toStdString();
    EXPECT_TRUE(QDir(serverDir() + QStringLiteral("/quiz-bilder")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir(serverDir()).entryList(QDir::Files | QDir::Hidden).size(), AllFiles.size());
}
