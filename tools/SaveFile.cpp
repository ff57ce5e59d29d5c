#include "tools/SaveFile.h"

#include "tools/Error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velbo {
namespace {

constexpr qsizetype kChunk = 1 << 20;

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

QString systemErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert.");
    case ENOENT:
        return QStringLiteral("Das System kann den angegebenen Pfad nicht finden.");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Verzeichnis.");
    case EISDIR:
        return QStringLiteral("Der Pfad ist ein Verzeichnis.");
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    case EDQUOT:
        return QStringLiteral("Das Speicherkontingent ist erschöpft.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang.");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString cannotCreateMessage(const QString &path, int error)
{
    return QStringLiteral("Die Datei \"%1\" kann nicht erstellt werden. %2").arg(path, systemErrorText(error));
}

AtomicFileWriter::AtomicFileWriter(QString path) : m_path(std::move(path))
{
    const QByteArray target = QFile::encodeName(m_path);
    const QFileInfo info(m_path);
    if (info.isDir())
        fail(EISDIR);
    m_tempPath = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + info.fileName()) + ".XXXXXX";
    m_fd = ::mkstemp(m_tempPath.data());
    if (m_fd < 0)
        fail(errno);
    // Keep the mode of a file that is replaced; a new file gets the usual 0666 less umask.
    struct stat st {};
    mode_t mode;
    if (::stat(target.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode);
    m_buffer.reserve(kChunk);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_tempPath.constData());
    }
}

void AtomicFileWriter::fail(int error)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_tempPath.constData());
        m_fd = -1;
    }
    throw Failure(cannotCreateMessage(m_path, error));
}

void AtomicFileWriter::flushBuffer()
{
    if (!writeAll(m_fd, m_buffer.constData(), m_buffer.size()))
        fail(errno);
    m_buffer.resize(0);
}

void AtomicFileWriter::write(QByteArrayView bytes)
{
    if (m_buffer.size() + bytes.size() > kChunk) {
        flushBuffer();
        if (bytes.size() >= kChunk) {
            if (!writeAll(m_fd, bytes.data(), bytes.size()))
                fail(errno);
            return;
        }
    }
    m_buffer.append(bytes);
}

void AtomicFileWriter::commit()
{
    flushBuffer();
    if (::close(m_fd) != 0) {
        const int error = errno;
        m_fd = -1;
        ::unlink(m_tempPath.constData());
        throw Failure(cannotCreateMessage(m_path, error));
    }
    m_fd = -1;
    if (::rename(m_tempPath.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        ::unlink(m_tempPath.constData());
        throw Failure(cannotCreateMessage(m_path, error));
    }
}

void writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    AtomicFileWriter writer(path);
    writer.write(bytes);
    writer.commit();
}

bool readWholeFile(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

} // namespace velbo
