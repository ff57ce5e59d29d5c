/*
 * Runs queryVersion against servers on the local machine and compares the VersionAnswer it returns
 * with tables of expected results. The rows of bodyCases and statusCases are used twice:
 * startServer makes a route of each, and the tests walk the same rows to query those paths and
 * check the answers. The fixture's tests share one server, so requests seen by earlier tests are
 * still in its record. Failures to connect are tested outside the fixture, with a closed port and
 * with a SOCKS5 proxy that refuses the name. The last tests check charset parsing, addresses and
 * texts without any query.
 */
#include "support/HttpTestServer.h"
#include "support/TestFiles.h"
#include "tools/ProgramInfo.h"
#include "update/UpdateTexts.h"
#include "update/VersionCheck.h"
#include "update/WebLinks.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace velbo;

namespace {

using Route = testsupport::HttpRoute;
using SeenRequest = testsupport::HttpRequestSeen;
using VersionServer = testsupport::HttpTestServer;

const QPair<QString, QString> plainText{"Content-Type", "text/plain"};

// Answers that reach the program as a body.
struct BodyCase {
    // Serves as route and as request address, so it must be unique among all rows of both tables.
    const char *path;
    int status;
    QList<QPair<QString, QString>> headers;
    // The raw bytes as sent, in the charset the headers declare; expected holds the same text
    // decoded. For example, E2 82 AC sent as utf-8 has to arrive as one euro sign.
    QByteArray sent;
    QString expected;
    // What isCurrentVersion must say of the decoded text. Only the exact V1.00 counts: a line
    // break, a leading space or a small v makes it a different version.
    bool current;
};

const QList<BodyCase> &bodyCases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the server setup and the tests.
    static const QList<BodyCase> cases{
        {"/aktuell", 200, {plainText}, "V1.00", QStringLiteral("V1.00"), true},
        {"/zeilenumbruch-crlf", 200, {plainText}, "V1.00\r\n", QStringLiteral("V1.00\r\n"), false},
        {"/zeilenumbruch-lf", 200, {plainText}, "V1.00\n", QStringLiteral("V1.00\n"), false},
        {"/leerzeichen-vorn", 200, {plainText}, " V1.00", QStringLiteral(" V1.00"), false},
        {"/kleinbuchstaben", 200, {plainText}, "v1.00", QStringLiteral("v1.00"), false},
        {"/neuer", 200, {plainText}, "V1.01", QStringLiteral("V1.01"), false},
        {"/leer", 200, {plainText}, "", QString(), false},
        {"/no-content", 204, {}, "", QString(), false},
        {"/created", 201, {plainText}, "V1.00", QStringLiteral("V1.00"), true},
        {"/latin1",
         200,
         {{"Content-Type", "text/plain; charset=ISO-8859-1"}},
         "V1.00 \xE9",
         QStringLiteral("V1.00 é"),
         false},
        {"/utf8",
         200,
         {{"Content-Type", "text/plain; charset=UTF-8"}},
         "V1.00 \xC3\xA9",
         QStringLiteral("V1.00 é"),
         false},
        {"/utf8-in-anfuehrungszeichen",
         200,
         {{"Content-Type", "text/html; Charset=\"utf-8\""}},
         "\xE2\x82\xAC",
         QStringLiteral("€"),
         false},
        // A byte order mark is text the server sent: the version differs.
        {"/utf8-bom",
         200,
         {{"Content-Type", "text/plain; charset=utf-8"}},
         "\xEF\xBB\xBFV1.00",
         QStringLiteral("\uFEFFV1.00"),
         false},
        {"/windows-1252",
         200,
         {{"Content-Type", "text/plain; charset=windows-1252"}},
         "\x80",
         QStringLiteral("€"),
         false},
        // Without a declared charset the body is Latin-1.
        {"/ohne-charset", 200, {plainText}, "V1.00 \xE9", QStringLiteral("V1.00 é"), false},
        {"/ohne-content-type", 200, {}, "\xE9\x80", QStringLiteral("é\u0080"), false},
        {"/unbekannter-charset",
         200,
         {{"Content-Type", "text/plain; charset=x-nirgends"}},
         "\xE9",
         QStringLiteral("é"),
         false},
    };
    return cases;
}

// Answers with a status other than 2xx.
struct StatusCase {
    const char *path;
    int status;
    // When empty, the standard phrase for the status is expected, such as Not Found for 404. The
    // row with its own phrase shows that the error text repeats what the server sent.
    QString reason;
    QList<QPair<QString, QString>> headers;
    QString expectedError;
};

const QList<StatusCase> &statusCases()
{
    static const QList<StatusCase> cases{
        {"/fehlt", 404, {}, {plainText}, QStringLiteral("HTTP/1.1 404 Not Found")},
        {"/kaputt", 500, {}, {plainText}, QStringLiteral("HTTP/1.1 500 Internal Server Error")},
        {"/wartung", 503, QStringLiteral("Wartung"), {plainText}, QStringLiteral("HTTP/1.1 503 Wartung")},
        {"/umgezogen",
         301,
         {},
         {plainText, {"Location", "/weiterleitungsziel"}},
         QStringLiteral("HTTP/1.1 301 Moved Permanently")},
        {"/voruebergehend",
         302,
         {},
         {plainText, {"Location", "/weiterleitungsziel"}},
         QStringLiteral("HTTP/1.1 302 Found")},
    };
    return cases;
}

// Must stay equal to the Location value written out in the two redirect rows. The path has a route
// that answers 200 with V1.00, so a redirect that was followed would show up as a successful
// answer.
const char *const RedirectTarget = "/weiterleitungsziel";
const char *const SlowPath = "/langsam";

class VersionQuery : public ::testing::Test {
protected:
    // One server for the whole suite, started by the first test, so that a
    // server that does not start fails that test (never skips it).
    void SetUp() override
    {
        // SetUp runs before each test, but only the first one finds no server.
        if (!server)
            server = startServer();
        // A fatal failure in SetUp keeps the test body from running. The server object stays set,
        // so the later tests do not try another start but fail here as well.
        ASSERT_TRUE(server->running());
    }

    static VersionServer *startServer()
    {
        QList<Route> routes;
        for (const BodyCase &c : bodyCases())
            routes.append({c.path, c.status, {}, c.headers, c.sent, 0});
        for (const StatusCase &c : statusCases())
            // The body of an error answer looks like a current version on purpose.
            routes.append({c.path, c.status, c.reason, c.headers, "V1.00", 0});
        routes.append({RedirectTarget, 200, {}, {plainText}, "V1.00", 0});
        routes.append({SlowPath, 200, {}, {plainText}, "V1.00", 400});
        // Ownership passes to the static member, and TearDownTestSuite deletes the server.
        return new VersionServer(routes);
    }

    static void TearDownTestSuite()
    {
        delete server;
        // Back to null, so that a repeated run of the suite in the same process starts a new
        // server instead of using the deleted one.
        server = nullptr;
    }

    // Queries with a watchdog: a test that hangs fails instead of waiting forever.
    static VersionAnswer query(const QUrl &url)
    {
        bool hung = false;
        // Declared after hung, so it is destroyed first and its handler cannot touch a variable
        // that is gone. It can fire only because queryVersion lets events run while it waits.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            hung = true;
            // Stopping the server is what ends the stuck query; setting hung alone would leave
            // queryVersion waiting.
            server->kill();
        });
        watchdog.start(30000);
        VersionAnswer answer = queryVersion(url);
        EXPECT_FALSE(hung) << "the query did not end in time: " << url.toString().toStdString();
        return answer;
    }

    static VersionServer *server;
};

VersionServer *VersionQuery::server = nullptr;

TEST_F(VersionQuery, BodyIsDecodedByDeclaredCharsetAndComparedExactly)
{
    for (const BodyCase &c : bodyCases()) {
        SCOPED_TRACE(c.path);
        const VersionAnswer answer = query(server->url(c.path));
        // A failed query ends the whole loop, because the body of a failed answer says nothing
        // about decoding. The trace above names the row.
        ASSERT_TRUE(answer.ok) << answer.error.toStdString();
        EXPECT_TRUE(answer.error.isEmpty());
        EXPECT_EQ(answer.body, c.expected);
        EXPECT_EQ(isCurrentVersion(answer.body), c.current);
    }
}

TEST_F(VersionQuery, RequestIsPostOfIdOneAsFormData)
{
    const QString path = QStringLiteral("/aktuell");
    // The body test queries the same path on the same server, so only the requests after this
    // count belong to this test, whatever the order of the tests.
    const qsizetype before = server->requestsFor(path).size();
    ASSERT_TRUE(query(server->url(path)).ok);
    ASSERT_TRUE(query(server->url(path)).ok);

    const QList<SeenRequest> seen = server->requestsFor(path);
    // Two equal queries must both reach the server, so an answer taken from a cache would fail
    // here.
    ASSERT_EQ(seen.size(), before + 2);
    for (qsizetype i = before; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].method, QStringLiteral("POST"));
        EXPECT_EQ(seen[i].contentType, QStringLiteral("application/x-www-form-urlencoded"));
        EXPECT_EQ(seen[i].body, QByteArray("id=1"));
    }
}

TEST_F(VersionQuery, StatusOtherThan2xxIsAnErrorWithTheStatusLine)
{
    for (const StatusCase &c : statusCases()) {
        SCOPED_TRACE(c.path);
        const VersionAnswer answer = query(server->url(c.path));
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.error, c.expectedError);
        // The server did send V1.00 with the error status. If that text came through, a caller
        // looking only at the body would take the program for current.
        EXPECT_TRUE(answer.body.isEmpty());
    }
    // Redirects are reported, never followed.
    EXPECT_TRUE(server->requestsFor(RedirectTarget).isEmpty());
}

TEST_F(VersionQuery, EventsGoOnWhileWaiting)
{
    int ticks = 0;
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, [&] { ++ticks; });
    painter.start(10);
    const VersionAnswer answer = query(server->url(SlowPath));
    painter.stop();
    ASSERT_TRUE(answer.ok) << answer.error.toStdString();
    EXPECT_EQ(answer.body, QStringLiteral("V1.00"));
    // The timer is served by the event loop of this thread, so six ticks at 10 ms mean that events
    // ran for about 60 ms during the query. A query that blocked the thread would leave the count
    // near 0.
    EXPECT_GT(ticks, 5);
}

TEST(VersionQueryUnreachable, RefusedConnectionGivesConnectionError)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        // With no port given, the system picks a free one, which is then known to have had no
        // other listener.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    } // closed again: nobody listens there now

    const VersionAnswer answer =
        queryVersion(QUrl(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(port)));
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.body.isEmpty());
    EXPECT_EQ(answer.error, QStringLiteral("Verbindung zu 127.0.0.1:%1 abgelehnt").arg(port));
}

namespace {

// Stands in for name resolution, so that the test stays on loopback: a SOCKS5
// proxy on 127.0.0.1, set as the application's proxy, to which the network
// layer hands the host name; it answers every request with "host
// unreachable", as the network layer reports a name nobody knows.
class UnknownHostProxy {
public:
    UnknownHostProxy()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several waiting connections, so all pending
            // ones are taken.
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                // The handler holds the buffer and the flag by shared pointer, so each connection
                // has its own pair, which lives as long as the handler does.
                auto received = std::make_shared<QByteArray>();
                auto greeted = std::make_shared<bool>(false);
                // TCP may deliver a message in pieces or two messages together. Bytes are
                // therefore collected, and the handler returns until a whole message is there.
                QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, received, greeted] {
                    *received += client->readAll();
                    if (!*greeted) {
                        // Version 5, n methods, the methods: "no authentication".
                        if (received->size() < 2 || received->size() < 2 + quint8(received->at(1)))
                            return;
                        // Only the greeting is removed, for example 05 01 00 with 2 + 1 = 3 bytes.
                        // A request that arrived along with it stays in the buffer and is handled
                        // in the same call.
                        received->remove(0, 2 + quint8(received->at(1)));
                        client->write(QByteArray("\x05\x00", 2));
                        *greeted = true;
                    }
                    // CONNECT to a domain name: 05 01 00 03, length, name, port.
                    if (received->size() < 5 || received->size() < 7 + quint8(received->at(4)))
                        return;
                    // Type 3 is a domain name, with its length in byte 4. For
                    // nicht-vorhanden.example that is 23, so the request is complete at 7 + 23 =
                    // 30 bytes and the name fills bytes 5 to 27.
                    if (received->at(3) == 3)
                        hosts << QString::fromLatin1(received->mid(5, quint8(received->at(4))));
                    // Reply code 4, then an IPv4 address and a port, both zero: 4 + 4 + 2 = 10
                    // bytes. The length is given because the literal contains zero bytes and would
                    // otherwise end at the first one.
                    client->write(QByteArray("\x05\x04\x00\x01\x00\x00\x00\x00\x00\x00", 10));
                    // Closes only after the pending reply has been written, so the client still
                    // receives it.
                    client->disconnectFromHost();
                });
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
        // Comes after listen, because the port is not known before. The setting holds for the
        // whole application, not just for this object.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), m_server.serverPort()));
    }
    // Without this reset, later queries in the process would still go to the port of a proxy that
    // no longer exists.
    ~UnknownHostProxy() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }
    // The connection handlers keep a pointer to this object, so a copy would not receive the names
    // they record.
    UnknownHostProxy(const UnknownHostProxy &) = delete;
    UnknownHostProxy &operator=(const UnknownHostProxy &) = delete;

    QStringList hosts; // the names asked for

private:
    QTcpServer m_server;
};

} // namespace

TEST(VersionQueryUnreachable, UnknownHostGivesConnectionError)
{
    UnknownHostProxy proxy;
    const VersionAnswer answer = queryVersion(QUrl(QStringLiteral("http://nicht-vorhanden.example/version.txt")));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, QStringLiteral("Server nicht-vorhanden.example nicht gefunden"));
    // Exactly one entry shows that the query went through the proxy, which was given the name
    // unresolved and was asked once.
    EXPECT_EQ(proxy.hosts, QStringList{QStringLiteral("nicht-vorhanden.example")});
}

TEST(VersionCharset, CharsetParameterOfContentType)
{
    // The parameter name matches in any case but only as a whole, so xcharset does not count.
    // Spaces and quotes around the value go, and its own spelling stays. A missing and an empty
    // charset both give an empty result.
    const struct {
        QByteArray contentType;
        QByteArray charset;
    } cases[] = {
        {"text/plain", ""},
        {"", ""},
        {"text/plain;charset=UTF-8", "UTF-8"},
        {"text/plain; format=flowed; CHARSET = \"iso-8859-1\" ", "iso-8859-1"},
        {"text/plain; charset=", ""},
        {"text/plain; xcharset=utf-8", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contentType.toStdString());
        EXPECT_EQ(charsetOf(c.contentType), c.charset);
    }
}

TEST(VersionCheckTexts, AddressesAndTexts)
{
    const QString base = QStringLiteral("http://hersteller.test/velbo/");
    EXPECT_EQ(versionUrl(base), QUrl(QStringLiteral("http://hersteller.test/velbo/version.txt")));
    EXPECT_EQ(helpPageAddress(base), QStringLiteral("http://hersteller.test/velbo/inhalt.html"));
    EXPECT_EQ(feedbackPageAddress(base), QStringLiteral("http://hersteller.test/velbo/feedback.html"));
    EXPECT_EQ(homePageAddress(base), base);
    EXPECT_EQ(helpPageAddress(), SiteBaseURL + QStringLiteral("inhalt.html"));
    // The page name is appended directly to the base, so a base without the final slash would give
    // an address like velboinhalt.html.
    EXPECT_TRUE(SiteBaseURL.startsWith(QStringLiteral("http://")) && SiteBaseURL.endsWith(u'/'));

    EXPECT_EQ(UpdateOfferTitle, QStringLiteral("Achtung"));
    EXPECT_EQ(UpdateOfferText,
              QStringLiteral("Es gibt eine neuere Version, m\u00f6chten Sie diese installieren?"));
    EXPECT_EQ(CurrentVersionText, QStringLiteral("Sie haben die aktuelle Version der Software!"));
}

} // namespace
