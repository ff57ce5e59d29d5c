#pragma once
// vsftpd (Debian's FTP server) with explicit TLS on 127.0.0.1, started in
// the foreground with a configuration of its own in a temporary directory:
// a second, real FTPS server beside the test server in ftps_server.py. It
// speaks TLS 1.3 with the certificate of the "good" FTPS test listener.
// Logins are anonymous ("anonymous", any password), which may write, rename
// and delete in home()/htdocs (and nowhere else).
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class VsftpdTestServer {
public:
    // false (with a test failure) when it does not start.
    bool start(const QString &certificateFile, const QString &keyFile);
    ~VsftpdTestServer();

    int port() const { return m_port; }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

} // namespace testsupport
