/*
 * Runs a real vsftpd as a child process of the test: start() lays out the directories, picks a
 * port, writes the configuration and returns true once the server answers with its greeting. The
 * server's files live below one temporary directory, so the destructor ends the process before
 * that directory is removed with the other members. Because a folder is handed to another user,
 * the test needs the right to change file owners.
 */
#include "support/VsftpdTestServer.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// Binds to port 0, which lets the kernel choose, and reads the choice back with getsockname. The
// socket is closed again so that vsftpd can bind the port; 0 is returned when either call fails.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// The server greets on the port within two seconds.
bool greets(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopback(port);
    bool ok = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0) {
        pollfd p{fd, POLLIN, 0};
        char buffer[4] = {};
        // 220 is FTP's reply code for a ready service; a successful connect alone would not show
        // that the server has got as far as answering.
        ok = ::poll(&p, 1, 2000) == 1 && ::recv(fd, buffer, 3, 0) == 3 && QByteArray(buffer, 3) == "220";
    }
    ::close(fd);
    return ok;
}

} // namespace

bool VsftpdTestServer::start(const QString &certificateFile, const QString &keyFile)
{
    const QString program = QStringLiteral("/usr/sbin/vsftpd");
    const passwd *ftpUser = ::getpwnam("ftp"); // made by Debian's package
    if (!QFile::exists(program) || !ftpUser) {
        ADD_FAILURE() << "vsftpd is not installed (scripts/install-deps.sh)";
        return false;
    }
    if (!m_dir.isValid())
        return false;
    // The anonymous root must not be writable by the server's user; the
    // folder below it is.
    const QString root = m_dir.path();
    const QString empty = root + QStringLiteral("/leer");
    const QString htdocs = home() + QStringLiteral("/htdocs");
    QDir().mkpath(empty);
    QDir().mkpath(htdocs);
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                      | QFile::ReadOther | QFile::ExeOther;
    // Mode 0755. QTemporaryDir creates its directory for the owner alone, so without this the user
    // ftp could not pass through it to home().
    for (const QString &dir : {root, home(), empty, htdocs})
        QFile::setPermissions(dir, open);
    if (::chown(QFile::encodeName(htdocs).constData(), ftpUser->pw_uid, ftpUser->pw_gid) != 0) {
        ADD_FAILURE() << "cannot hand " << htdocs.toStdString() << " to the user ftp";
        return false;
    }
    m_port = freePort();
    const QString config = root + QStringLiteral("/vsftpd.conf");
    // background=NO keeps vsftpd the direct child, so that kill() reaches it. The two force_anon
    // options refuse logins and transfers without TLS, and require_ssl_reuse=NO accepts data
    // connections that do not resume the control connection's TLS session.
    const QByteArray lines = "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port="
                             + QByteArray::number(m_port)
                             + "\nbackground=NO\n"
                               "anonymous_enable=YES\nno_anon_password=YES\nlocal_enable=NO\n"
                               "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                               "anon_other_write_enable=YES\nanon_umask=022\n"
                               "anon_root="
                             + QFile::encodeName(home()) + "\nsecure_chroot_dir=" + QFile::encodeName(empty)
                             + "\nftp_username=ftp\nseccomp_sandbox=NO\n"
                               "pasv_enable=YES\npasv_address=127.0.0.1\n"
                               "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
                               "force_anon_data_ssl=YES\nrequire_ssl_reuse=NO\n"
                               "rsa_cert_file="
                             + QFile::encodeName(certificateFile) + "\nrsa_private_key_file=" + QFile::encodeName(keyFile)
                             + "\nxferlog_enable=NO\nvsftpd_log_file=" + QFile::encodeName(root)
                             + "/vsftpd.log\n";
    writeBytes(config, lines);
    m_process = std::make_unique<QProcess>();
    // Startup errors go to this file, which the failure message at the end of start() quotes.
    m_process->setStandardOutputFile(root + QStringLiteral("/vsftpd.out"));
    m_process->setStandardErrorFile(root + QStringLiteral("/vsftpd.out"));
    m_process->start(program, QStringList{config});
    if (!m_process->waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start vsftpd";
        return false;
    }
    // Ready when it greets.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && m_process->state() == QProcess::Running) {
        if (greets(m_port))
            return true;
        // Until vsftpd listens, connect is refused at once; the pause keeps the loop from
        // spinning.
        QThread::msleep(50);
    }
    ADD_FAILURE() << "vsftpd did not start: " << readBytes(root + QStringLiteral("/vsftpd.out")).constData();
    return false;
}

VsftpdTestServer::~VsftpdTestServer()
{
    // m_process is still null when start() gave up before creating it.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

} // namespace testsupport
