/*
 * Runs the Python FTPS and SFTP servers for the tests as child processes. Both classes start their
 * script through startScript(), which hands back the first line printed, and each reads its own
 * format from it: named ports for FTPS, a port and a host key fingerprint for SFTP. Logs and fault
 * rules are then exchanged through files in each object's temporary directory.
 */
#include "support/SecureTestServers.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {
namespace {

// Starts a server script and returns the first line it prints (empty, with
// a test failure, when none comes).
QByteArray startScript(QProcess &process, const QString &workDir, const QString &script, const QStringList &args)
{
    // Keeps error text out of standard output, where it could be mistaken for the line the caller
    // parses.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setWorkingDirectory(workDir);
    // The error channel goes to a file: a pipe that nobody reads while a
    // test waits would fill up and stop the server.
    const QString errorFile = workDir + QLatin1Char('/') + script + QStringLiteral(".err");
    process.setStandardErrorFile(errorFile);
    process.start(systemPython(), QStringList{QStringLiteral("-W"), QStringLiteral("ignore"),
                                              QStringLiteral(VELBO_SOURCE_DIR "/tests/support/") + script}
                                      + args);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start " << systemPython().toStdString();
        return {};
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // Output may come in pieces, so it is collected until a newline, for at most 30 s or until the
    // process has exited.
    while (!out.contains('\n') && clock.elapsed() < 30000) {
        if (!process.waitForReadyRead(200) && process.state() == QProcess::NotRunning)
            break;
        out += process.readAllStandardOutput();
    }
    // The newline decides, not the presence of text: half a line could hold a port number cut
    // short.
    if (!out.contains('\n')) {
        ADD_FAILURE() << script.toStdString() << " did not start: " << out.constData()
                      << readBytes(errorFile).constData();
        return {};
    }
    return out.left(out.indexOf('\n'));
}

// A log that cannot be opened, for instance because it does not exist yet, reads as empty and
// causes no test failure.
QStringList readLog(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void truncate(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot clear " << path.toStdString();
}

// Accepts a null pointer and leaves the pointer null, so it can be called repeatedly. It waits up
// to 5 s for the process to end before the object is destroyed.
void kill(std::unique_ptr<QProcess> &process)
{
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
    process.reset();
}

} // namespace

FtpsTestServers *sharedFtpsServers()
{
    static std::unique_ptr<FtpsTestServers> servers;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so that after a failed start each later caller gets nullptr
        // immediately.
        tried = true;
        servers = std::make_unique<FtpsTestServers>();
        if (!servers->start())
            servers.reset();
    }
    return servers.get();
}

bool FtpsTestServers::start()
{
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "no directory for the FTPS servers";
        return false;
    }
    m_process = std::make_unique<QProcess>();
    const QByteArray line = startScript(*m_process, m_dir.path(), QStringLiteral("ftps_server.py"), {m_dir.path()});
    const QList<QByteArray> words = line.split(' ');
    if (words.value(0) != "PORTS")
        return false;
    // Each word after the keyword is split at its first "=": a word "x=4001" stores 4001 under
    // "x". start() succeeds only with exactly six entries.
    for (const QByteArray &w : words.mid(1))
        m_ports.insert(QString::fromLatin1(w.left(w.indexOf('='))), w.mid(w.indexOf('=') + 1).toInt());
    return m_ports.size() == 6;
}

FtpsTestServers::~FtpsTestServers()
{
    kill(m_process);
}

QString FtpsTestServers::fingerprint(const QString &name) const
{
    // The fingerprint is read from a file named after the argument, with ".fp" added. Trimming
    // removes a line end that would spoil a comparison.
    return QString::fromLatin1(readBytes(m_dir.path() + QLatin1Char('/') + name + QStringLiteral(".fp")).trimmed());
}

QStringList FtpsTestServers::log() const
{
    return readLog(m_dir.path() + QStringLiteral("/ftps.log"));
}

void FtpsTestServers::setFault(const QString &rule)
{
    writeBytes(m_dir.path() + QStringLiteral("/fault.txt"), rule.toUtf8());
}

void FtpsTestServers::clearLog()
{
    truncate(m_dir.path() + QStringLiteral("/ftps.log"));
}

bool SftpTestServer::start(int port)
{
    if (!m_dir.isValid() || !QDir().mkpath(home())) {
        ADD_FAILURE() << "no directory for the SFTP server";
        return false;
    }
    m_process = std::make_unique<QProcess>();
    // The number makes the file name differ after restartWithNewHostKey(), so the script is not
    // pointed at the previous key file.
    const QString keyFile = m_dir.path() + QStringLiteral("/hostkey-%1").arg(m_keyNumber);
    const QByteArray line = startScript(*m_process, m_dir.path(), QStringLiteral("sftp_server.py"),
                                        {home(), m_dir.path() + QStringLiteral("/sftp.log"), keyFile,
                                         QString::number(port)});
    const QList<QByteArray> words = line.split(' ');
    // Three words are expected, the port second and the fingerprint third. With anything else the
    // process is stopped, so a failed start leaves none running.
    if (words.size() != 3 || words[0] != "PORT") {
        stop();
        return false;
    }
    m_port = words[1].toInt();
    m_fingerprint = QString::fromLatin1(words[2]);
    return true;
}

void SftpTestServer::stop()
{
    kill(m_process);
}

// Needs an earlier successful start(), whose port it uses again: clients find the same address
// with another host key. The old process has to stop first because it still holds that port. The
// directory stays the same, so home() keeps its place.
bool SftpTestServer::restartWithNewHostKey()
{
    stop();
    ++m_keyNumber;
    return start(m_port);
}

QStringList SftpTestServer::log() const
{
    return readLog(m_dir.path() + QStringLiteral("/sftp.log"));
}

void SftpTestServer::setFault(const QString &rule)
{
    writeBytes(m_dir.path() + QStringLiteral("/fault.txt"), rule.toUtf8());
}

void SftpTestServer::clearLog()
{
    truncate(m_dir.path() + QStringLiteral("/sftp.log"));
}

} // namespace testsupport
