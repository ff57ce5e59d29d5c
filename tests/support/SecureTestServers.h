#pragma once
// Real FTPS and SFTP servers on 127.0.0.1 for the upload tests; see
// ftps_server.py and sftp_server.py beside this file.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

inline const QString SecureUser = QStringLiteral("velbo");
inline const QString SecurePassword = QStringLiteral("geheim");

// FTPS listeners, one per test certificate: "good", "wronghost", "expired",
// "selfsigned", "other" and "plain" (no TLS); the certificates are made by
// a test CA when the servers start.
class FtpsTestServers {
public:
    bool start(); // false (with a test failure) when they do not start
    ~FtpsTestServers();

    int port(const QString &name) const { return m_ports.value(name); }
    QString caFile() const { return m_dir.path() + QStringLiteral("/ca.pem"); }
    // SHA-256 of a certificate as the server's own library computed it.
    QString fingerprint(const QString &name) const;
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QStringList log() const; // "AUTH TLS", "PROT P", "USER velbo", ...
    void clearLog();
    // One fault for the next matching command (see server_faults.py).
    void setFault(const QString &rule);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QMap<QString, int> m_ports;
};

// One set of FTPS servers for a whole test program (nullptr when they did
// not start).
FtpsTestServers *sharedFtpsServers();

class SftpTestServer {
public:
    // Starts on a free port or the one given, with the host key kept in
    // the server's directory (made on the first start).
    bool start(int port = 0);
    void stop();
    // Starts again on the same port with a new host key.
    bool restartWithNewHostKey();
    ~SftpTestServer() { stop(); }

    int port() const { return m_port; }
    QString fingerprint() const { return m_fingerprint; } // "SHA256:..." as asyncssh computes it
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QStringList log() const; // "CONNECT", "LOGIN velbo", "LOGINFAIL velbo"
    void clearLog();
    // One fault for the next matching rename (see server_faults.py).
    void setFault(const QString &rule);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    int m_keyNumber = 0;
    QString m_fingerprint;
};

} // namespace testsupport
