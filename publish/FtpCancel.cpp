#include "publish/FtpCancel.h"

#include <algorithm>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace velbo {

void FtpCancel::cancel()
{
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

} // namespace velbo

namespace velbo {

long long FtpCancel::unsentBytes()
{
    const std::lock_guard lock(m_mutex);
    long long total = 0;
    for (const int socket : m_sockets) {
        int queued = 0;
        if (::ioctl(socket, SIOCOUTQ, &queued) == 0 && queued > 0)
            total += queued;
    }
    return total;
}

} // namespace velbo
