/*
 * Wraps libcurl for the uploads: owners that free handles and lists, socket callbacks that let a
 * cancel reach an open connection, and a loop that drives one transfer. The callbacks register
 * each opened socket with FtpCancel and take it out before it is closed. runMulti meanwhile checks
 * the same FtpCancel for a cancel and for progress. The remaining functions check host names and
 * texts and word connection errors.
 */
#include "publish/CurlSupport.h"

#include "publish/CloseAfterPeer.h"
#include "publish/FtpCancel.h"

#include <sys/socket.h>
#include <unistd.h>

namespace velbo {

void initCurlOnce()
{
    // A static local is initialised once even when several threads arrive together; later calls do
    // nothing.
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)init;
}

CurlEasy::CurlEasy()
{
    initCurlOnce();
    h = curl_easy_init();
}

CurlEasy::~CurlEasy()
{
    if (h)
        curl_easy_cleanup(h);
}

CurlList::CurlList(const QList<QByteArray> &lines)
{
    // libcurl copies each string, so the lines need not outlive the constructor.
    for (const QByteArray &l : lines)
        list = curl_slist_append(list, l.constData());
}

CurlList::~CurlList()
{
    curl_slist_free_all(list);
}

MultiHandle::~MultiHandle()
{
    if (m)
        curl_multi_cleanup(m);
}

// added remembers whether the handle really joined, so that the destructor takes out only what was
// put in. Declare this object after both handles: it is then destroyed first, and the easy handle
// leaves the multi handle before either is cleaned up.
AddedHandle::AddedHandle(CURLM *multi, CURL *easy)
    : m(multi), h(easy), added(multi && curl_multi_add_handle(multi, easy) == CURLM_OK)
{
}

AddedHandle::~AddedHandle()
{
    if (added)
        curl_multi_remove_handle(m, h);
}

namespace {

curl_socket_t onOpenSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    auto *cancel = static_cast<FtpCancel *>(user);
    // SOCK_CLOEXEC keeps programs started meanwhile from inheriting the socket and holding the
    // connection open.
    const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd != CURL_SOCKET_BAD)
        cancel->watch(fd);
    return fd;
}

int onCloseSocket(void *user, curl_socket_t fd)
{
    // Unwatched before closing: once closed, the number may be given to another file or socket,
    // which a cancel would then hit.
    static_cast<FtpCancel *>(user)->unwatch(fd);
    return ::close(fd);
}

// The socket stays watched while the server is awaited, so that a cancel
// ends the wait.
int onCloseSocketAfterPeer(void *user, curl_socket_t fd)
{
    const auto *how = static_cast<const PeerClose *>(user);
    awaitPeerClose(fd, how->limit);
    how->cancel->unwatch(fd);
    return ::close(fd);
}

} // namespace

void watchSockets(CURL *easy, FtpCancel *cancel)
{
    // libcurl keeps the bare pointer, so cancel must outlive every connection opened through this
    // handle.
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, cancel);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, cancel);
}

void watchSocketsClosingAfterPeer(CURL *easy, PeerClose *close)
{
    // The order matters: watchSockets sets its own close callback, which the two lines below
    // replace, while opening stays as it is.
    watchSockets(easy, close->cancel);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocketAfterPeer);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, close);
}

CURLcode runMulti(CURLM *multi, FtpCancel &cancel, StepClock &clock, std::chrono::steady_clock::duration timeout)
{
    using Clock = std::chrono::steady_clock;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            return CURLE_FAILED_INIT;
        // Nothing runs any more, so the transfer's own result is fetched. Without a finished
        // message, as when no handle was added, it counts as a failure.
        if (running == 0) {
            int left = 0;
            const CURLMsg *done = curl_multi_info_read(multi, &left);
            return done && done->msg == CURLMSG_DONE ? done->data.result : CURLE_FAILED_INIT;
        }
        if (cancel.cancelled())
            return CURLE_ABORTED_BY_CALLBACK;
        // Each change of the mark restarts the clock, so timeout limits standstill and not the
        // whole transfer: with 30 seconds allowed, a mark that moves every 20 seconds keeps it
        // going.
        const long long unsent = cancel.progressMark();
        if (unsent != clock.unsent) {
            clock.unsent = unsent;
            clock.started = Clock::now();
        }
        if (Clock::now() - clock.started >= timeout) {
            clock.timedOut = true;
            return CURLE_OPERATION_TIMEDOUT;
        }
        // Waits for socket activity, but at most 100 ms, which bounds how late a cancel or a
        // timeout is noticed.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
}

// A line break would split a protocol line in two, and a NUL would end a C string early.
bool hasLineBreakOrNul(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return true;
    }
    return false;
}

std::optional<QByteArray> hostForUrl(const QString &host)
{
    if (host.isEmpty())
        return std::nullopt;
    // A colon is accepted only as part of an IPv6 address, with or without brackets: "::1" and
    // "[::1]" both give "[::1]", while "ftp.example.org:21" is refused at its "t".
    if (host.contains(QLatin1Char(':'))) {
        QString inner = host;
        if (inner.startsWith(QLatin1Char('[')) && inner.endsWith(QLatin1Char(']')))
            inner = inner.mid(1, inner.size() - 2);
        if (inner.isEmpty())
            return std::nullopt;
        for (const QChar c : inner) {
            const char16_t u = c.unicode();
            const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
            if (!hex && u != ':' && u != '.')
                return std::nullopt;
        }
        return '[' + inner.toLatin1() + ']';
    }
    // Characters with a meaning in URLs, such as "/", "@" or "%", are refused, so the host cannot
    // spill into other parts of the address.
    for (const QChar c : host) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('_'))
            return std::nullopt;
    }
    return host.toUtf8(); // names beyond ASCII are converted by libcurl (IDN)
}

// Covers just the two errors that arise before a connection stands; for any other code the caller
// gets nothing and must judge it itself.
std::optional<StepOutcome> unreachedOutcome(CURLcode rc, const QString &host, int port)
{
    if (rc == CURLE_COULDNT_RESOLVE_HOST)
        return StepOutcome{StepFault::NoConnection, NoConnectionText,
                           QStringLiteral("Der Server „%1“ ist nicht bekannt.").arg(host)};
    if (rc == CURLE_COULDNT_CONNECT)
        return StepOutcome{StepFault::NoConnection, NoConnectionText,
                           QStringLiteral("Der Server „%1“ nimmt auf Port %2 keine Verbindung an.").arg(host).arg(port)};
    return std::nullopt;
}

QString secondsText(int seconds)
{
    return seconds == 1 ? QStringLiteral("1 Sekunde") : QStringLiteral("%1 Sekunden").arg(seconds);
}

} // namespace velbo
