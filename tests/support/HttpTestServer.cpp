/*
 * Runs a Python HTTP server as a child process that answers from a table of routes. The
 * constructor does all the setting up: it writes the table to a file, starts the script and reads
 * the port from its first output line. Requests come back through a log file, which is parsed
 * again on each call, so a later call also sees newer requests.
 */
#include "support/HttpTestServer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace testsupport {

HttpTestServer::HttpTestServer(const QList<HttpRoute> &routes)
{
    // Keyed by path, so of two routes with the same path the later one wins.
    QJsonObject table;
    for (const HttpRoute &r : routes) {
        QJsonArray headers;
        for (const auto &h : r.headers)
            headers.append(QJsonArray{h.first, h.second});
        // The body travels as hexadecimal digits because a JSON string cannot hold arbitrary
        // bytes: the bytes FF 00 become "ff00".
        QJsonObject answer{{"status", r.status},
                           {"headers", headers},
                           {"body_hex", QString::fromLatin1(r.body.toHex())},
                           {"delay_ms", r.delayMs}};
        if (!r.reason.isEmpty())
            answer.insert("reason", r.reason);
        table.insert(r.path, answer);
    }
    writeBytes(m_dir.file("routes.json"), QJsonDocument(table).toJson());
    m_log = m_dir.file("requests.jsonl");

    m_process.setWorkingDirectory(m_dir.path()); // not the test's, which may go first
    m_process.start(systemPython(), {QStringLiteral(VELBO_SOURCE_DIR "/tests/support/http_server.py"),
                                     m_dir.file("routes.json"), m_log});
    if (!m_process.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start the HTTP server";
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (!m_process.canReadLine() && clock.elapsed() < 15000)
        m_process.waitForReadyRead(500);
    const QByteArray line = m_process.readLine().trimmed();
    // After a timeout the line is empty and fails this test as well; m_port then stays 0 and
    // running() is false. "PORT 8080" yields 8080.
    if (!line.startsWith("PORT ")) {
        ADD_FAILURE() << "HTTP server did not start: " << m_process.readAllStandardError().toStdString();
        return;
    }
    m_port = line.mid(5).toInt();
}

HttpTestServer::~HttpTestServer()
{
    m_process.closeWriteChannel(); // the server ends when its input closes
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QUrl HttpTestServer::url(const QString &path) const
{
    // The path must begin with "/". It is inserted last, so a sequence such as "%20" in it is not
    // taken for a place marker.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QList<HttpRequestSeen> HttpTestServer::requests() const
{
    QList<HttpRequestSeen> seen;
    if (!exists(m_log))
        return seen;
    // The newline that ends the log leaves an empty last piece, which is skipped.
    for (const QByteArray &line : readBytes(m_log).split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        seen.append({o.value("method").toString(), o.value("path").toString(), o.value("content_type").toString(),
                     QByteArray::fromHex(o.value("body_hex").toString().toLatin1())});
    }
    return seen;
}

QList<HttpRequestSeen> HttpTestServer::requestsFor(const QString &path) const
{
    QList<HttpRequestSeen> seen;
    for (const HttpRequestSeen &r : requests())
        if (r.path == path)
            seen.append(r);
    return seen;
}

} // namespace testsupport
