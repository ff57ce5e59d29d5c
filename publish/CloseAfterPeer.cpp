#include "publish/CloseAfterPeer.h"

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>

namespace velbo {

void awaitPeerClose(int socket, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    if (::shutdown(socket, SHUT_WR) != 0)
        return;
    const auto end = Clock::now() + limit;
    // A server that keeps sending is cut off by the time limit; what it
    // sends is never kept.
    char sink[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return;
        pollfd p{socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        const ssize_t n = ::recv(socket, sink, sizeof sink, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return; // the server closed its side, or the connection is gone
    }
}

} // namespace velbo
