#include "publish/SftpConnection.h"

#include "publish/CurlSupport.h"
#include "tools/DirectoryPath.h"

#include <QFile>
#include <QUrl>

#include <chrono>

namespace velbo {
namespace {

using Clock = std::chrono::steady_clock;

enum class Stage {
    None,      // not connected
    KeyShown,  // the server showed its host key
    LoggedIn,  // the login worked (or the session of an earlier step is used)
};

struct SftpSession {
    QString host;
    int port = 22;
    std::optional<std::pair<QByteArray, QByteArray>> known; // type and key trusted for host and port
    Stage reached = Stage::None;
    bool hostKeySeen = false;
    std::optional<IdentityRefusal> refusal;
    ServerIdentity seen;
    QFile *file = nullptr;
    bool reading = false; // the transfer has begun
    curl_off_t uploaded = -1;
    qint64 received = 0; // bytes of a download (the size check)
    QByteArray *fetched = nullptr; // a file read, at most fetchLimit bytes
    qint64 fetchLimit = 0;
    bool overLimit = false;
    StepClock clock; // the time-out runs from the latest progress
    FtpCancel *cancel = nullptr;
    const FtpOptions *options = nullptr;
    QString fileName;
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
    s.clock.started = Clock::now();
    if (s.reached == Stage::None)
        s.reached = Stage::KeyShown;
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

// libcurl tells each state of the SSH session as a line of text: every one
// is progress, and the end of the login is the point after which a stalled
// server is no longer "Keine Verbindung".
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto &s = *static_cast<SftpSession *>(user);
    if (type != CURLINFO_TEXT)
        return 0;
    s.clock.started = Clock::now();
    static const QByteArray loginDone = "Authentication complete";
    if (QByteArray::fromRawData(data, static_cast<qsizetype>(size)).startsWith(loginDone))
        s.reached = Stage::LoggedIn;
    return 0;
}

size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto &s = *static_cast<SftpSession *>(user);
    if (!s.reading && s.options->onStep)
        s.options->onStep(transferringStep(s.fileName));
    s.reading = true;
    const qint64 n = s.file->read(buffer, static_cast<qint64>(size * count));
    if (n < 0)
        return CURL_READFUNC_ABORT;
    return static_cast<size_t>(n);
}

size_t onWrite(char *, size_t size, size_t count, void *user)
{
    auto &s = *static_cast<SftpSession *>(user);
    s.received += static_cast<qint64>(size * count);
    return 0; // one byte beyond the expected size is enough to know
}

// A file read, kept up to its limit; one byte more ends it.
size_t onFetch(char *data, size_t size, size_t count, void *user)
{
    auto &s = *static_cast<SftpSession *>(user);
    const size_t total = size * count;
    if (s.fetched->size() + static_cast<qint64>(total) > s.fetchLimit) {
        s.overLimit = true;
        return 0;
    }
    s.fetched->append(data, static_cast<qsizetype>(total));
    return total;
}

int onProgress(void *user, curl_off_t, curl_off_t downloadedNow, curl_off_t, curl_off_t uploadedNow)
{
    auto &s = *static_cast<SftpSession *>(user);
    const curl_off_t moved = uploadedNow + downloadedNow;
    if (moved != s.uploaded) {
        s.uploaded = moved;
        s.clock.started = Clock::now();
    }
    return s.cancel->cancelled() ? 1 : 0;
}

// A path in a quote command, in double quotes.
QByteArray quoted(const QString &path)
{
    QByteArray b = path.toUtf8();
    b.replace('\\', "\\\\");
    b.replace('"', "\\\"");
    return '"' + b + '"';
}

} // namespace

struct SftpConnection::Impl {
    ServerAddress address;
    FtpOptions options;
    FtpCancel ownCancel;
    FtpCancel *cancel = nullptr;
    std::optional<QByteArray> urlHost;
    bool loginUsable = false;
    bool sessionLive = false; // an earlier step left the session logged in
    CurlEasy easy;
    MultiHandle multi; // after easy: goes first
    QStringList pendingRemovals;
    int timeoutSeconds = 15;

    // The path of a file in the server directory, for quote commands (a
    // relative one is taken from the login directory by the server).
    QString pathOf(const QString &name) const
    {
        return withTrailingDelimiter(address.serverDir) + name;
    }
    // The address of the directory or of a file in it.
    QByteArray urlOf(const QString &name) const
    {
        QString path = address.serverDir;
        if (!path.startsWith(QLatin1Char('/')))
            path = QStringLiteral("/~/") + path;
        path = withTrailingDelimiter(path);
        return "sftp://" + *urlHost + ':' + QByteArray::number(options.port) + QUrl::toPercentEncoding(path, "/~")
               + QUrl::toPercentEncoding(name);
    }

    // ConnectOnly logs in where it can; Identity never offers the password.
    enum class Kind { Upload, SizeCheck, Download, Commands, ConnectOnly, Identity };
    struct Job {
        Kind kind = Kind::Commands;
        QFile *file = nullptr;
        QString remoteName;
        QString shownName; // the file as the user knows it
        qint64 expectedSize = 0;
        QList<QByteArray> before;
    };
    StepOutcome run(const Job &job, SftpSession &s, CURLcode &rc);
    StepOutcome failureOf(CURLcode rc, const SftpSession &s, const Job &job) const;
};

SftpConnection::SftpConnection(const ServerAddress &address, const FtpOptions &options)
    : d(std::make_unique<Impl>())
{
    d->address = address;
    d->options = options;
    d->cancel = options.cancel ? options.cancel : &d->ownCancel;
    d->urlHost = hostForUrl(address.host);
    d->timeoutSeconds = options.timeoutSeconds > 0 ? options.timeoutSeconds : 1;
    d->loginUsable = !address.user.isEmpty() && !address.password.isEmpty() && !hasLineBreakOrNul(address.user)
                     && !hasLineBreakOrNul(address.password);
}

SftpConnection::~SftpConnection()
{
    d->cancel->shutDownSockets();
}

StepOutcome SftpConnection::Impl::run(const Job &job, SftpSession &s, CURLcode &rc)
{
    rc = CURLE_FAILED_INIT;
    if (cancel->cancelled())
        return {StepFault::Cancelled, UploadCancelledText, {}};
    if (!urlHost || !easy.h)
        return {StepFault::NoConnection, NoConnectionText,
                QStringLiteral("Der Servername „%1“ ist ungültig.").arg(address.host)};
    s.host = address.host;
    s.port = options.port;
    s.known = TrustStore(options.security.trustDir).knownHostKey(address.host, options.port);
    s.cancel = cancel;
    s.options = &options;
    s.file = job.file;
    s.fileName = job.shownName;
    s.reached = sessionLive ? Stage::LoggedIn : Stage::None;

    QList<QByteArray> before;
    for (const QString &name : pendingRemovals)
        before << "*rm " + quoted(pathOf(name));
    pendingRemovals.clear();
    before += job.before;

    CURL *h = easy.h;
    curl_easy_reset(h);
    // Commands go to the login directory: the server directory may not be
    // there yet.
    const QByteArray url = job.kind == Kind::Upload || job.kind == Kind::SizeCheck || job.kind == Kind::Download
                               ? urlOf(job.remoteName)
                               : "sftp://" + *urlHost + ':' + QByteArray::number(options.port) + "/~/";
    const QByteArray user = address.user.toUtf8();
    const QByteArray pass = address.password.toUtf8();
    const QByteArray range = QByteArray::number(job.expectedSize) + '-';
    const CurlList quote(before);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "sftp");
    curl_easy_setopt(h, CURLOPT_SSH_HOSTKEYFUNCTION, onHostKey);
    curl_easy_setopt(h, CURLOPT_SSH_HOSTKEYDATA, &s);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L); // feeds onDebug; nothing is printed
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &s);
    watchSockets(h, cancel);
    if (loginUsable && job.kind != Kind::Identity) {
        // Password login only: no key of the user's own is offered.
        curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    } else {
        // Connect and show the host key, but offer no way to log in.
        curl_easy_setopt(h, CURLOPT_USERNAME, "velbo");
        curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_NONE));
    }
    switch (job.kind) {
    case Kind::ConnectOnly:
    case Kind::Identity:
        curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
        break;
    case Kind::Upload:
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(h, CURLOPT_READDATA, &s);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(job.file->size()));
        break;
    case Kind::SizeCheck:
        // Read from the size expected on: a shorter file refuses the
        // offset, a longer one sends what it has beyond it.
        curl_easy_setopt(h, CURLOPT_RANGE, range.constData());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &s);
        break;
    case Kind::Download:
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onFetch);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &s);
        // A small file: a server that hands it out byte by byte does not
        // hold the run for long.
        curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(4 * timeoutSeconds));
        break;
    case Kind::Commands:
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        break;
    }
    if (quote.list)
        curl_easy_setopt(h, CURLOPT_QUOTE, quote.list);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &s);

    if (!sessionLive && options.onStep)
        options.onStep(connectingStep(address.host));
    {
        const AddedHandle added(multi.m, h);
        if (added.added) {
            s.clock.started = Clock::now();
            rc = runMulti(multi.m, *cancel, s.clock, std::chrono::seconds(timeoutSeconds));
        }
        const bool nothingToRead = job.kind == Kind::Download && rc == CURLE_REMOTE_FILE_NOT_FOUND;
        // (A refused command leaves the session as it was.)
        if (rc != CURLE_OK && rc != CURLE_WRITE_ERROR && rc != CURLE_BAD_DOWNLOAD_RESUME && rc != CURLE_QUOTE_ERROR
            && !nothingToRead)
            cancel->shutDownSockets(); // the session is not used again
    }
    if (s.hostKeySeen && options.security.seen)
        *options.security.seen = s.seen;
    sessionLive = job.kind != Kind::ConnectOnly && job.kind != Kind::Identity && s.reached == Stage::LoggedIn
                  && (rc == CURLE_OK || rc == CURLE_WRITE_ERROR || rc == CURLE_BAD_DOWNLOAD_RESUME
                      || rc == CURLE_QUOTE_ERROR || rc == CURLE_REMOTE_FILE_NOT_FOUND);
    if (rc == CURLE_OK)
        return {};
    return failureOf(rc, s, job);
}

StepOutcome SftpConnection::Impl::failureOf(CURLcode rc, const SftpSession &s, const Job &job) const
{
    if (cancel->cancelled())
        return {StepFault::Cancelled, UploadCancelledText, {}};
    const QString seconds = secondsText(timeoutSeconds);
    if (s.refusal) {
        if (options.security.refusal)
            *options.security.refusal = *s.refusal;
        return {StepFault::NoConnection, refusalMessage(*s.refusal), {}};
    }
    if (s.reached == Stage::None) {
        if (const auto unreached = unreachedOutcome(rc, address.host, options.port))
            return *unreached;
        if ((s.clock.timedOut || rc == CURLE_OPERATION_TIMEDOUT))
            return {StepFault::NoConnection, NoConnectionText,
                    QStringLiteral("Der Server hat sich %1 lang nicht gemeldet.").arg(seconds)};
        return {StepFault::NoConnection, NoConnectionText,
                QStringLiteral("Der Server hat die Verbindung beendet, ohne sich auszuweisen.")};
    }
    if (s.reached == Stage::KeyShown) {
        if (!loginUsable || rc == CURLE_LOGIN_DENIED)
            return {StepFault::Login, LoginFailedText,
                    loginUsable ? QStringLiteral("Der Server hat Benutzername oder Passwort abgelehnt.")
                                : QStringLiteral("Benutzername oder Passwort fehlt oder enthält einen Zeilenumbruch.")};
        if ((s.clock.timedOut || rc == CURLE_OPERATION_TIMEDOUT))
            return {StepFault::NoConnection, NoConnectionText,
                    QStringLiteral("Der Server hat auf die Anmeldung %1 lang nicht geantwortet.").arg(seconds)};
        return {StepFault::NoConnection, NoConnectionText,
                QStringLiteral("Der Server hat die Verbindung während der Anmeldung beendet.")};
    }
    // Logged in.
    if ((s.clock.timedOut || rc == CURLE_OPERATION_TIMEDOUT)) {
        if (s.reading)
            return {StepFault::Transfer, UploadFailedText,
                    QStringLiteral("Die Übertragung von %1 kam %2 lang nicht voran.").arg(job.shownName, seconds)};
        if (job.kind == Kind::Upload)
            return {StepFault::Transfer, UploadFailedText,
                    QStringLiteral("Der Server hat %1 lang nicht geantwortet, als %2 angelegt werden sollte.")
                        .arg(seconds, job.shownName)};
        return {job.kind == Kind::SizeCheck ? StepFault::Incomplete : StepFault::Refused, UploadFailedText,
                QStringLiteral("Der Server hat %1 lang nicht geantwortet.").arg(seconds)};
    }
    if (job.kind == Kind::Upload && !s.reading && rc == CURLE_REMOTE_FILE_NOT_FOUND)
        return {StepFault::Directory, DirectoryFailedText,
                QStringLiteral("Das Verzeichnis „%1“ gibt es auf dem Server nicht, oder es ist nicht zugänglich.")
                    .arg(address.serverDir)};
    if (rc == CURLE_QUOTE_ERROR)
        return {StepFault::Refused, UploadFailedText,
                QStringLiteral("Der Server hat das Umbenennen oder Löschen abgelehnt.")};
    if (job.kind == Kind::Upload)
        return {StepFault::Transfer, UploadFailedText,
                s.reading ? QStringLiteral("Die Übertragung von %1 ist abgebrochen.").arg(job.shownName)
                          : QStringLiteral("Der Server hat das Speichern von %1 abgelehnt.").arg(job.shownName)};
    return {StepFault::NoConnection, NoConnectionText, QStringLiteral("Der Server hat die Verbindung beendet.")};
}

StepOutcome SftpConnection::upload(const QString &localFile, const QString &remoteName)
{
    QFile file(localFile);
    const bool fileReady = !remoteName.isEmpty() && file.open(QIODevice::ReadOnly);
    const QString &dir = d->address.serverDir;
    const QString shown = localFile.mid(localFile.lastIndexOf(QLatin1Char('/')) + 1);
    CURLcode rc = CURLE_OK;
    // As with FTP, nothing is sent that is empty or would break the
    // session; the session still goes as far as it can, so that the first
    // problem is the one reported.
    if (!d->loginUsable || dir.isEmpty() || hasLineBreakOrNul(dir) || !fileReady) {
        SftpSession s;
        Impl::Job job;
        job.kind = Impl::Kind::ConnectOnly;
        job.remoteName = remoteName;
        job.shownName = shown;
        const StepOutcome o = d->run(job, s, rc);
        if (!o.ok() || !d->loginUsable)
            return o.ok() ? StepOutcome{StepFault::Login, LoginFailedText,
                                        QStringLiteral("Benutzername oder Passwort fehlt oder enthält einen "
                                                       "Zeilenumbruch.")}
                          : o;
        if (dir.isEmpty() || hasLineBreakOrNul(dir))
            return {StepFault::Directory, DirectoryFailedText, QStringLiteral("Kein gültiges Verzeichnis angegeben.")};
        return {StepFault::Transfer, UploadFailedText,
                QStringLiteral("Die Datei %1 ist auf diesem Rechner nicht lesbar.").arg(shown)};
    }
    Impl::Job job;
    job.kind = Impl::Kind::Upload;
    job.file = &file;
    job.remoteName = remoteName;
    job.shownName = shown;
    SftpSession s;
    StepOutcome o = d->run(job, s, rc);
    if (!o.ok())
        return o;
    // Complete files only: the server must hold exactly as many bytes.
    Impl::Job check;
    check.kind = Impl::Kind::SizeCheck;
    check.remoteName = remoteName;
    check.shownName = shown;
    check.expectedSize = file.size();
    SftpSession c;
    o = d->run(check, c, rc);
    if (rc == CURLE_OK && c.received == 0)
        return {};
    if (rc == CURLE_OK || rc == CURLE_WRITE_ERROR || rc == CURLE_BAD_DOWNLOAD_RESUME)
        return {StepFault::Incomplete, UploadFailedText,
                QStringLiteral("Die Datei %1 ist nicht vollständig auf dem Server angekommen (%2 als %3 Bytes).")
                    .arg(shown, rc == CURLE_BAD_DOWNLOAD_RESUME ? QStringLiteral("weniger")
                                                                      : QStringLiteral("mehr"))
                    .arg(file.size())};
    return o;
}

StepOutcome SftpConnection::renameFile(const QString &from, const QString &to, bool &certain)
{
    Impl::Job job;
    job.before << "rename " + quoted(d->pathOf(from)) + ' ' + quoted(d->pathOf(to));
    SftpSession s;
    CURLcode rc = CURLE_OK;
    const StepOutcome o = d->run(job, s, rc);
    certain = rc == CURLE_QUOTE_ERROR;
    return o;
}

StepOutcome SftpConnection::exists(const QString &name, bool &there)
{
    // Read nothing of it: a file that is there ends the read at its first
    // byte (or is empty); one that is not is not found.
    FetchedFile file;
    const StepOutcome o = fetch(name, 0, file);
    there = !file.missing;
    return o;
}

StepOutcome SftpConnection::remove(const QStringList &names)
{
    Impl::Job job;
    for (const QString &name : names)
        job.before << "*rm " + quoted(d->pathOf(name));
    SftpSession s;
    CURLcode rc = CURLE_OK;
    return d->run(job, s, rc);
}

StepOutcome SftpConnection::makeDirectory()
{
    const QString dir = d->address.serverDir;
    if (dir.isEmpty() || hasLineBreakOrNul(dir))
        return {StepFault::Directory, DirectoryFailedText, QStringLiteral("Kein gültiges Verzeichnis angegeben.")};
    Impl::Job job;
    for (qsizetype i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || (dir[i] == QLatin1Char('/') && dir[i - 1] != QLatin1Char('/')))
            job.before << "*mkdir " + quoted(dir.left(i));
    }
    SftpSession s;
    CURLcode rc = CURLE_OK;
    return d->run(job, s, rc);
}

StepOutcome SftpConnection::fetch(const QString &remoteName, qint64 limit, FetchedFile &file)
{
    file = {};
    QByteArray bytes;
    Impl::Job job;
    job.kind = Impl::Kind::Download;
    job.remoteName = remoteName;
    job.shownName = remoteName.section(QLatin1Char('/'), -1);
    SftpSession s;
    s.fetched = &bytes;
    s.fetchLimit = limit;
    CURLcode rc = CURLE_OK;
    const StepOutcome o = d->run(job, s, rc);
    if (o.fault == StepFault::Cancelled)
        return o;
    if (rc == CURLE_OPERATION_TIMEDOUT && !s.clock.timedOut)
        return {StepFault::Transfer, UploadFailedText,
                QStringLiteral("Die Datei %1 kam nicht innerhalb von %2 vom Server.")
                    .arg(job.shownName, secondsText(4 * d->timeoutSeconds))};
    if (s.overLimit) {
        file.tooLarge = true;
        return {};
    }
    if (o.ok()) {
        file.bytes = bytes;
        return {};
    }
    // Logged in, but no such file, or one that may not be read: there is none.
    if (s.reached == Stage::LoggedIn && (rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_REMOTE_ACCESS_DENIED)) {
        file.missing = true;
        return {};
    }
    return o;
}

StepOutcome SftpConnection::makeFolder(const QString &name)
{
    Impl::Job job;
    job.before << "*mkdir " + quoted(d->pathOf(name));
    SftpSession s;
    CURLcode rc = CURLE_OK;
    return d->run(job, s, rc);
}

void SftpConnection::removeFirst(const QStringList &names)
{
    d->pendingRemovals += names;
}

StepOutcome SftpConnection::checkIdentity()
{
    Impl::Job job;
    job.kind = Impl::Kind::Identity;
    SftpSession s;
    CURLcode rc = CURLE_OK;
    const StepOutcome o = d->run(job, s, rc);
    // A host key that was accepted: the login that would follow is not tried.
    if (s.hostKeySeen && !s.refusal && o.fault != StepFault::Cancelled)
        return {};
    return o;
}

} // namespace velbo
