#include "publish/FtpUpload.h"

#include "publish/SftpUpload.h"
#include "publish/TlsCertificateCheck.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <chrono>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace velbo {
namespace {


// How far a session got. The outcome of a failed upload is told by the
// stage it reached, not by libcurl's error code: a time-out while waiting
// for the greeting and one during the transfer are the same error code but
// mean different things to the user.
enum class Stage {
    None,        // no connection, or no greeting 220
    Greeted,     // the server said 220
    LoggedIn,    // USER or PASS answered with 230
    InDirectory, // CWD answered with 2xx
};

struct Session {
    Stage reached = Stage::None;
    // The session is ended on purpose as soon as this stage is reached
    // (None: run the whole upload). Used when the next command must not be
    // sent (empty user name, password or directory, no local file), so that
    // an unreachable server is still reported first.
    Stage stopAt = Stage::None;
    bool stopped = false;
    QByteArray lastCommand; // verb of the last command sent ("USER", "CWD", ...)
    QByteArray partialLine; // a reply line not yet complete
    QFile *file = nullptr;
    FtpCancel *cancel = nullptr;
    const FtpOptions *options = nullptr;
    QString fileName;
    QString serverDir;
    // The current step began here: the start (connection and greeting), a
    // command sent, the latest progress of the transfer.
    std::chrono::steady_clock::time_point stepStarted;
    curl_off_t uploaded = -1;

    void step(const QString &text) const
    {
        if (options->onStep)
            options->onStep(text);
    }
};

void replyLine(Session &s, const QByteArray &line)
{
    // Only the last line of a reply counts: three digits and a blank.
    if (line.size() < 4 || line[3] != ' ')
        return;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return;
        code = code * 10 + (line[i] - '0');
    }
    // libcurl decides the login itself: after a 230 to USER it sends no
    // PASS, and it takes a 332 to PASS as a request for an account (ACCT),
    // which it refuses without one. So a 230 to either command counts as
    // logged in, and a 332 to PASS as a failed login.
    const QByteArray &cmd = s.lastCommand;
    if (cmd.isEmpty() && code == 220 && s.reached == Stage::None)
        s.reached = Stage::Greeted;
    else if ((cmd == "USER" || cmd == "PASS") && code == 230 && s.reached == Stage::Greeted)
        s.reached = Stage::LoggedIn;
    else if (cmd == "CWD" && code / 100 == 2 && s.reached == Stage::LoggedIn)
        s.reached = Stage::InDirectory;
}

// Receives the server's replies; returning anything other than the size ends
// the session.
size_t onReply(char *data, size_t size, size_t count, void *user)
{
    auto &s = *static_cast<Session *>(user);
    const size_t total = size * count;
    s.partialLine.append(data, static_cast<qsizetype>(total));
    qsizetype eol;
    while ((eol = s.partialLine.indexOf('\n')) >= 0) {
        QByteArray line = s.partialLine.left(eol);
        s.partialLine.remove(0, eol + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        replyLine(s, line);
    }
    if (s.stopAt != Stage::None && s.reached == s.stopAt) {
        s.stopped = true;
        return 0;
    }
    return total;
}

// Sees the commands sent on the control connection. Only the verb is kept;
// the rest (the password among it) is never stored.
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_OUT)
        return 0;
    auto &s = *static_cast<Session *>(user);
    size_t n = 0;
    while (n < size && data[n] != ' ' && data[n] != '\r' && data[n] != '\n')
        ++n;
    s.lastCommand = QByteArray(data, static_cast<qsizetype>(n)).toUpper();
    s.stepStarted = std::chrono::steady_clock::now();
    if (s.lastCommand == "USER")
        s.step(loggingInStep());
    else if (s.lastCommand == "CWD")
        s.step(changingDirectoryStep(s.serverDir));
    else if (s.lastCommand == "STOR")
        s.step(transferringStep(s.fileName));
    return 0;
}

// Each progress of the transfer starts its time-out anew; a cancelled upload
// ends here at once.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploadedNow)
{
    auto &s = *static_cast<Session *>(user);
    if (uploadedNow != s.uploaded) {
        s.uploaded = uploadedNow;
        s.stepStarted = std::chrono::steady_clock::now();
    }
    return s.cancel->cancelled() ? 1 : 0;
}

// The sockets of the session are known to the canceller, so that it can
// end even a wait inside libcurl.
curl_socket_t onOpenSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    auto &s = *static_cast<Session *>(user);
    const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd != CURL_SOCKET_BAD)
        s.cancel->watch(fd);
    return fd;
}

int onCloseSocket(void *user, curl_socket_t fd)
{
    auto &s = *static_cast<Session *>(user);
    s.cancel->unwatch(fd);
    return ::close(fd);
}

size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto &s = *static_cast<Session *>(user);
    const qint64 n = s.file->read(buffer, static_cast<qint64>(size * count));
    if (n < 0)
        return CURL_READFUNC_ABORT;
    return static_cast<size_t>(n);
}

// The host as the address needs it; nothing when the text cannot name a host
// at all (blanks, slashes, an "@" ...), which is reported like a host that
// cannot be found. An IPv6 address is put in brackets.
std::optional<QByteArray> hostForUrl(const QString &host)
{
    if (host.isEmpty())
        return std::nullopt;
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
    for (const QChar c : host) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('_'))
            return std::nullopt;
    }
    return host.toUtf8(); // names beyond ASCII are converted by libcurl (IDN)
}

bool hasLineBreakOrNul(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return true;
    }
    return false;
}

void initCurlOnce()
{
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)init;
}

struct EasyHandle {
    CURL *h = curl_easy_init();
    ~EasyHandle()
    {
        if (h)
            curl_easy_cleanup(h);
    }
};

struct MultiHandle {
    CURLM *m = curl_multi_init();
    CURL *added = nullptr;
    ~MultiHandle()
    {
        if (added)
            curl_multi_remove_handle(m, added);
        if (m)
            curl_multi_cleanup(m);
    }
};

CURLcode runMulti(CURLM *multi, Session &s, std::chrono::milliseconds timeout);

// Runs the transfer until it ends, is cancelled, or its current step has
// taken longer than the time-out. libcurl's own time-outs cannot tell the
// steps apart: its connection time-out covers the greeting and the whole
// login together.
CURLcode perform(CURL *h, Session &s, std::chrono::milliseconds timeout)
{
    MultiHandle multi;
    if (!multi.m || curl_multi_add_handle(multi.m, h) != CURLM_OK)
        return CURLE_FAILED_INIT;
    multi.added = h;
    s.stepStarted = std::chrono::steady_clock::now();
    const CURLcode rc = runMulti(multi.m, s, timeout);
    // Before the handles go: the connection is dropped without a "QUIT"
    // (and without waiting for its answer).
    s.cancel->shutDownSockets();
    return rc;
}

CURLcode runMulti(CURLM *multi, Session &s, std::chrono::milliseconds timeout)
{
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            return CURLE_FAILED_INIT;
        if (running == 0) {
            int left = 0;
            const CURLMsg *done = curl_multi_info_read(multi, &left);
            return done && done->msg == CURLMSG_DONE ? done->data.result : CURLE_FAILED_INIT;
        }
        if (s.cancel->cancelled())
            return CURLE_ABORTED_BY_CALLBACK;
        if (std::chrono::steady_clock::now() - s.stepStarted >= timeout)
            return CURLE_OPERATION_TIMEDOUT;
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
}

} // namespace

QString connectingStep(const QString &host)
{
    return QStringLiteral("Verbinde mit %1…").arg(host);
}

QString loggingInStep()
{
    return QStringLiteral("Anmelden…");
}

QString changingDirectoryStep(const QString &dir)
{
    return QStringLiteral("Wechsle in das Verzeichnis %1…").arg(dir);
}

QString transferringStep(const QString &fileName)
{
    return QStringLiteral("Übertrage %1…").arg(fileName);
}

void UploadToFTP(const QString &host, const QString &userName, const QString &password,
                 const QString &localFile, const QString &serverDir, bool &failed, QString &message,
                 const FtpOptions &options)
{
    if (options.security.protocol == TransferProtocol::Sftp) {
        UploadToSFTP(host, userName, password, localFile, serverDir, failed, message, options);
        return;
    }
    failed = true;
    message = NoConnectionText;

    const std::optional<QByteArray> urlHost = hostForUrl(host);
    if (!urlHost)
        return;

    const int timeoutSeconds = options.timeoutSeconds > 0 ? options.timeoutSeconds : 1;
    FtpCancel ownCancel;
    Session s;
    s.cancel = options.cancel ? options.cancel : &ownCancel;
    s.options = &options;
    s.serverDir = serverDir;
    // The local file keeps its name on the server.
    const QString fileName = localFile.mid(localFile.lastIndexOf(QLatin1Char('/')) + 1);
    s.fileName = fileName;
    QFile file(localFile);
    const bool fileReady = !fileName.isEmpty() && file.open(QIODevice::ReadOnly);
    s.file = &file;

    // A user name or password that is empty, or that would break the command
    // line, is refused without being sent; the same for the directory. The
    // session still goes as far as it can, so the first problem is the one
    // reported.
    if (userName.isEmpty() || password.isEmpty() || hasLineBreakOrNul(userName) || hasLineBreakOrNul(password))
        s.stopAt = Stage::Greeted;
    else if (serverDir.isEmpty())
        s.stopAt = Stage::LoggedIn;
    else if (!fileReady)
        s.stopAt = Stage::InDirectory;

    initCurlOnce();
    EasyHandle easy;
    CURL *h = easy.h;
    if (!h)
        return;

    // Directory and file name are encoded as a whole ("/" too): with a single
    // CWD the server gets the directory exactly as typed.
    const QByteArray dirPart = QUrl::toPercentEncoding(serverDir.isEmpty() ? QStringLiteral(".") : serverDir);
    const QByteArray namePart = QUrl::toPercentEncoding(fileName.isEmpty() ? QStringLiteral("x") : fileName);
    const QByteArray url = "ftp://" + *urlHost + ':' + QByteArray::number(options.port) + '/' + dirPart + '/' + namePart;
    const QByteArray user = userName.toUtf8();
    const QByteArray pass = password.toUtf8();

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 0L); // PASV; libcurl still uses EPSV over IPv6
    curl_easy_setopt(h, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L); // binary: the bytes arrive unchanged
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &s);
    if (fileReady)
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onReply);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L); // feeds onDebug; nothing is printed
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &s);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &s);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &s);
    // The time-outs of each step are kept by perform(); libcurl's own wait
    // for a reply (also the one after the transfer) has the same length.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(timeoutSeconds));
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &s);

    std::optional<TlsCertificateCheck> tls;
    if (options.security.protocol == TransferProtocol::Ftps) {
        tls.emplace(options.security, host, options.port);
        tls->apply(h);
    }

    s.step(connectingStep(host));
    const CURLcode rc = perform(h, s, std::chrono::seconds(timeoutSeconds));

    if (s.cancel->cancelled()) {
        message = UploadCancelledText;
        return;
    }
    if (tls && tls->explainFailure(rc, options.security, message))
        return;

    if (rc == CURLE_OK && !s.stopped && s.reached == Stage::InDirectory) {
        failed = false;
        message = UploadedText;
        return;
    }
    // The step after the last one reached has failed. (When the session was
    // ended on purpose, it stopped right before that step.)
    switch (s.reached) {
    case Stage::None:
        message = NoConnectionText;
        break;
    case Stage::Greeted:
        message = LoginFailedText;
        break;
    case Stage::LoggedIn:
        message = DirectoryFailedText;
        break;
    case Stage::InDirectory:
        message = UploadFailedText;
        break;
    }
}

} // namespace velbo
