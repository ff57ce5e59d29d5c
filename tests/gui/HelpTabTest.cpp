// The tab "Hilfe/Info": the two links and the update check against a real
// HTTP server on loopback.
#include "GuiTestSupport.h"

#include "app/OpenDocument.h"
#include "support/FtpTestServer.h"
#include "support/HttpTestServer.h"
#include "tools/ProgramInfo.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDesktopServices>
#include <QProcess>
#include <QTimer>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;

namespace {

using Route = testsupport::HttpRoute;
using SeenRequest = testsupport::HttpRequestSeen;
using WebServer = testsupport::HttpTestServer;

// Records what openDocument hands to the desktop; nothing is really opened.
class OpenedAddresses {
public:
    // The seam keeps a lambda that points at this object, so the object must stay where it is,
    // hence no copies. Addresses are recorded as QUrl::toString() gives them, in the order of
    // opening.
    OpenedAddresses()
    {
        setDocumentOpenerSeam([this](const QUrl &url) { urls << url.toString(); });
    }
    // An empty function goes back in, so that no later openDocument call writes into a destroyed
    // list.
    ~OpenedAddresses() { setDocumentOpenerSeam({}); }
    OpenedAddresses(const OpenedAddresses &) = delete;
    OpenedAddresses &operator=(const OpenedAddresses &) = delete;

    QStringList urls;
};

// Takes the addresses the desktop would open, through the desktop's own
// handler table: openDocument runs its real path and no browser starts.
class DesktopHandler : public QObject {
    Q_OBJECT
public:
    // QDesktopServices finds the slot by its name "open" through the meta-object. The class
    // therefore needs Q_OBJECT, and the name here must match the slot below.
    explicit DesktopHandler(const QStringList &schemes) : m_schemes(schemes)
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handler table belongs to the whole process, so each scheme registered above is taken out
    // again before this object goes.
    ~DesktopHandler() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList urls;

public Q_SLOTS:
    // Called by name with the address; renaming it or changing its parameter breaks the
    // registration without a compile error.
    void open(const QUrl &url) { urls << url.toString(); }

private:
    QStringList m_schemes;
};

const QPair<QString, QString> plainText{"Content-Type", "text/plain"};
const QString CurrentText = QStringLiteral("Sie haben die aktuelle Version der Software!");
const QString OfferText = QStringLiteral("Es gibt eine neuere Version, möchten Sie diese installieren?");

} // namespace

// The server is shared by the suite, while the window, the box script and the recorded addresses
// are new for each test. A test calls start() first, presets the answer to the box it expects,
// then calls check(). It looks at the results directly afterwards, because the click returns only
// when the query has ended and its box is answered.
class HelpTab : public GuiTest {
protected:
    // One server for the whole suite, started by the first test, so that a
    // server that does not start fails that test (never skips it).
    static WebServer *startServer()
    {
        // Each directory is one scenario: with the base address of "klein" the program asks for
        // /klein/version.txt and gets "v1.00". The 500 at the end of the "langsam" route holds its
        // answer back for half a second, long enough for a timer to tick meanwhile.
        return new WebServer({
            {"/aktuell/version.txt", 200, {}, {plainText}, "V1.00"},
            {"/zeilenumbruch/version.txt", 200, {}, {plainText}, "V1.00\r\n"},
            {"/klein/version.txt", 200, {}, {plainText}, "v1.00"},
            {"/neuer/version.txt", 200, {}, {plainText}, "V1.01"},
            {"/leer/version.txt", 200, {}, {plainText}, ""},
            // Error answers whose body looks like the current version.
            {"/fehlt/version.txt", 404, {}, {plainText}, "V1.00"},
            {"/umgezogen/version.txt", 301, {}, {plainText, {"Location", "/ziel/version.txt"}}, "V1.00"},
            {"/ziel/version.txt", 200, {}, {plainText}, "V1.00"},
            {"/langsam/version.txt", 200, {}, {plainText}, "V1.00", 500},
        });
    }
    // Runs once after the last test of the suite. The pointer is set back to null so that a
    // repeated run in the same process starts a new server instead of using the deleted one.
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        GuiTest::SetUp();
        if (!server)
            server = startServer();
        // A fatal failure in SetUp keeps the test body from running. The pointer stays set, so the
        // tests after it stop at this same line.
        ASSERT_TRUE(server->running());
    }

    // Clicks "Prüfen ob Updates verfügbar sind" with the given base address.
    void check(const QString &base)
    {
        // The window must have been started, since form is null before start(). The address is set
        // anew on each call, so one window can go through several scenarios.
        form->siteBaseUrl = base;
        click(&control<QPushButton>(*form, "checkUpdateButton"));
    }

    // Lives until after TearDown, so the seam is still in place while the window is being closed.
    OpenedAddresses opened;
    static WebServer *server;
};

WebServer *HelpTab::server = nullptr;

TEST_F(HelpTab, OnlyTheExactVersionIsCurrentAnythingElseIsOffered)
{
    struct Case {
        const char *dir;
        bool current;
    };
    // The comparison is for equal text, not for a higher number: "V1.00\r\n" differs by its line
    // end, "v1.00" by its case, and an empty answer differs as well. All of them lead to the
    // offer.
    const Case cases[] = {
        {"aktuell", true}, {"zeilenumbruch", false}, {"klein", false}, {"neuer", false}, {"leer", false},
    };
    Window &f = start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dir);
        boxes.clear();
        // clear() empties only the record of boxes, not the preset answers, so each round must use
        // up exactly the one answer it presets. The offer is declined with No, which is why no
        // address may have been opened after the loop.
        boxes.preset({c.current ? BoxAnswer::Ok : BoxAnswer::No});
        check(server->base(QString::fromUtf8(c.dir)));
        // Fatal, because the next line takes the first element, which an empty record does not
        // have.
        ASSERT_EQ(boxes.shown().size(), 1u);
        const ShownBox &box = boxes.shown()[0];
        if (c.current) {
            EXPECT_EQ(box.kind, BoxKind::Information);
            EXPECT_EQ(box.text, CurrentText);
        } else {
            EXPECT_EQ(box.kind, BoxKind::Question);
            EXPECT_EQ(box.caption, QStringLiteral("Achtung"));
            EXPECT_EQ(box.text, OfferText);
            EXPECT_EQ(box.icon, QMessageBox::Warning);
            EXPECT_EQ(box.buttons.size(), 3);
        }
        EXPECT_TRUE(control<QPushButton>(f, "checkUpdateButton").isEnabled());
    }
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(HelpTab, OnlyYesOpensTheHomePage)
{
    struct Case {
        const char *name;
        BoxAnswer answer;
        bool opens;
    };
    const Case cases[] = {
        {"Ja", BoxAnswer::Yes, true},
        {"Nein", BoxAnswer::No, false},
        {"Abbrechen", BoxAnswer::Cancel, false},
        {"Escape", BoxAnswer::Escape, false},
    };
    start();
    const QString base = server->base(QStringLiteral("neuer"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // The "Ja" round leaves an address behind, which would otherwise count against the rounds
        // that must open nothing.
        opened.urls.clear();
        boxes.preset({c.answer});
        check(base);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(opened.urls, c.opens ? QStringList{base} : QStringList{});
    }
}

TEST_F(HelpTab, WhileTheOfferIsOpenTheButtonOpensNoSecondOne)
{
    start();
    form->siteBaseUrl = server->base(QStringLiteral("neuer"));
    boxes.preset({BoxAnswer::No});
    int shown = 0;
    // The handler runs inside the first click, before its box is answered. The counter lets only
    // the first box click again. If that click did open a second offer, the inner box would take
    // the preset No, the outer one would find no answer and fail, and the record would hold two
    // boxes.
    boxes.onShow = [&](const ShownBox &) {
        if (shown++ == 0)
            click(&control<QPushButton>(*form, "checkUpdateButton")); // the offer is open
    };
    click(&control<QPushButton>(*form, "checkUpdateButton"));
    // The handler refers to a local variable of this test, but the box script outlives the test
    // body.
    boxes.onShow = nullptr;
    EXPECT_EQ(boxes.shown().size(), 1u);
    // Once it is closed, the button works again.
    boxes.preset({BoxAnswer::No});
    click(&control<QPushButton>(*form, "checkUpdateButton"));
    // The record was not cleared in between, so two means one box for each of the two separate
    // clicks.
    EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(HelpTab, AFailedQueryShowsTheErrorDialogAndNothingElse)
{
    const int refused = testsupport::closedPort();
    struct Case {
        QString base;
        QString error;
    };
    // The status must decide before the body is read: the 404 and the 301 both carry "V1.00",
    // which would otherwise bring up the message for a current version. The expected text is the
    // status line with a full stop, or the refused host and port.
    const Case cases[] = {
        {server->base(QStringLiteral("fehlt")), QStringLiteral("HTTP/1.1 404 Not Found.")},
        {server->base(QStringLiteral("umgezogen")), QStringLiteral("HTTP/1.1 301 Moved Permanently.")},
        {QStringLiteral("http://127.0.0.1:%1/").arg(refused),
         QStringLiteral("Verbindung zu 127.0.0.1:%1 abgelehnt.").arg(refused)},
    };
    Window &f = start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        boxes.clear();
        boxes.preset({BoxAnswer::Ok});
        check(c.base);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Error);
        EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Fehler"));
        EXPECT_EQ(boxes.shown()[0].text, c.error);
        EXPECT_TRUE(control<QPushButton>(f, "checkUpdateButton").isEnabled());
    }
    EXPECT_TRUE(opened.urls.isEmpty());
    // The redirect is reported, not followed.
    for (const SeenRequest &r : server->requests())
        EXPECT_NE(r.path, QStringLiteral("/ziel/version.txt"));

    // The program goes on: the next check works.
    boxes.clear();
    boxes.preset({BoxAnswer::Ok});
    check(server->base(QStringLiteral("aktuell")));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, CurrentText);
}

TEST_F(HelpTab, TheQueryIsAPostOfIdOne)
{
    start();
    // The server's record grows over the whole suite, so only the difference tells what this click
    // sent: exactly one request.
    const qsizetype before = server->requests().size();
    boxes.preset({BoxAnswer::Ok});
    check(server->base(QStringLiteral("aktuell")));
    const QList<SeenRequest> seen = server->requests();
    ASSERT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.back().method, QStringLiteral("POST"));
    EXPECT_EQ(seen.back().path, QStringLiteral("/aktuell/version.txt"));
    EXPECT_EQ(seen.back().contentType, QStringLiteral("application/x-www-form-urlencoded"));
    EXPECT_EQ(seen.back().body, QByteArray("id=1"));
}

TEST_F(HelpTab, TheButtonIsOffWhileTheQueryWaitsAndTheWindowGoesOn)
{
    Window &f = start();
    int ticks = 0;
    int ticksWithButtonOn = 0;
    int secondStarts = 0;
    QTimer timer;
    // These ticks arrive while check() is still waiting below, which shows that events are
    // processed during the query. A tick counts as wrong when the button is enabled or the query
    // is not reported as running.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (control<QPushButton>(f, "checkUpdateButton").isEnabled() || !f.versionQueryRunning())
            ++ticksWithButtonOn;
        // The third tick comes after about 60 ms, well within the 500 ms of waiting. secondStarts
        // counts only that the attempt was made; that it sent nothing is shown by the request
        // count further down.
        if (ticks == 3) {
            // Started again from within: nothing happens.
            control<QPushButton>(f, "checkUpdateButton").click();
            ++secondStarts;
        }
    });
    const qsizetype before = server->requests().size();
    boxes.preset({BoxAnswer::Ok});
    // Must start before check(), which does not return until the query is over.
    timer.start(20);
    check(server->base(QStringLiteral("langsam")));
    timer.stop();

    EXPECT_GE(ticks, 5); // about 25 in the half second of waiting
    EXPECT_EQ(ticksWithButtonOn, 0);
    EXPECT_EQ(secondStarts, 1);
    EXPECT_EQ(server->requests().size(), before + 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, CurrentText);
    EXPECT_TRUE(control<QPushButton>(f, "checkUpdateButton").isEnabled());
}

// A server that takes the connection and never answers: a close cancels
// the query, and the window goes at once, without a box.
TEST_F(HelpTab, ACloseDuringTheQueryCancelsItAndClosesAtOnce)
{
    testsupport::SilentListener silent;
    Window &f = start();
    // Starts as true so that the test also fails if the timer below never fires.
    bool closedDuringQuery = true;
    QElapsedTimer clock;
    // Fires inside check(), in the middle of the query. close() is expected to return false there,
    // and the window disappears only afterwards, which is why the test then waits for it to become
    // invisible.
    QTimer::singleShot(300, [&] {
        clock.start();
        closedDuringQuery = f.close();
    });
    check(QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()));
    EXPECT_FALSE(closedDuringQuery);
    EXPECT_TRUE(guitest::waitUntil([&] { return !f.isVisible(); }));
    // The clock started just before close(), so this measures the time from the close to the
    // hidden window. Waiting for the query's own time-out of 30 s would go far beyond it.
    EXPECT_LT(clock.elapsed(), 1000) << "the close waited for the query";
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(testsupport::exists(path(QStringLiteral("Velbo.ini"))));
}

// Without an answer the check gives up after its time-out (30 s; shortened
// here) with the error dialog, and the button can be used again.
TEST_F(HelpTab, AQueryWithoutAnswerEndsWithATimeOut)
{
    testsupport::SilentListener silent;
    Window &f = start();
    f.versionQueryTimeout = std::chrono::milliseconds(700);
    // The default is read from a second window that is never shown, since the value in f has just
    // been changed.
    ASSERT_EQ(Window().versionQueryTimeout, std::chrono::milliseconds(30000));
    QElapsedTimer clock;
    clock.start();
    boxes.preset({BoxAnswer::Ok});
    check(QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()));
    // The lower bound shows that the time-out ended the query and not an early error; it leaves 50
    // ms of tolerance below the 700.
    EXPECT_GE(clock.elapsed(), 650);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Zeitüberschreitung bei der Verbindung zu 127.0.0.1."));
    EXPECT_TRUE(control<QPushButton>(f, "checkUpdateButton").isEnabled());
}

TEST_F(HelpTab, LinksOpenTheirPagesWithoutAskingTheServer)
{
    Window &f = start();
    // The look of the two links and the button.
    for (const auto &[label, pixels] :
         {std::pair{&control<ClickLabel>(f, "helpLink"), 18}, std::pair{&control<ClickLabel>(f, "feedbackLink"), 16}}) {
        EXPECT_EQ(label->font().pixelSize(), pixels);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(control<QPushButton>(f, "checkUpdateButton").size(), QSize(217, 22));

    // The build's address, whose server cannot be reached here; then one
    // where nobody listens.
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(testsupport::closedPort());
    // Neither address has a server that answers, so a query sent by a link would end in an error
    // box. The empty box record after the loop rules that out.
    for (const QString &base : {SiteBaseURL, refused}) {
        SCOPED_TRACE(base.toStdString());
        opened.urls.clear();
        f.siteBaseUrl = base;
        click(&control<ClickLabel>(f, "helpLink"));
        click(&control<ClickLabel>(f, "feedbackLink"));
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // comma inside the braces.
        EXPECT_EQ(opened.urls, (QStringList{base + QStringLiteral("inhalt.html"), base + QStringLiteral("feedback.html")}));
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(OpenDocumentTarget, AddressesStayAsTheyAreFilesBecomeFileAddresses)
{
    EXPECT_EQ(documentUrl(QStringLiteral("http://www.velbo-generator.example/")),
              QUrl(QStringLiteral("http://www.velbo-generator.example/")));
    EXPECT_EQ(documentUrl(QStringLiteral("/tmp/quiz.php")), QUrl::fromLocalFile(QStringLiteral("/tmp/quiz.php")));
    // Characters a command line would read are part of the address.
    const QUrl odd = documentUrl(QStringLiteral("http://host.example/a b\";x&y"));
    // Without a question mark in the address, the "&" starts no query, and the blank, the quote
    // and the semicolon stay in the path too. path() returns them decoded.
    EXPECT_EQ(odd.host(), QStringLiteral("host.example"));
    EXPECT_EQ(odd.path(), QStringLiteral("/a b\";x&y"));

    OpenedAddresses opened;
    openDocument(QStringLiteral("http://host.example/seite.html"), QString());
    // The second argument must leave no trace in the opened address, so both calls record the same
    // page.
    openDocument(QStringLiteral("http://host.example/seite.html"), QStringLiteral("--ignoriert"));
    const QString page = QStringLiteral("http://host.example/seite.html");
    EXPECT_EQ(opened.urls, (QStringList{page, page}));
}

// Without the seam: the links reach the desktop's opener.
TEST_F(GuiTest, LinksAndDocumentsReachTheDesktopOpener)
{
    // Based on GuiTest and not on HelpTab, whose recorder would catch the addresses before they
    // reach the desktop. Both schemes are needed: the links use http, the document becomes a file
    // address.
    DesktopHandler desktop({QStringLiteral("http"), QStringLiteral("file")});
    Window &f = start();
    f.siteBaseUrl = QStringLiteral("http://127.0.0.1:1/");
    click(&control<ClickLabel>(f, "helpLink"));
    click(&control<ClickLabel>(f, "feedbackLink"));
    // The file is not created first; only the address handed over is checked.
    openDocument(path(QStringLiteral("quiz.php")), QStringLiteral("--ignoriert"));
    EXPECT_EQ(desktop.urls, (QStringList{QStringLiteral("http://127.0.0.1:1/inhalt.html"),
                                         QStringLiteral("http://127.0.0.1:1/feedback.html"),
                                         QUrl::fromLocalFile(path(QStringLiteral("quiz.php"))).toString()}));
    EXPECT_TRUE(boxes.shown().empty());
}

#include "HelpTabTest.moc"
