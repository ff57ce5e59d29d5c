#pragma once
// Closing a TLS data connection without losing the end of an upload.
//
// A TLS 1.3 server may send its session tickets at any time after the
// handshake, and libcurl (before 8.9) closes an FTPS data connection right
// after its close_notify, without reading them. Whatever then arrives on
// the closed socket makes the kernel reset the connection, and a reset
// throws away the part of the upload still in the send buffer: the server
// holds a cut file (and may even confirm it with 226).
//
// So the socket is half-closed first (the server sees the end of the
// upload), and everything the server still sends is read and dropped until
// it closes its side, an error ends the connection, or the time is up; only
// then may the socket be closed.
#include <chrono>

namespace velbo {

// Half-closes the socket and waits for the peer to close its side; the
// caller closes the socket afterwards. The wait ends at once when the
// socket is shut down from another thread (a cancel).
void awaitPeerClose(int socket, std::chrono::milliseconds limit);

} // namespace velbo
