#include "tools/SaveFile.h"

#include "tools/Error.h"
#include "tools/ReadFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/file.h>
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

namespace {

// Where a write of path goes: a symbolic link to a regular file, or to
// nothing yet in an existing directory, is written through (the link stays);
// a link to anything else (a device, a FIFO) is replaced itself.
QString writeTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    if (info.exists())
        return info.isFile() ? info.canonicalFilePath() : path;
    const QFileInfo target(info.symLinkTarget());
    if (!target.isSymLink() && QFileInfo(target.absolutePath()).isDir())
        return target.absoluteFilePath();
    return path;
}

// The temporary files of the target's earlier writes that did not finish
// (their process was killed): same directory, ".<name>.XXXXXX". One still
// being written holds its lock and is left alone.
void removeStaleTemporaries(const QString &dir, const QString &fileName)
{
    const QByteArray prefix = QFile::encodeName(QLatin1Char('.') + fileName) + '.';
    const QByteArray dirName = QFile::encodeName(dir);
    DIR *d = ::opendir(dirName.constData());
    if (!d)
        return;
    while (const dirent *entry = ::readdir(d)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        const bool generated = std::all_of(name.begin() + prefix.size(), name.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
        if (!generated)
            continue;
        const int fd = ::openat(::dirfd(d), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(d), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

// Makes a rename in the directory durable.
void syncDirectory(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(QString path, FileAccess access) : m_path(std::move(path))
{
    const QFileInfo info(writeTarget(m_path));
    if (info.isDir())
        fail(EISDIR);
    m_target = QFile::encodeName(info.absoluteFilePath());
    m_dir = info.absolutePath();
    m_fileName = info.fileName();
    const QByteArray pattern = QFile::encodeName(m_dir + QLatin1Char('/') + QLatin1Char('.') + m_fileName) + ".XXXXXX";
    // The lock is held until the file is renamed or removed: another write
    // of the same target sees that this one is still alive. Between the
    // creation and the lock, that write may take the new file for a stale
    // one and remove it; then it is made anew.
    for (int attempt = 0;; ++attempt) {
        m_tempPath = pattern;
        m_fd = ::mkostemp(m_tempPath.data(), O_CLOEXEC);
        if (m_fd < 0)
            fail(errno);
        ::flock(m_fd, LOCK_EX);
        struct stat st {};
        if (::fstat(m_fd, &st) != 0)
            fail(errno);
        if (st.st_nlink > 0)
            break;
        ::close(m_fd);
        m_fd = -1;
        if (attempt == 100)
            fail(EEXIST);
    }
    // Keep the mode of a regular file that is replaced; a new file gets the
    // usual 0666 less umask.
    struct stat st {};
    mode_t mode;
    if (::stat(m_target.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, access == FileAccess::OwnerOnly ? mode_t(0600) : mode);
    m_buffer.reserve(kChunk);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd >= 0) {
        ::unlink(m_tempPath.constData());
        ::close(m_fd);
    }
}

void AtomicFileWriter::fail(int error)
{
    if (m_fd >= 0) {
        ::unlink(m_tempPath.constData());
        ::close(m_fd);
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
    // On the disk before it takes the target's name: after a crash the
    // target is the old file or the whole new one.
    if (::fsync(m_fd) != 0)
        fail(errno);
    if (::rename(m_tempPath.constData(), m_target.constData()) != 0)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throw Failure(cannotCreateMessage(m_path, errno));
    syncDirectory(m_dir);
    removeStaleTemporaries(m_dir, m_fileName);
}

void writeFileAtomically(const QString &path, QByteArrayView bytes, FileAccess access)
{
    AtomicFileWriter writer(path, access);
    writer.write(bytes);
    writer.commit();
}

void copyFileAtomically(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden").arg(from));
    AtomicFileWriter writer(to);
    const std::unique_ptr<char[]> block(new char[size_t(kChunk)]);
    for (;;) {
        const qint64 n = source.read(block.get(), kChunk);
        if (n < 0)
            throw Failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden").arg(from));
        if (n == 0)
            break;
        writer.write(QByteArrayView(block.get(), qsizetype(n)));
    }
    writer.commit();
}

bool readWholeFile(const QString &path, QByteArray &bytes)
{
    DataFileReader file(path);
    if (file.status() != DataFileReader::Status::Open)
        return false;
    bytes.clear();
    constexpr qint64 Block = 64 * 1024;
    for (;;) {
        const qsizetype used = bytes.size();
        bytes.resize(used + Block);
        const qint64 n = file.read(bytes.data() + used, Block);
        if (n < 0) {
            bytes.clear();
            return false;
        }
        bytes.resize(used + qsizetype(n));
        if (n == 0)
            return true;
    }
}

} // namespace velbo
