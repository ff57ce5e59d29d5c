#include "publish/SftpUpload.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <chrono>

namespace velbo {
namespace {

struct SftpSession {
    QString host;
    int port = 22;
    std::optional<std::pair<QByteArray, QByteArray>> known; // type and key trusted for host and port
    bool hostKeySeen = false;
    std::optional<IdentityRefusal> refusal;
    ServerIdentity seen;
    QFile *file = nullptr;
    bool reading = false; // the transfer has begun
    std::chrono::milliseconds timeout{0};
    curl_off_t uploaded = -1;
    std::chrono::steady_clock::time_point lastProgress;
    const FtpCancel *cancel = nullptr; // a close of the window ends the session
};

// The key type named at the start of an SSH key ("ssh-ed25519", ...).
QByteArray keyTypeOf(const QByteArray &key)
{
    if (key.size() < 4)
        return {};
    const auto *p = reinterpret_cast<const unsigned char *>(key.constData());
    const quint32 n = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    if (n > quint32(key.size() - 4))
        return {};
    return key.mid(4, static_cast<qsizetype>(n));
}

int onHostKey(void *user, int, const char *keyData, size_t keyLength)
{
    auto &s = *static_cast<SftpSession *>(user);
    s.hostKeySeen = true;
    const QByteArray key(keyData, static_cast<qsizetype>(keyLength));
    s.seen.kind = ServerIdentity::Kind::HostKey;
    s.seen.host = s.host;
    s.seen.port = s.port;
    s.seen.key = key;
    s.seen.keyType = keyTypeOf(key);
    s.seen.fingerprint = hostKeyFingerprint(key);
    if (s.known && s.known->second == key)
        return CURLKHMATCH_OK;
    IdentityRefusal r;
    r.reason = s.known ? RefusalReason::HostKeyChanged : RefusalReason::UnknownHostKey;
    r.seen = s.seen;
    s.refusal = r;
    return CURLKHMATCH_MISMATCH;
}

size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto &s = *static_cast<SftpSession *>(user);
    s.reading = true;
    const qint64 n = s.file->read(buffer, static_cast<qint64>(size * count));
    if (n < 0)
        return CURL_READFUNC_ABORT;
    return static_cast<size_t>(n);
}

// Ends a transfer that has made no progress for the time-out.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploadedNow)
{
    auto &s = *static_cast<SftpSession *>(user);
    if (s.cancel && s.cancel->cancelled())
        return 1;
    const auto now = std::chrono::steady_clock::now();
    if (!s.reading || uploadedNow != s.uploaded) {
        s.uploaded = uploadedNow;
        s.lastProgress = now;
        return 0;
    }
    return now - s.lastProgress >= s.timeout ? 1 : 0;
}

// The host as the address needs it (an IPv6 address in brackets); nothing
// when the text cannot name a host.
std::optional<QByteArray> urlHost(const QString &host)
{
    if (host.isEmpty())
        return std::nullopt;
    QString inner = host;
    if (inner.startsWith(QLatin1Char('[')) && inner.endsWith(QLatin1Char(']')))
        inner = inner.mid(1, inner.size() - 2);
    const bool ipv6 = inner.contains(QLatin1Char(':'));
    for (const QChar c : inner) {
        const bool allowed = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.')
                             || c == QLatin1Char('_') || (ipv6 && c == QLatin1Char(':'));
        if (!allowed)
            return std::nullopt;
    }
    if (inner.isEmpty())
        return std::nullopt;
    return ipv6 ? '[' + inner.toLatin1() + ']' : inner.toUtf8();
}

bool hasLineBreakOrNul(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return true;
    }
    return false;
}

struct EasyHandle {
    CURL *h = curl_easy_init();
    ~EasyHandle()
    {
        if (h)
            curl_easy_cleanup(h);
    }
};

// The options shared by uploads and the host key fetch.
void setConnection(CURL *h, const QByteArray &url, SftpSession &s, long timeoutMs)
{
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "sftp");
    curl_easy_setopt(h, CURLOPT_SSH_HOSTKEYFUNCTION, onHostKey);
    curl_easy_setopt(h, CURLOPT_SSH_HOSTKEYDATA, &s);
    // Password login only: no key of the user's own is offered.
    curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
}

} // namespace

void UploadToSFTP(const QString &host, const QString &userName, const QString &password,
                  const QString &localFile, const QString &serverDir, bool &failed, QString &message,
                  const FtpOptions &options)
{
    failed = true;
    message = NoConnectionText;
    const std::optional<QByteArray> hostPart = urlHost(host);
    if (!hostPart)
        return;

    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)init;
    EasyHandle easy;
    CURL *h = easy.h;
    if (!h)
        return;

    const int timeoutSeconds = options.timeoutSeconds > 0 ? options.timeoutSeconds : 1;
    SftpSession s;
    s.host = host;
    s.port = options.port;
    s.known = TrustStore(options.security.trustDir).knownHostKey(host, options.port);
    s.timeout = std::chrono::seconds(timeoutSeconds);
    s.cancel = options.cancel;

    const QString fileName = localFile.mid(localFile.lastIndexOf(QLatin1Char('/')) + 1);
    QFile file(localFile);
    const bool fileReady = !fileName.isEmpty() && file.open(QIODevice::ReadOnly);
    s.file = &file;

    // As with FTP, nothing is sent that is empty or would break the
    // session; the session still goes as far as it can, so that the first
    // problem is the one reported.
    const bool loginUsable =
        !userName.isEmpty() && !password.isEmpty() && !hasLineBreakOrNul(userName) && !hasLineBreakOrNul(password);
    const bool connectOnly = !loginUsable || serverDir.isEmpty() || !fileReady;

    // A directory without a leading "/" lies below the login directory.
    QString path = serverDir;
    if (!path.startsWith(QLatin1Char('/')))
        path = QStringLiteral("/~/") + path;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QByteArray url = "sftp://" + *hostPart + ':' + QByteArray::number(options.port)
                           + QUrl::toPercentEncoding(path, "/~") + QUrl::toPercentEncoding(fileName);
    const QByteArray user = userName.toUtf8();
    const QByteArray pass = password.toUtf8();

    setConnection(h, url, s, static_cast<long>(timeoutSeconds) * 1000L);
    if (loginUsable) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    } else {
        // Connect and show the host key, but offer no way to log in.
        curl_easy_setopt(h, CURLOPT_USERNAME, "velbo");
        curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_NONE));
    }
    if (connectOnly) {
        curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(h, CURLOPT_READDATA, &s);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    }
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &s);

    if (options.onStep)
        options.onStep(connectingStep(host));
    const CURLcode rc = curl_easy_perform(h);
    if (options.cancel && options.cancel->cancelled()) {
        message = UploadCancelledText;
        return;
    }

    if (s.hostKeySeen && options.security.seen)
        *options.security.seen = s.seen;
    if (s.refusal) {
        message = refusalMessage(*s.refusal);
        if (options.security.refusal)
            *options.security.refusal = *s.refusal;
        return;
    }
    if (!s.hostKeySeen)
        return; // "Keine Verbindung"
    if (!loginUsable || rc == CURLE_LOGIN_DENIED) {
        message = LoginFailedText;
        return;
    }
    if (connectOnly) {
        if (rc != CURLE_OK)
            message = NoConnectionText; // lost before the login was done
        else
            message = serverDir.isEmpty() ? DirectoryFailedText : UploadFailedText;
        return;
    }
    if (rc != CURLE_OK) {
        if (s.reading)
            message = UploadFailedText;
        else if (rc == CURLE_REMOTE_FILE_NOT_FOUND)
            message = DirectoryFailedText; // the file cannot be created there
        else if (rc == CURLE_REMOTE_ACCESS_DENIED || rc == CURLE_UPLOAD_FAILED || rc == CURLE_WRITE_ERROR)
            message = UploadFailedText;
        else
            message = NoConnectionText;
        return;
    }
    failed = false;
    message = UploadedText;
}

} // namespace velbo
