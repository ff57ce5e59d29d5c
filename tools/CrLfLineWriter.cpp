/*
 * Appends bytes at offset m_used in one of two places: the caller's byte array, or an owned chunk
 * that goes to the file once the next piece no longer fits. room() may move or empty that storage,
 * so its pointer holds only until the next call that writes. finish() comes last, since until then
 * the array may be longer than its content and the file may lack the buffered tail.
 */
#include "tools/CrLfLineWriter.h"

#include <algorithm>
#include <cstring>

namespace velbo {

CrLfLineWriter::CrLfLineWriter(AtomicFileWriter &file)
    : m_file(&file), m_buffer(new char[std::size_t(Chunk)]), m_capacity(Chunk)
{
}

CrLfLineWriter::CrLfLineWriter(QByteArray &bytes) : m_bytes(&bytes)
{
    m_bytes->clear();
}

char *CrLfLineWriter::room(qsizetype n)
{
    if (m_bytes) {
        // At least doubling the size keeps the copying low over many small appends.
        if (m_used + n > m_bytes->size())
            m_bytes->resize(std::max(m_used + n, m_bytes->size() * 2));
        return m_bytes->data() + m_used;
    }
    if (m_used + n > m_capacity) {
        flush();
        if (n > m_capacity) { // one very long line
            // The flush has set m_used to 0, so the old block holds nothing to carry over.
            m_buffer.reset(new char[std::size_t(n)]);
            m_capacity = n;
        }
    }
    return m_buffer.get() + m_used;
}

void CrLfLineWriter::put(QByteArrayView bytes)
{
    if (m_file && bytes.size() > Chunk) {
        // A very long piece goes to the file as it is, without a copy.
        flush();
        m_file->write(bytes);
        return;
    }
    if (!bytes.isEmpty())
        std::memcpy(room(bytes.size()), bytes.data(), std::size_t(bytes.size()));
    advance(bytes.size());
}

void CrLfLineWriter::endLine()
{
    char *p = room(2);
    p[0] = '\r';
    p[1] = '\n';
    advance(2);
}

void CrLfLineWriter::flush()
{
    if (m_file && m_used > 0)
        m_file->write(QByteArrayView(m_buffer.get(), m_used));
    if (m_file)
        m_used = 0;
}

void CrLfLineWriter::finish()
{
    if (m_bytes)
        m_bytes->resize(m_used);
    else
        flush();
}

} // namespace velbo
