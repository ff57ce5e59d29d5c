#pragma once
// A real FTP server (pyftpdlib) on 127.0.0.1 for the upload tests; see
// ftp_server.py beside this file for its users and their behaviour.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << l.join(QStringLiteral(", ")).toStdString();
}

namespace testsupport {

class FtpTestServer {
public:
    static inline const QString Password = QStringLiteral("geheim");

    // How late the greeting and the replies to USER and PASS come on
    // slowLoginPort(); set before start().
    void setLoginDelaySeconds(double seconds) { m_loginDelay = seconds; }
    // Starts the server with an empty home directory and waits until it
    // accepts connections, on a free port or the one given. False (with a
    // test failure) when it does not.
    bool start(int port = 0);
    void stop();
    ~FtpTestServer() { stop(); }

    int port() const { return m_port; }
    int badGreetingPort() const { return m_badGreetingPort; }
    // The same server, sending each reply (the greeting too) 10 s late.
    int slowPort() const { return m_slowPort; }
    // Greets with 220 and closes the connection at once.
    int closingPort() const { return m_closingPort; }
    // The same server, with the greeting and each reply of the login late.
    int slowLoginPort() const { return m_slowLoginPort; }
    // One fault for the next matching command, "RNTO result.inc refuse"
    // (see server_faults.py beside this file).
    void setFault(const QString &rule);
    void clearFault();
    // The directory the server serves as "/".
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }

    // What the server saw since the last clearLog(): "CONNECT", "USER velbo",
    // "PASS", "LOGIN velbo", "LOGINFAIL velbo", "CWD htdocs", "STOR a.css", ...
    QStringList log() const;
    void clearLog();
    // The commands of the log alone (verbs, without CONNECT/LOGIN lines).
    QStringList commands() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    int m_badGreetingPort = 0;
    int m_slowPort = 0;
    int m_closingPort = 0;
    int m_slowLoginPort = 0;
    double m_loginDelay = 8;
};

// One server for a whole test program, started by the first test that asks,
// so that a server that does not start fails that test (a failure in a
// suite's set-up would only skip it); nullptr when it did not start.
FtpTestServer *sharedFtpServer();

// A port on 127.0.0.1 where nothing listens.
int closedPort();

// Listens on 127.0.0.1 but never accepts: the system completes the
// connection, and no greeting ever comes.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace testsupport
