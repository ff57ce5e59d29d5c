#pragma once
// Lets another thread end a running upload at once: the window that closes
// while an upload waits for the server.
#include <atomic>
#include <mutex>
#include <vector>

namespace velbo {

class FtpCancel {
public:
    // Any thread. Marks the uploads as cancelled and shuts down the sockets
    // they have open, so that even a wait inside the FTP client ends now.
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }

    // For the upload: the sockets it has open. A socket is shut down, never
    // closed, here; its owner closes it.
    void watch(int socket);
    void unwatch(int socket);
    // Shuts down every watched socket (the end of an upload: no "QUIT" goes out).
    void shutDownSockets();
    // Changes whenever a peer takes bytes from a watched socket: bytes
    // still queued, the window the peer offers, the state of the
    // connection. So a transfer is seen moving even after every byte has
    // left the uploader, while a slow server drains the buffers.
    long long progressMark();

private:
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    std::vector<int> m_sockets;

};

} // namespace velbo
