#pragma once
// A real HTTP server (Python's http.server) on 127.0.0.1 that answers each
// path as the test says and logs every request it sees; see http_server.py
// beside this file.
#include "support/TestFiles.h"

#include <QList>
#include <QPair>
#include <QProcess>
#include <QUrl>

namespace testsupport {

struct HttpRoute {
    QString path;
    int status = 200;
    QString reason; // empty: the server's standard phrase
    QList<QPair<QString, QString>> headers;
    QByteArray body;
    int delayMs = 0;
};

struct HttpRequestSeen {
    QString method;
    QString path;
    QString contentType;
    QByteArray body;
};

class HttpTestServer {
public:
    // Starts the server and waits until it listens; a test failure when not.
    explicit HttpTestServer(const QList<HttpRoute> &routes);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer &) = delete;
    HttpTestServer &operator=(const HttpTestServer &) = delete;

    bool running() const { return m_port != 0; }
    int port() const { return m_port; }
    QUrl url(const QString &path) const;
    // A base address on this server, ending in "/".
    QString base(const QString &dir) const { return url(QLatin1Char('/') + dir + QLatin1Char('/')).toString(); }
    // Last resort when a query hangs: without its server the query ends.
    void kill() { m_process.kill(); }

    QList<HttpRequestSeen> requests() const;
    QList<HttpRequestSeen> requestsFor(const QString &path) const;

private:
    TempDir m_dir;
    QString m_log;
    QProcess m_process;
    int m_port = 0;
};

} // namespace testsupport
