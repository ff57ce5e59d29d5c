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
    // The bytes written to the watched sockets that the peer has not yet
    // taken: when this changes, a transfer is moving even though every
    // byte has left the uploader (a slow server drains the buffers).
    long long unsentBytes();

private:
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    std::vector<int> m_sockets;
};

} // namespace velbo
