// Closing an upload's connection after the peer: on a real TCP connection
// over 127.0.0.1, a peer that sends a few bytes after the upload has been
// written (as a TLS 1.3 server sends its session tickets) still gets every
// byte, and the wait for the peer is bounded.
#include "publish/CloseAfterPeer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A connected pair on 127.0.0.1. The uploader's send buffer takes the whole
// upload at once, the peer's receive buffer only a small part of it: most of
// the upload is still on this side when the uploader is done writing.
struct Pair {
    int uploader = -1;
    int peer = -1;
    Pair()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 32 * 1024;
        ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
            ::close(listener);
            return;
        }
        uploader = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int large = 8 * 1024 * 1024;
        // As root the limit of the system does not apply.
        if (::setsockopt(uploader, SOL_SOCKET, SO_SNDBUFFORCE, &large, sizeof large) != 0)
            ::setsockopt(uploader, SOL_SOCKET, SO_SNDBUF, &large, sizeof large);
        if (::connect(uploader, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
            peer = ::accept(listener, nullptr, nullptr);
        ::close(listener);
    }
    ~Pair()
    {
        if (uploader >= 0)
            ::close(uploader);
        if (peer >= 0)
            ::close(peer);
    }
    Pair(const Pair &) = delete;
    Pair &operator=(const Pair &) = delete;
    bool ok() const { return uploader >= 0 && peer >= 0; }
};

bool sendAll(int socket, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Reads until the end or an error (a reset); the bytes that came.
qint64 readToEnd(int socket)
{
    qint64 total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return total;
        total += n;
    }
}

const QByteArray Upload(2 * 1024 * 1024, 'u');

// The peer waits until the uploader is done, sends its "ticket", then takes
// the upload. The socket is closed after awaitPeerClose, as the FTP client
// closes it.
TEST(CloseAfterPeerTest, APeerSendingAfterTheLastByteStillGetsTheWholeUpload)
{
    Pair pair;
    ASSERT_TRUE(pair.ok());
    std::atomic<bool> written{false};
    qint64 arrived = -1;
    std::thread peer([&] {
        while (!written)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(200ms); // the uploader's side is closed by now
        const char ticket[250] = {};
        ::send(pair.peer, ticket, sizeof ticket, MSG_NOSIGNAL);
        arrived = readToEnd(pair.peer);
        ::close(pair.peer);
        pair.peer = -1;
    });
    ASSERT_TRUE(sendAll(pair.uploader, Upload));
    written = true;
    velbo::awaitPeerClose(pair.uploader, 10s);
    ::close(pair.uploader);
    pair.uploader = -1;
    peer.join();
    EXPECT_EQ(arrived, Upload.size());
}

// The wait has an end: a peer that takes the upload but never closes, one
// that never stops sending, and a cancel (the socket shut down from another
// thread) while the time limit is far away.
TEST(CloseAfterPeerTest, TheWaitEndsAtTheTimeLimitOrWhenTheSocketIsShutDown)
{
    struct Case {
        const char *name;
        std::chrono::milliseconds limit;
        bool peerSends;
        bool cancel;
        qint64 atLeastMs;
        qint64 atMostMs;
    };
    const Case cases[] = {
        {"the peer holds its side open", 1000ms, false, false, 900, 5000},
        {"the peer keeps sending", 1000ms, true, false, 900, 5000},
        {"cancelled", 60000ms, false, true, 200, 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair;
        ASSERT_TRUE(pair.ok());
        std::atomic<bool> done{false};
        std::thread peer([&] {
            const QByteArray chunk(4096, 'p');
            char buffer[65536];
            while (!done) {
                if (c.peerSends)
                    ::send(pair.peer, chunk.constData(), static_cast<size_t>(chunk.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
                ::recv(pair.peer, buffer, sizeof buffer, MSG_DONTWAIT);
                std::this_thread::sleep_for(1ms);
            }
        });
        std::thread canceller([&] {
            if (!c.cancel)
                return;
            std::this_thread::sleep_for(300ms);
            ::shutdown(pair.uploader, SHUT_RDWR);
        });
        ASSERT_TRUE(sendAll(pair.uploader, QByteArray(64 * 1024, 'u')));
        QElapsedTimer clock;
        clock.start();
        velbo::awaitPeerClose(pair.uploader, c.limit);
        const qint64 elapsed = clock.elapsed();
        done = true;
        peer.join();
        canceller.join();
        EXPECT_GE(elapsed, c.atLeastMs);
        EXPECT_LT(elapsed, c.atMostMs);
    }
}

} // namespace
