/*
 * Puts lines through CrLfLineWriter, into a file or into memory, and enlarges the buffer of
 * LineBuilder.
 */
#include "generator/OutputFile.h"

#include <algorithm>

namespace velbo {

OutputFile::OutputFile(const QString &path) : m_file(path) {}

void OutputFile::commit()
{
    // The line writer feeds m_file, so it has to be finished before the file is committed.
    m_lines.finish();
    m_file.commit();
}

QByteArray outputFileBytes(const QList<QByteArray> &lines)
{
    QByteArray out;
    CrLfLineWriter writer(out);
    for (const QByteArray &l : lines)
        writer.putLine(l);
    writer.finish();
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
    // At least doubles: from 512, a need of 513 gives 1024 and a need of 2000 gives 2000.
    const std::size_t capacity = std::max(needed, m_capacity * 2);
    std::unique_ptr<char[]> data(new char[capacity]);
    if (m_size)
        std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

} // namespace velbo
