#pragma once
// The common form of every generated file: lines in Windows-1252, each ended
// by CR LF, no byte-order mark. A line may hold CR characters of its own.
#include "tools/CrLfLineWriter.h"
#include "tools/SaveFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstring>
#include <memory>

namespace velbo {

// `outStrings`: where a writer appends the lines of one generated file.
// Lines are bytes in the file's encoding (Windows-1252).
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void addLine(QByteArrayView line) = 0;
};

// Collects the lines (tests, and small files).
class LineList : public LineSink {
public:
    void addLine(QByteArrayView line) override { lines.append(line.toByteArray()); }
    QList<QByteArray> lines;
};

// Streams the lines into the file; the file replaces the old one on commit().
// Without commit() (an error on the way) the old file stays as it was.
class OutputFile : public LineSink {
public:
    explicit OutputFile(const QString &path);
    void addLine(QByteArrayView line) override { m_lines.putLine(line); }
    void commit();

private:
    AtomicFileWriter m_file;
    CrLfLineWriter m_lines{m_file};
};

// The bytes of a list of lines in the output file form.
QByteArray outputFileBytes(const QList<QByteArray> &lines);

// Writes the lines as an output file; throws velbo::Failure.
void writeOutputFile(const QList<QByteArray> &lines, const QString &path);

// A line being put together, for the writers of large files: a growing
// buffer whose appends are cheap enough for millions of lines.
class LineBuilder {
public:
    LineBuilder() { grow(512); }

    void clear() { m_size = 0; }
    std::size_t size() const { return m_size; }
    QByteArrayView view() const { return QByteArrayView(m_data.get(), qsizetype(m_size)); }

    void append(const char *data, std::size_t n)
    {
        if (n == 0)
            return;
        if (m_size + n > m_capacity)
            grow(m_size + n);
        std::memcpy(m_data.get() + m_size, data, n);
        m_size += n;
    }
    void append(QByteArrayView bytes) { append(bytes.data(), std::size_t(bytes.size())); }
    void append(const LineBuilder &other) { append(other.m_data.get(), other.m_size); }
    // A string literal, without its terminating zero.
    template <std::size_t N>
    void append(const char (&literal)[N])
    {
        append(literal, N - 1);
    }
    // Room for n more bytes at the end, to be filled by the caller.
    char *extend(std::size_t n)
    {
        if (m_size + n > m_capacity)
            grow(m_size + n);
        char *p = m_data.get() + m_size;
        m_size += n;
        return p;
    }
    void append(char c)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = c;
    }

private:
    void grow(std::size_t needed);
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace velbo
