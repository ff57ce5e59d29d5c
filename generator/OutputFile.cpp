#include "generator/OutputFile.h"

#include <algorithm>

namespace velbo {

OutputFile::OutputFile(const QString &path) : m_writer(path), m_buffer(new char[BufferSize]) {}

void OutputFile::flush()
{
    m_writer.write(QByteArrayView(m_buffer.get(), qsizetype(m_used)));
    m_used = 0;
}

void OutputFile::addLine(QByteArrayView line)
{
    const std::size_t n = std::size_t(line.size());
    if (m_used + n + 2 > BufferSize) {
        flush();
        if (n + 2 > BufferSize) {
            m_writer.write(line);
            m_writer.write(QByteArrayView("\r\n", 2));
            return;
        }
    }
    char *p = m_buffer.get() + m_used;
    if (n)
        std::memcpy(p, line.data(), n);
    p[n] = '\r';
    p[n + 1] = '\n';
    m_used += n + 2;
}

void OutputFile::commit()
{
    flush();
    m_writer.commit();
}

QByteArray outputFileBytes(const QList<QByteArray> &lines)
{
    qsizetype total = 0;
    for (const QByteArray &l : lines)
        total += l.size() + 2;
    QByteArray out;
    out.reserve(total);
    for (const QByteArray &l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

void writeOutputFile(const QList<QByteArray> &lines, const QString &path)
{
    OutputFile file(path);
    for (const QByteArray &l : lines)
        file.addLine(l);
    file.commit();
}

void LineBuilder::grow(std::size_t needed)
{
    const std::size_t capacity = std::max(needed, m_capacity * 2);
    std::unique_ptr<char[]> data(new char[capacity]);
    if (m_size)
        std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

} // namespace velbo
