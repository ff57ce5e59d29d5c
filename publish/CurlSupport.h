#pragma once
// Small pieces the FTP and SFTP connections share.
#include "publish/ServerConnection.h"

#include <QByteArray>
#include <QString>

#include <QList>

#include <curl/curl.h>

#include <chrono>
#include <optional>

namespace velbo {

class FtpCancel;

void initCurlOnce();

struct CurlEasy {
    CURL *h = nullptr;
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy &) = delete;
    CurlEasy &operator=(const CurlEasy &) = delete;
};

// Lines for CURLOPT_QUOTE and its kin, freed with the object.
struct CurlList {
    curl_slist *list = nullptr;
    explicit CurlList(const QList<QByteArray> &lines);
    ~CurlList();
    CurlList(const CurlList &) = delete;
    CurlList &operator=(const CurlList &) = delete;
};

// The multi handle keeps the connection between the steps; the easy handle
// is added for a step and removed after it.
struct MultiHandle {
    CURLM *m = curl_multi_init();
    MultiHandle() = default;
    ~MultiHandle();
    MultiHandle(const MultiHandle &) = delete;
    MultiHandle &operator=(const MultiHandle &) = delete;
};

struct AddedHandle {
    CURLM *m;
    CURL *h;
    bool added;
    AddedHandle(CURLM *multi, CURL *easy);
    ~AddedHandle();
    AddedHandle(const AddedHandle &) = delete;
    AddedHandle &operator=(const AddedHandle &) = delete;
};

// The sockets the handle opens are known to the canceller, so that it can
// end even a wait inside libcurl. (The canceller outlives the connection,
// which may be closed after the step that opened it.)
void watchSockets(CURL *easy, FtpCancel *cancel);

// How the sockets of an FTPS connection are closed: after the server has
// closed its side, for at most the given time (see CloseAfterPeer.h). Must
// outlive the connection, like the canceller.
struct PeerClose {
    FtpCancel *cancel = nullptr;
    std::chrono::milliseconds limit{0};
};
void watchSocketsClosingAfterPeer(CURL *easy, PeerClose *close);

// Where a step of a transfer stands: when its current part began (the
// start, a command sent, the latest progress), the bytes the server had not
// yet taken from the buffers at the last look, and whether the time ran out.
struct StepClock {
    std::chrono::steady_clock::time_point started;
    long long unsent = 0;
    bool timedOut = false;
};

// Runs the step until it ends, is cancelled, or nothing has moved for the
// time-out; bytes the server takes from the buffers are progress too.
CURLcode runMulti(CURLM *multi, FtpCancel &cancel, StepClock &clock, std::chrono::steady_clock::duration timeout);

bool hasLineBreakOrNul(const QString &text);

// The host as an address needs it (an IPv6 address in brackets); nothing
// when the text cannot name a host at all (blanks, slashes, an "@" ...),
// which is reported like a host that cannot be found.
std::optional<QByteArray> hostForUrl(const QString &host);

// The outcome when no connection came about because the host is unknown or
// takes no connection on the port; nothing for any other code.
std::optional<StepOutcome> unreachedOutcome(CURLcode rc, const QString &host, int port);

// "15 Sekunden" / "1 Sekunde".
QString secondsText(int seconds);

} // namespace velbo
