#include "publish/FtpConnection.h"

#include "publish/CurlSupport.h"
#include "publish/TlsCertificateCheck.h"

#include <QFile>
#include <QMap>
#include <QUrl>

#include <chrono>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velbo {
namespace {

using Clock = std::chrono::steady_clock;

// How far a session got. The outcome of a failed step is told by the stage
// it reached, not by libcurl's error code: a time-out while waiting for the
// greeting and one during the transfer are the same error code but mean
// different things to the user.
enum class Stage {
    None,        // no connection, or no greeting 220
    Greeted,     // the server said 220
    LoggedIn,    // USER or PASS answered with 230
    InDirectory, // CWD answered with 2xx
};

// Commands sent on the control connection whose replies count.
struct Session {
    Stage reached = Stage::None;
    // The session is ended on purpose as soon as this stage is reached
    // (None: run the whole step). Used when the next command must not be
    // sent (empty user name, password or directory, no local file), so that
    // an unreachable server is still reported first.
    Stage stopAt = Stage::None;
    bool stopped = false;
    // Ends the session at the first reply after the TLS handshake (to USER,
    // the command that follows it): the server's identity is checked then.
    bool identityOnly = false;
    bool greeted = false;       // a greeting came in this step (a new connection)
    int greetingCode = 0;       // the code of the first reply of a new connection
    bool loginRefused = false;  // USER or PASS got an error reply
    int cwdCode = 0;            // the reply to CWD
    int storCode = 0;           // the last reply after STOR
    int lastCode = 0;           // the reply to the last command
    QByteArray lastCommand;     // verb of the last command sent ("USER", "CWD", ...)
    QByteArray partialLine;     // a reply line not yet complete
    qint64 remoteSize = -1;     // the reply to SIZE
    QMap<QByteArray, int> codes; // the last reply to each verb sent
    bool transferring = false;  // STOR sent, not yet answered finally
    QFile *file = nullptr;
    QByteArray *received = nullptr; // a download goes here, at most receiveLimit bytes
    qint64 receiveLimit = 0;
    bool overLimit = false;
    CURLcode result = CURLE_OK;     // libcurl's code of the step
    FtpCancel *cancel = nullptr;
    const FtpOptions *options = nullptr;
    QString fileName;  // as the user knows it
    QString serverDir;
    // The current step began here: the start (connection and greeting), a
    // command sent, the latest progress of the transfer.
    StepClock clock;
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
    s.lastCode = code;
    // libcurl decides the login itself: after a 230 to USER it sends no
    // PASS, and it takes a 332 to PASS as a request for an account (ACCT),
    // which it refuses without one. So a 230 to either command counts as
    // logged in, and a 332 to PASS as a failed login.
    const QByteArray &cmd = s.lastCommand;
    if (cmd.isEmpty() && s.reached == Stage::None) {
        s.greeted = true;
        s.greetingCode = code;
        if (code == 220)
            s.reached = Stage::Greeted;
    } else if ((cmd == "USER" || cmd == "PASS") && s.reached == Stage::Greeted) {
        if (code == 230)
            s.reached = Stage::LoggedIn;
        else if (code >= 400 || (cmd == "PASS" && code == 332))
            s.loginRefused = true;
    } else if (cmd == "CWD") {
        s.cwdCode = code;
        if (code / 100 == 2 && s.reached == Stage::LoggedIn)
            s.reached = Stage::InDirectory;
    } else if (cmd == "STOR") {
        s.storCode = code;
        if (code / 100 != 1)
            s.transferring = false;
    } else if (cmd == "SIZE" && code == 213) {
        bool ok = false;
        const qint64 size = line.mid(4).trimmed().toLongLong(&ok);
        if (ok && size >= 0)
            s.remoteSize = size;
    }
    s.codes[cmd] = code;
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
    if ((s.stopAt != Stage::None && s.reached == s.stopAt) || (s.identityOnly && s.lastCommand == "USER")) {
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
    const QByteArray verb = QByteArray(data, static_cast<qsizetype>(n)).toUpper();
    // A command before any greeting: the connection of an earlier step is
    // used again, logged in, and in the directory unless it changes now.
    if (!s.greeted && s.reached == Stage::None)
        s.reached = verb == "CWD" ? Stage::LoggedIn : Stage::InDirectory;
    s.lastCommand = verb;
    s.lastCode = 0;
    s.clock.started = Clock::now();
    if (verb == "USER")
        s.step(loggingInStep());
    else if (verb == "CWD")
        s.step(changingDirectoryStep(s.serverDir));
    else if (verb == "STOR") {
        s.transferring = true;
        s.step(transferringStep(s.fileName));
    }
    return 0;
}

// Each progress of the transfer starts its time-out anew, and so does each
// byte a slow server takes from the buffers; a cancelled step ends here at
// once. (libcurl calls this also while it waits for the server's answer
// after the transfer.)
int onProgress(void *user, curl_off_t, curl_off_t downloadedNow, curl_off_t, curl_off_t uploadedNow)
{
    auto &s = *static_cast<Session *>(user);
    const long long unsent = s.cancel->progressMark();
    const curl_off_t moved = uploadedNow + downloadedNow;
    if (moved != s.uploaded || unsent != s.clock.unsent) {
        s.uploaded = moved;
        s.clock.unsent = unsent;
        s.clock.started = Clock::now();
    }
    return s.cancel->cancelled() ? 1 : 0;
}

size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto &s = *static_cast<Session *>(user);
    const qint64 n = s.file->read(buffer, static_cast<qint64>(size * count));
    if (n < 0)
        return CURL_READFUNC_ABORT;
    return static_cast<size_t>(n);
}

// A download, kept up to its limit; one byte more ends it.
size_t onWrite(char *data, size_t size, size_t count, void *user)
{
    auto &s = *static_cast<Session *>(user);
    const size_t total = size * count;
    if (s.received->size() + static_cast<qint64>(total) > s.receiveLimit) {
        s.overLimit = true;
        return 0;
    }
    s.received->append(data, static_cast<qsizetype>(total));
    return total;
}

QList<QByteArray> quoteCommands(const QString &verb, const QStringList &args)
{
    QList<QByteArray> out;
    for (const QString &a : args)
        out << (verb + QLatin1Char(' ') + a).toUtf8();
    return out;
}

} // namespace

struct FtpConnection::Impl {
    ServerAddress address;
    FtpOptions options;
    FtpCancel ownCancel;
    FtpCancel *cancel = nullptr;
    std::optional<QByteArray> urlHost;
    bool secure = false;
    PeerClose peerClose; // before easy and multi: their sockets are closed with it
    CurlEasy easy;
    MultiHandle multi; // after easy: goes first
    std::optional<TlsCertificateCheck> tls;
    QStringList pendingRemovals;
    int timeoutSeconds = 15;
    bool stepDone = false; // a step of this connection went well

    // One step. Uploads file as remoteName when file is set, downloads
    // remoteName when download is; otherwise changes into the directory and
    // sends the commands alone. A remoteName with a folder in it changes
    // into that folder.
    struct Job {
        QFile *file = nullptr;
        bool download = false;
        QString remoteName;
        QString shownName; // the file as the user knows it
        QList<QByteArray> beforeCwd;     // right after the login
        QList<QByteArray> beforeStore;   // in the directory, before the transfer
        QList<QByteArray> after;         // in the directory, after the transfer
        Stage stopAt = Stage::None;
        bool identityOnly = false; // see checkIdentity
        // Plain FTP: the connection stays for the next step that keeps
        // it (the renames of the switch); other steps open their own.
        bool keepOpen = false;
    };
    StepOutcome run(Job job, Session &s);
    StepOutcome outcomeOf(CURLcode rc, const Session &s, const Job &job);
};

FtpConnection::FtpConnection(const ServerAddress &address, const FtpOptions &options)
    : d(std::make_unique<Impl>())
{
    d->address = address;
    d->options = options;
    d->cancel = options.cancel ? options.cancel : &d->ownCancel;
    d->urlHost = hostForUrl(address.host);
    d->secure = options.security.protocol == TransferProtocol::Ftps;
    d->timeoutSeconds = options.timeoutSeconds > 0 ? options.timeoutSeconds : 1;
    if (d->secure)
        d->tls.emplace(options.security, address.host, options.port);
    d->peerClose = {d->cancel, std::chrono::seconds(d->timeoutSeconds)};
}

FtpConnection::~FtpConnection()
{
    // The connection is dropped without a "QUIT" (and without waiting for
    // its answer).
    d->cancel->shutDownSockets();
}

StepOutcome FtpConnection::Impl::run(Job job, Session &s)
{
    StepOutcome cancelled{StepFault::Cancelled, UploadCancelledText, {}};
    if (cancel->cancelled())
        return cancelled;
    if (!urlHost || !easy.h)
        return {StepFault::NoConnection, NoConnectionText,
                QStringLiteral("Der Servername „%1“ ist ungültig.").arg(address.host)};

    // Plain FTP: a connection kept by the step before is not used here.
    if (!secure && !job.keepOpen)
        cancel->shutDownSockets();
    s.cancel = cancel;
    s.options = &options;
    s.serverDir = address.serverDir;
    s.file = job.file;
    s.fileName = job.shownName;
    s.stopAt = job.stopAt;
    s.identityOnly = job.identityOnly;
    // The removals asked for ride along, their failures ignored (not in a
    // folder's step: their names are those of the server directory).
    QList<QByteArray> removals;
    const bool inFolder = (job.file || job.download) && job.remoteName.contains(QLatin1Char('/'));
    for (const QString &name : pendingRemovals)
        removals << ("*DELE " + name).toUtf8();
    if (!inFolder)
        pendingRemovals.clear();
    else
        removals.clear();
    if (job.file)
        job.beforeStore = removals + job.beforeStore;
    else
        job.after = removals + job.after;

    CURL *h = easy.h;
    curl_easy_reset(h);
    // Directory and file name are encoded as a whole ("/" too): with a single
    // CWD the server gets the directory exactly as typed.
    const QByteArray dirPart =
        QUrl::toPercentEncoding(address.serverDir.isEmpty() ? QStringLiteral(".") : address.serverDir);
    QByteArray url = "ftp://" + *urlHost + ':' + QByteArray::number(options.port) + '/' + dirPart + '/';
    if (job.file || job.download)
        url += QUrl::toPercentEncoding(job.remoteName.isEmpty() ? QStringLiteral("x") : job.remoteName);
    // The identity check ends at the reply to USER, whatever name it sends.
    const bool userUsable = !address.user.isEmpty() && !hasLineBreakOrNul(address.user);
    const QByteArray user = job.identityOnly && !userUsable ? QByteArray("anonymous") : address.user.toUtf8();
    const QByteArray pass = job.identityOnly ? QByteArray() : address.password.toUtf8();
    const CurlList beforeCwd(job.beforeCwd);
    const CurlList beforeStore(job.beforeStore);
    const CurlList after(job.after);

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 0L); // PASV; libcurl still uses EPSV over IPv6
    curl_easy_setopt(h, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L); // binary: the bytes arrive unchanged
    // Plain FTP: a connection of its own for each step (see the end of
    // run). FTPS: the one connection (and its login and TLS handshake)
    // serves every step.
    if (job.file) {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(h, CURLOPT_READDATA, &s);
        if (job.file->isOpen())
            curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(job.file->size()));
        if (beforeStore.list)
            curl_easy_setopt(h, CURLOPT_PREQUOTE, beforeStore.list);
    } else if (job.download) {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &s);
        // A small file: a server that hands it out byte by byte does not
        // hold the run for long.
        curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(4 * timeoutSeconds));
    } else {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    }
    if (beforeCwd.list)
        curl_easy_setopt(h, CURLOPT_QUOTE, beforeCwd.list);
    if (after.list)
        curl_easy_setopt(h, CURLOPT_POSTQUOTE, after.list);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onReply);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L); // feeds onDebug; nothing is printed
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &s);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // FTPS: a data connection is closed only after the server has closed
    // it (or the step's time is up), so that session tickets it sends late
    // cannot reset the connection and cut off the end of an upload.
    if (secure)
        watchSocketsClosingAfterPeer(h, &peerClose);
    else
        watchSockets(h, cancel);
    // The time-outs of each part are kept by runMulti(), which also sees
    // the progress a slow server makes while it drains the buffers. Only the
    // wait for the confirmation after the last byte is libcurl's own: the
    // server may still be reading what the buffers hold, unseen from here,
    // so it gets four times as long. (libcurl's low-speed limit would end
    // such a transfer while it is still moving.)
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(4 * timeoutSeconds));
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &s);
    if (tls)
        tls->apply(h);

    s.step(connectingStep(address.host));
    CURLcode rc = CURLE_FAILED_INIT;
    {
        const AddedHandle added(multi.m, h);
        if (added.added) {
            s.clock.started = Clock::now();
            // Each part of the step has its own time-out: connecting and
            // the greeting, each command from when it is sent, the transfer
            // from its latest progress. libcurl's own time-outs cannot tell
            // these apart: its connection time-out covers the greeting and
            // the whole login together, its total time-out would end a
            // transfer that is still moving.
            rc = runMulti(multi.m, *cancel, s.clock, std::chrono::seconds(timeoutSeconds));
        }
        // A connection that failed, or any of plain FTP, is dropped
        // without a "QUIT"; the next step opens a new one. (A file to read
        // that is not there leaves the connection as it was.)
        const bool nothingToRead =
            job.download && (rc == CURLE_REMOTE_ACCESS_DENIED || rc == CURLE_REMOTE_FILE_NOT_FOUND);
        if ((!secure && !job.keepOpen) || (rc != CURLE_OK && !nothingToRead))
            cancel->shutDownSockets();
    }
    s.result = rc;
    const StepOutcome outcome = outcomeOf(rc, s, job);
    stepDone = stepDone || outcome.ok();
    return outcome;
}

StepOutcome FtpConnection::Impl::outcomeOf(CURLcode rc, const Session &s, const Job &job)
{
    if (cancel->cancelled())
        return {StepFault::Cancelled, UploadCancelledText, {}};
    const QString seconds = secondsText(timeoutSeconds);
    if (tls) {
        QString tlsMessage;
        if (tls->explainFailure(rc, options.security, tlsMessage))
            return {StepFault::NoConnection, tlsMessage, {}};
    }
    if (s.stopped && job.identityOnly)
        return {}; // the server showed an identity that was accepted
    if (s.stopped) {
        // Ended on purpose right before the step that cannot be taken.
        switch (s.reached) {
        case Stage::Greeted:
            return {StepFault::Login, LoginFailedText,
                    QStringLiteral("Benutzername oder Passwort fehlt oder enthält einen Zeilenumbruch.")};
        case Stage::LoggedIn:
            return {StepFault::Directory, DirectoryFailedText,
                    QStringLiteral("Kein Verzeichnis auf dem Server angegeben.")};
        default:
            return {StepFault::Transfer, UploadFailedText,
                    QStringLiteral("Die Datei %1 ist auf diesem Rechner nicht lesbar.").arg(job.shownName)};
        }
    }
    if (s.clock.timedOut || rc == CURLE_OPERATION_TIMEDOUT) {
        switch (s.reached) {
        case Stage::None:
            return {StepFault::NoConnection, NoConnectionText,
                    s.greeted ? QStringLiteral("Der Server hat %1 lang nicht geantwortet.").arg(seconds)
                              : QStringLiteral("Der Server hat sich %1 lang nicht gemeldet.").arg(seconds)};
        case Stage::Greeted:
            return {StepFault::NoConnection, NoConnectionText,
                    QStringLiteral("Der Server hat auf die Anmeldung %1 lang nicht geantwortet.").arg(seconds)};
        case Stage::LoggedIn:
            return {StepFault::Directory, DirectoryFailedText,
                    QStringLiteral("Der Server hat auf den Wechsel in das Verzeichnis „%1“ %2 lang nicht "
                                   "geantwortet.")
                        .arg(address.serverDir, seconds)};
        case Stage::InDirectory:
            if (s.transferring && s.lastCode / 100 == 1 && !s.clock.timedOut)
                return {StepFault::Transfer, UploadFailedText,
                        QStringLiteral("Der Server hat die Übertragung von %1 auch %2 nach dem letzten Byte nicht "
                                       "bestätigt.")
                            .arg(job.shownName, secondsText(4 * timeoutSeconds))};
            if (s.transferring && s.lastCode / 100 == 1)
                return {StepFault::Transfer, UploadFailedText,
                        QStringLiteral("Die Übertragung von %1 kam %2 lang nicht voran.").arg(job.shownName, seconds)};
            return {job.file ? StepFault::Transfer : StepFault::Refused, UploadFailedText,
                    QStringLiteral("Der Server hat auf den Befehl %1 %2 lang nicht geantwortet.")
                        .arg(QString::fromLatin1(s.lastCommand), seconds)};
        }
    }
    if (rc == CURLE_OK && s.reached == Stage::InDirectory) {
        if (!job.file)
            return {};
        // Complete files only: what the server holds against what was read here.
        const qint64 local = job.file->size();
        qint64 arrived = s.remoteSize;
        if (arrived < 0) {
            curl_off_t sent = 0;
            curl_easy_getinfo(easy.h, CURLINFO_SIZE_UPLOAD_T, &sent);
            arrived = sent;
        }
        if (arrived != local)
            return {StepFault::Incomplete, UploadFailedText,
                    QStringLiteral("Die Datei %1 ist nicht vollständig auf dem Server angekommen (%2 von %3 Bytes).")
                        .arg(job.shownName)
                        .arg(arrived)
                        .arg(local)};
        return {};
    }
    switch (s.reached) {
    case Stage::None:
        if (const auto unreached = unreachedOutcome(rc, address.host, options.port))
            return *unreached;
        if (s.greeted)
            return {StepFault::NoConnection, NoConnectionText,
                    QStringLiteral("Der Server hat die Verbindung abgelehnt (Antwort %1).").arg(s.greetingCode)};
        return {StepFault::NoConnection, NoConnectionText,
                QStringLiteral("Der Server hat die Verbindung beendet, ohne sich zu melden.")};
    case Stage::Greeted:
        if (s.loginRefused)
            return {StepFault::Login, LoginFailedText, {}};
        return {StepFault::NoConnection, NoConnectionText,
                QStringLiteral("Der Server hat die Verbindung während der Anmeldung beendet.")};
    case Stage::LoggedIn:
        if (s.cwdCode >= 400)
            return {StepFault::Directory, DirectoryFailedText,
                    QStringLiteral("Das Verzeichnis „%1“ gibt es auf dem Server nicht, oder es ist nicht "
                                   "zugänglich.")
                        .arg(address.serverDir)};
        if (rc == CURLE_QUOTE_ERROR)
            return {StepFault::Refused, UploadFailedText,
                    QStringLiteral("Der Server hat den Befehl %1 abgelehnt (Antwort %2).")
                        .arg(QString::fromLatin1(s.lastCommand))
                        .arg(s.lastCode)};
        return {StepFault::NoConnection, NoConnectionText,
                QStringLiteral("Der Server hat die Verbindung beendet.")};
    case Stage::InDirectory:
        break;
    }
    if (rc == CURLE_QUOTE_ERROR)
        return {StepFault::Refused, UploadFailedText,
                QStringLiteral("Der Server hat den Befehl %1 abgelehnt (Antwort %2).")
                    .arg(QString::fromLatin1(s.lastCommand))
                    .arg(s.lastCode)};
    if (!job.file)
        return {StepFault::NoConnection, NoConnectionText, QStringLiteral("Der Server hat die Verbindung beendet.")};
    if (s.storCode >= 400 && s.storCode != 426)
        return {StepFault::Transfer, UploadFailedText,
                QStringLiteral("Der Server hat das Speichern von %1 abgelehnt (Antwort %2).")
                    .arg(job.shownName)
                    .arg(s.storCode)};
    return {StepFault::Transfer, UploadFailedText,
            QStringLiteral("Die Übertragung von %1 ist abgebrochen.").arg(job.shownName)};
}

StepOutcome FtpConnection::upload(const QString &localFile, const QString &remoteName)
{
    Session s;
    QFile file(localFile);
    const bool fileReady = !remoteName.isEmpty() && file.open(QIODevice::ReadOnly);
    Impl::Job job;
    job.file = &file;
    job.remoteName = remoteName;
    job.shownName = localFile.mid(localFile.lastIndexOf(QLatin1Char('/')) + 1);
    // A user name or password that is empty, or that would break the command
    // line, is refused without being sent; the same for the directory. The
    // session still goes as far as it can, so the first problem is the one
    // reported.
    const ServerAddress &a = d->address;
    if (a.user.isEmpty() || a.password.isEmpty() || hasLineBreakOrNul(a.user) || hasLineBreakOrNul(a.password))
        job.stopAt = Stage::Greeted;
    else if (a.serverDir.isEmpty() || hasLineBreakOrNul(a.serverDir))
        job.stopAt = Stage::LoggedIn;
    else if (!fileReady && d->stepDone)
        // The server was reached already: nothing to find out there.
        return {StepFault::Transfer, UploadFailedText,
                QStringLiteral("Die Datei %1 ist auf diesem Rechner nicht lesbar.").arg(job.shownName)};
    else if (!fileReady)
        job.stopAt = Stage::InDirectory;
    // The server tells what it holds now; a server without SIZE is taken by
    // the count of bytes sent. (The step is in the file's folder.)
    job.after << ("*SIZE " + remoteName.section(QLatin1Char('/'), -1)).toUtf8();
    return d->run(job, s);
}

StepOutcome FtpConnection::renameFile(const QString &from, const QString &to, bool &certain)
{
    Session s;
    Impl::Job job;
    job.keepOpen = true;
    // A refusal does not end the step (nor the connection, which libcurl
    // would close after a refused command); the replies tell.
    job.after << ("*RNFR " + from).toUtf8() << ("*RNTO " + to).toUtf8();
    const StepOutcome o = d->run(job, s);
    // Anything but an answer (no answer, a lost connection) leaves open
    // whether the server renamed.
    certain = false;
    if (!o.ok())
        return o;
    certain = true;
    for (const char *verb : {"RNFR", "RNTO"}) {
        const int code = s.codes.value(verb);
        if (code >= 400)
            return {StepFault::Refused, UploadFailedText,
                    QStringLiteral("Der Server hat den Befehl %1 abgelehnt (Antwort %2).")
                        .arg(QString::fromLatin1(verb))
                        .arg(code)};
    }
    return {};
}

StepOutcome FtpConnection::exists(const QString &name, bool &there)
{
    Session s;
    Impl::Job job;
    job.keepOpen = true;
    // SIZE only in binary mode with some servers; MDTM where SIZE is not
    // offered. A file is missing when both say so.
    job.after << "*TYPE I" << ("*SIZE " + name).toUtf8() << ("*MDTM " + name).toUtf8();
    const StepOutcome o = d->run(job, s);
    const int size = s.codes.value("SIZE");
    const int mdtm = s.codes.value("MDTM");
    const bool missing = (size == 550 && mdtm / 100 == 5) || (mdtm == 550 && size / 100 == 5);
    there = !missing;
    return o;
}

StepOutcome FtpConnection::remove(const QStringList &names)
{
    Session s;
    Impl::Job job;
    job.keepOpen = true;
    const QList<QByteArray> dele = quoteCommands(QStringLiteral("*DELE"), names);
    job.after = dele;
    return d->run(job, s);
}

StepOutcome FtpConnection::makeDirectory()
{
    Session s;
    Impl::Job job;
    // Each level in turn, from the top; those already there refuse, which
    // is ignored. The change into the directory tells whether it worked.
    const QString dir = d->address.serverDir;
    for (qsizetype i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || (dir[i] == QLatin1Char('/') && dir[i - 1] != QLatin1Char('/')))
            job.beforeCwd << ("*MKD " + dir.left(i)).toUtf8();
    }
    return d->run(job, s);
}

StepOutcome FtpConnection::fetch(const QString &remoteName, qint64 limit, FetchedFile &file)
{
    file = {};
    Session s;
    QByteArray bytes;
    s.received = &bytes;
    s.receiveLimit = limit;
    Impl::Job job;
    job.download = true;
    job.remoteName = remoteName;
    job.shownName = remoteName.section(QLatin1Char('/'), -1);
    const StepOutcome o = d->run(job, s);
    if (o.fault == StepFault::Cancelled)
        return o;
    if (s.result == CURLE_OPERATION_TIMEDOUT && !s.clock.timedOut)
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
    // Logged in, but the folder cannot be entered or the file not read:
    // there is none.
    const bool refused = s.cwdCode >= 400 || s.result == CURLE_REMOTE_FILE_NOT_FOUND
                         || s.result == CURLE_FTP_COULDNT_RETR_FILE;
    if (s.reached >= Stage::LoggedIn && refused) {
        file.missing = true;
        return {};
    }
    return o;
}

StepOutcome FtpConnection::makeFolder(const QString &name)
{
    Session s;
    Impl::Job job;
    // A folder that is there already refuses; the next step into it tells
    // whether it is there.
    job.after << ("*MKD " + name).toUtf8();
    return d->run(job, s);
}

void FtpConnection::removeFirst(const QStringList &names)
{
    d->pendingRemovals += names;
}

StepOutcome FtpConnection::checkIdentity()
{
    Session s;
    Impl::Job job;
    job.identityOnly = true;
    // Plain FTP shows no identity: the greeting is all there is to see.
    if (!d->secure)
        job.stopAt = Stage::Greeted;
    return d->run(job, s);
}

} // namespace velbo
