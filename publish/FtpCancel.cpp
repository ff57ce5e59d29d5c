/*
 * Keeps a mutex-guarded list of sockets that one thread can shut down while another waits on them,
 * and condenses their send state into one number.
 */
#include "publish/FtpCancel.h"

#include <algorithm>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velbo {

void FtpCancel::cancel()
{
    // Set before the list is locked, so a socket registered meanwhile is either in the list for
    // the shutdown or meets the flag in watch().
    m_cancelled = true;
    shutDownSockets();
}

void FtpCancel::watch(int socket)
{
    const std::lock_guard lock(m_mutex);
    m_sockets.push_back(socket);
    if (m_cancelled)
        ::shutdown(socket, SHUT_RDWR);
}

// Must precede the owner's close, since the system may reuse the descriptor number.
void FtpCancel::unwatch(int socket)
{
    const std::lock_guard lock(m_mutex);
    m_sockets.erase(std::remove(m_sockets.begin(), m_sockets.end(), socket), m_sockets.end());
}

void FtpCancel::shutDownSockets()
{
    const std::lock_guard lock(m_mutex);
    for (const int socket : m_sockets)
        ::shutdown(socket, SHUT_RDWR);
}

long long FtpCancel::progressMark()
{
    const std::lock_guard lock(m_mutex);
    long long mark = 0;
    for (const int socket : m_sockets) {
        int queued = 0;
        if (::ioctl(socket, SIOCOUTQ, &queued) == 0 && queued > 0)
            mark += queued;
        tcp_info info{};
        socklen_t length = sizeof info;
        // 1000 bytes queued, window 512 and state 1 add 1000 + 131072 + 1 = 132073; a failed query
        // adds nothing.
        if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0)
            mark += (static_cast<long long>(info.tcpi_snd_wnd) << 8) + info.tcpi_state;
    }
    return mark;
}

} // namespace velbo
