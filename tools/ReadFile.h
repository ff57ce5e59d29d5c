#pragma once
// Opening the program's own data files for reading without ever waiting or
// reading without end: only a regular file of at most MaxDataFileSize bytes
// is read. A FIFO, a device (also through a symbolic link, such as one to
// /dev/zero), a socket or a directory is not.
#include <QString>

namespace velbo {

inline constexpr qint64 MaxDataFileSize = qint64(256) << 20; // 256 MiB

class DataFileReader {
public:
    enum class Status { Missing, Open, NotUsable };

    // Opens the file at path (following symbolic links) without blocking.
    explicit DataFileReader(const QString &path);
    ~DataFileReader();
    DataFileReader(const DataFileReader &) = delete;
    DataFileReader &operator=(const DataFileReader &) = delete;

    // Missing: nothing at path (a dangling link counts as nothing);
    // NotUsable: something that is not a regular file, one that is too
    // large, or one that cannot be opened; Open: ready to read.
    Status status() const { return m_status; }

    // Up to size bytes; 0 at the end, -1 on an error. Never more than
    // MaxDataFileSize in all: a file that grows beyond it reads as an error.
    qint64 read(char *data, qint64 size);

    // Back to the beginning, to read the file once more; false on an error.
    bool rewind();

private:
    Status m_status = Status::Missing;
    int m_fd = -1;
    qint64 m_total = 0;
};

// What stands at path, without opening it: whether the program may read it
// as a data file (see DataFileReader).
DataFileReader::Status dataFileStatus(const QString &path);

} // namespace velbo
