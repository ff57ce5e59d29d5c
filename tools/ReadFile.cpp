/*
 * Checks the type and size of a file before reading it, and counts the bytes while reading,
 * because a file can grow after the check. The descriptor is valid exactly while the status is
 * Open; otherwise m_fd is -1, and read() and rewind() fail.
 */
#include "tools/ReadFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velbo {
namespace {

DataFileReader::Status statusOf(const struct stat &st)
{
    if (!S_ISREG(st.st_mode) || st.st_size > MaxDataFileSize)
        return DataFileReader::Status::NotUsable;
    return DataFileReader::Status::Open;
}

} // namespace

DataFileReader::DataFileReader(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO without a writer returns at once.
    m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0) {
        m_status = errno == ENOENT ? Status::Missing : Status::NotUsable;
        return;
    }
    struct stat st {};
    // Asked of the open descriptor and not of the path, so the file checked is the one that is
    // read.
    if (::fstat(m_fd, &st) != 0 || statusOf(st) != Status::Open) {
        m_status = Status::NotUsable;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_status = Status::Open;
}

DataFileReader::~DataFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 DataFileReader::read(char *data, qint64 size)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // The count covers all calls since the start or the last rewind(), which sets it back for
        // a full second pass.
        m_total += n;
        if (m_total > MaxDataFileSize)
            return -1;
        return n;
    }
}

bool DataFileReader::rewind()
{
    if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        return false;
    m_total = 0;
    return true;
}

// Reads only the file's metadata, so Open here does not promise that a DataFileReader can open it,
// for example without read permission.
DataFileReader::Status dataFileStatus(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? DataFileReader::Status::Missing : DataFileReader::Status::NotUsable;
    return statusOf(st);
}

} // namespace velbo
