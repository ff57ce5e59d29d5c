/*
 * Asks a server for the text of its version file and returns it decoded, or a German error
 * message. run() posts a small form and waits in a nested event loop until the reply finishes, the
 * time runs out or cancel() ends the loop through m_loop. A finished reply is judged by its HTTP
 * status first and then by its network error; the body is decoded by the charset in its
 * Content-Type. Comparing the text with the program's version is a separate step for the caller.
 */
#include "update/VersionCheck.h"

#include "update/NetworkErrorText.h"

#include "tools/Ansi1252.h"
#include "tools/ProgramInfo.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

namespace velbo {

namespace {

const QByteArray FormContentType = QByteArrayLiteral("application/x-www-form-urlencoded");
const QByteArray FormBody = QByteArrayLiteral("id=1");

// Charset names read as Latin-1; US-ASCII is a subset of it.
bool isLatin1Name(const QByteArray &name)
{
    static const QByteArray names[] = {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1",
                                       "latin-1",    "l1",        "us-ascii",   "ascii",
                                       "iso-ir-100", "cp819",     "ibm819"};
    for (const QByteArray &n : names)
        if (name == n)
            return true;
    return false;
}

bool isWindows1252Name(const QByteArray &name)
{
    // Kept apart from Latin-1 because bytes 0x80 to 0x9F differ: 0x80 is the euro sign here and a
    // control character there.
    return name == "windows-1252" || name == "cp1252" || name == "x-cp1252";
}

// "HTTP/1.1 404 Not Found"; the version is not reported by the network
// layer, so it is always given as HTTP/1.1.
QString statusLine(int status, const QByteArray &reason)
{
    QString line = QStringLiteral("HTTP/1.1 %1").arg(status);
    const QString phrase = QString::fromLatin1(reason).trimmed();
    if (!phrase.isEmpty())
        line += QLatin1Char(' ') + phrase;
    return line;
}

QString connectionError(const QNetworkReply &reply, const QUrl &url)
{
    const int defaultPort = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                                ? 443
                                : 80;
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Verbindung zu %1:%2 abgelehnt").arg(url.host()).arg(url.port(defaultPort));
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Server %1 nicht gefunden").arg(url.host());
    default:
        return networkErrorText(reply.error());
    }
}

} // namespace

QUrl versionUrl(const QString &siteBaseUrl)
{
    // Joined as plain text, so the base must end with a slash: "app/" gives "app/version.txt", but
    // "app" would give "appversion.txt".
    return QUrl(siteBaseUrl + QStringLiteral("version.txt"));
}

bool isCurrentVersion(const QString &body)
{
    // An exact match: a line break or byte order mark in the body already makes it another
    // version.
    return body == ProgramVersion;
}

QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type. From text/plain; charset="UTF-8" the result is UTF-8, without
    // quotes and in its own case; the first charset parameter wins.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).trimmed();
        return value;
    }
    return {};
}

QString decodeBody(const QByteArray &body, const QByteArray &charset)
{
    const QByteArray name = charset.trimmed().toLower();
    // No charset, or one we cannot read: Latin-1, which keeps every byte.
    if (name.isEmpty() || isLatin1Name(name))
        return QString::fromLatin1(body);
    if (isWindows1252Name(name))
        return fromAnsi(body);
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForName(name.constData());
    // System would mean the encoding of the user's machine, which says nothing about what the
    // server sent.
    if (!encoding || *encoding == QStringConverter::System)
        return QString::fromLatin1(body);
    // A byte order mark is part of the text the server sent.
    QStringDecoder decoder(*encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(body);
}

QString timeoutMessage(const QUrl &versionUrl)
{
    return QStringLiteral("Zeitüberschreitung bei der Verbindung zu %1").arg(versionUrl.host());
}

VersionAnswer queryVersion(const QUrl &url, std::chrono::milliseconds timeout)
{
    VersionQuery query;
    return query.run(url, timeout);
}

void VersionQuery::cancel()
{
    // Outside the wait there is no loop to end, and run() clears this flag when it starts.
    m_cancelled = true;
    if (m_loop)
        m_loop->quit();
}

VersionAnswer VersionQuery::run(const QUrl &url, std::chrono::milliseconds timeout)
{
    m_cancelled = false;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, FormContentType);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply *reply = manager.post(request, FormBody);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer clock;
    clock.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&clock, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // A reply that has already finished does not emit finished again, so waiting for it would last
    // until the timeout.
    if (!reply->isFinished()) {
        clock.start(timeout);
        m_loop = &loop;
        loop.exec(); // the window stays usable; the caller disables its button
        // The loop lives on this stack, so cancel() must not reach it after the wait.
        m_loop = nullptr;
    }

    VersionAnswer answer;
    if (!reply->isFinished()) {
        reply->abort();
        answer.cancelled = m_cancelled;
        // Cancelling wins when both happened. A loop ended by something else, such as the
        // application quitting, gives the same text with cancelled left false.
        answer.error = timedOut && !m_cancelled ? timeoutMessage(url) : QStringLiteral("Die Abfrage wurde abgebrochen");
        delete reply;
        return answer;
    }
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    // Tested before error(), since Qt sets an error for 4xx and 5xx too: 404 becomes "HTTP/1.1 404
    // Not Found". Redirects are not followed, so a 302 ends here as well. Status 0 means that no
    // HTTP status came.
    if (status != 0 && (status < 200 || status > 299)) {
        answer.error = statusLine(
            status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    } else if (reply->error() != QNetworkReply::NoError) {
        answer.error = connectionError(*reply, url);
    } else {
        answer.ok = true;
        answer.body = decodeBody(reply->readAll(), charsetOf(reply->rawHeader("Content-Type")));
    }
    delete reply;
    return answer;
}

} // namespace velbo
