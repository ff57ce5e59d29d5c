#pragma once
// The question to the maker's web server whether a newer version exists.
#include <QString>
#include <QUrl>
#include <chrono>

class QEventLoop;

namespace velbo {

struct VersionAnswer {
    bool ok = false;
    QString body;  // the version text the server sent, decoded by its declared charset
    QString error; // when !ok: the status line ("HTTP/1.1 404 Not Found") or the connection error
    bool cancelled = false; // ended by VersionQuery::cancel(): nothing to tell the user
};

// The query gives up after this long: "Zeitüberschreitung bei der Verbindung zu <host>".
inline constexpr std::chrono::milliseconds VersionQueryTimeout{30000};

// POSTs "id=1" to versionUrl and waits in a local event loop for the answer,
// so windows keep painting and reacting meanwhile.
// Redirects are not followed; any status other than 2xx is an error. The
// body is decoded by the charset of the Content-Type; without one it is
// ISO-8859-1 (Latin-1), as HTTP/1.1 clients traditionally assume. A byte
// order mark stays in the text. Without a whole answer within the time-out
// the query ends with "Zeitüberschreitung bei der Verbindung zu <host>".
// The caller keeps the check from being started again meanwhile. A wait that
// ends before the answer (the application quits) is an error, never an answer.
VersionAnswer queryVersion(const QUrl &versionUrl, std::chrono::milliseconds timeout = VersionQueryTimeout);

// A version query that another handler may end early (the window closes).
class VersionQuery {
public:
    VersionAnswer run(const QUrl &versionUrl, std::chrono::milliseconds timeout = VersionQueryTimeout);
    // Ends a running query at once: run() returns an answer marked cancelled.
    void cancel();

private:
    QEventLoop *m_loop = nullptr;
    bool m_cancelled = false;
};

// The error of a query that got no whole answer in time.
QString timeoutMessage(const QUrl &versionUrl);

// The address of the version query: SiteBaseURL + "version.txt".
QUrl versionUrl(const QString &siteBaseUrl);

// True when the server's text is exactly this program's version: same
// characters, same case, nothing trimmed (a trailing line break differs).
bool isCurrentVersion(const QString &body);

// The text of a body in the given charset (the value of the charset
// parameter, empty when the response declares none).
QString decodeBody(const QByteArray &body, const QByteArray &charset);

// The charset parameter of a Content-Type value, without quotes; empty when
// there is none.
QByteArray charsetOf(const QByteArray &contentType);

} // namespace velbo
