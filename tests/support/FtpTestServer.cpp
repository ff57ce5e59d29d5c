/*
 * Runs a Python FTP server as a child process and gives tests its ports, its command log and a way
 * to make it fail on purpose. start() launches the script, reads one line of port numbers from its
 * standard output and then probes the main port until it greets. After that, test and server
 * exchange data through files in the temporary directory: the log, read anew on each call, and the
 * fault rule. The socket code at the end needs no server process; it provides ports that refuse
 * connections or stay silent.
 */
#include "support/FtpTestServer.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Port and address are stored in network byte order, as the socket calls expect. Port 0 is valid
// for bind() and lets the system choose a free one.
sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// True when a server on the port sends a greeting starting with "220".
bool greets(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const sockaddr_in a = loopback(port);
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    if (ok) {
        // The wait is limited to 2 s because recv() alone would block for good on a server that
        // accepts but says nothing. Fewer than three bytes also count as no greeting, and start()
        // then probes again.
        pollfd p{fd, POLLIN, 0};
        char buf[4] = {};
        ok = ::poll(&p, 1, 2000) == 1 && ::recv(fd, buf, 3, 0) == 3 && std::string_view(buf, 3) == "220";
    }
    ::close(fd);
    return ok;
}

QString logPath(const QTemporaryDir &dir)
{
    return dir.path() + QStringLiteral("/ftp.log");
}
} // namespace

FtpTestServer *sharedFtpServer()
{
    static std::unique_ptr<FtpTestServer> server;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed start is not repeated: later callers get nullptr at
        // once instead of waiting through the time limits again.
        tried = true;
        server = std::make_unique<FtpTestServer>();
        if (!server->start())
            server.reset();
    }
    return server.get();
}

bool FtpTestServer::start(int port)
{
    if (!m_dir.isValid() || !QDir().mkpath(home())) {
        ADD_FAILURE() << "no directory for the FTP server";
        return false;
    }
    clearLog();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // What the server says on its error channel goes to a file: a pipe that
    // nobody reads while a test waits would fill up and stop the server.
    m_process->setStandardErrorFile(m_dir.path() + QStringLiteral("/ftp.err"));
    // Not the test's working directory, which may go before the server does.
    m_process->setWorkingDirectory(m_dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets its environment when it starts, so a delay set later has no effect until the
    // next start().
    environment.insert(QStringLiteral("VELBO_TEST_LOGIN_DELAY_SECONDS"), QString::number(m_loginDelay));
    m_process->setProcessEnvironment(environment);
    m_process->start(systemPython(),
                     {QStringLiteral(VELBO_SOURCE_DIR "/tests/support/ftp_server.py"), home(),
                      logPath(m_dir), QString::number(port)});
    if (!m_process->waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start " << systemPython().toStdString();
        return false;
    }
    // The server prints its ports once it listens.
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // The line may arrive in pieces, so output is gathered until a newline. A 200 ms wait without
    // data ends the loop only if the process has also exited.
    while (!out.contains('\n') && clock.elapsed() < 15000) {
        if (!m_process->waitForReadyRead(200) && m_process->state() == QProcess::NotRunning)
            break;
        out += m_process->readAllStandardOutput();
    }
    const QList<QByteArray> words = out.trimmed().split(' ');
    // Five ports must follow the keyword: "PORTS 4001 4002 4003 4004 4005" sets m_port to 4001 and
    // m_slowLoginPort to 4005. Empty output after a timeout fails here too.
    if (words.size() != 6 || words[0] != "PORTS") {
        ADD_FAILURE() << "the FTP server did not start: " << out.constData()
                      << readBytes(m_dir.path() + QStringLiteral("/ftp.err")).constData();
        stop();
        return false;
    }
    m_port = words[1].toInt();
    m_badGreetingPort = words[2].toInt();
    m_slowPort = words[3].toInt();
    m_closingPort = words[4].toInt();
    m_slowLoginPort = words[5].toInt();
    // Make sure it answers before the tests talk to it.
    while (clock.elapsed() < 15000) {
        if (greets(m_port)) {
            // The probes are connections like any other, so their entries are removed before a
            // test looks at the log.
            clearLog();
            return true;
        }
        QThread::msleep(20);
    }
    ADD_FAILURE() << "the FTP server does not answer on port " << m_port;
    stop();
    return false;
}

// May be called before start() or twice, as a null process is skipped. The port numbers keep their
// values, so a test can pass port() to start() again.
void FtpTestServer::stop()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

QStringList FtpTestServer::log() const
{
    QFile f(logPath(m_dir));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void FtpTestServer::clearLog()
{
    QFile f(logPath(m_dir));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot clear the FTP server's log";
}

void FtpTestServer::setFault(const QString &rule)
{
    writeBytes(m_dir.path() + QStringLiteral("/fault.txt"), rule.toUtf8());
}

void FtpTestServer::clearFault()
{
    QFile::remove(m_dir.path() + QStringLiteral("/fault.txt"));
}

QStringList FtpTestServer::commands() const
{
    QStringList verbs;
    for (const QString &line : log()) {
        // The text before the first space: "STOR a.css" gives "STOR", and a line without a space,
        // such as "PASS", is taken whole.
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        if (verb != QLatin1String("CONNECT") && verb != QLatin1String("LOGIN")
            && verb != QLatin1String("LOGINFAIL"))
            verbs << verb;
    }
    return verbs;
}

int closedPort()
{
    SilentListener l;
    return l.port(); // closed again when l goes
}

SilentListener::SilentListener()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    // Each call runs only if the one before it succeeded. getsockname() overwrites the requested
    // port 0 with the port the system chose; after a failure m_port stays 0.
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0
        || ::listen(m_fd, 8) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
        return;
    }
    m_port = ntohs(a.sin_port);
}

SilentListener::~SilentListener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace testsupport
