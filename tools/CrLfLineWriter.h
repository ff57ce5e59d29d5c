#pragma once
// The one writer of text lines ended by CR LF, for the question file and the
// generated files alike: the bytes gather in a buffer that goes to the file
// in large chunks (or stay in a byte array), so that millions of lines cost
// no more than copying their bytes.
#include "tools/SaveFile.h"

#include <QByteArray>

#include <memory>

namespace velbo {

class CrLfLineWriter {
public:
    // Streams into the file being written; its commit() comes after finish().
    explicit CrLfLineWriter(AtomicFileWriter &file);
    // Collects into bytes, which is emptied first.
    explicit CrLfLineWriter(QByteArray &bytes);
    CrLfLineWriter(const CrLfLineWriter &) = delete;
    CrLfLineWriter &operator=(const CrLfLineWriter &) = delete;

    // Room for n more bytes at the end, to be filled by the caller; advance
    // then says how many of them were used.
    char *room(qsizetype n);
    void advance(qsizetype n) { m_used += n; }

    void put(QByteArrayView bytes);
    void endLine(); // CR LF
    void putLine(QByteArrayView line)
    {
        put(line);
        endLine();
    }

    // Hands what is buffered to the file, or cuts the byte array to its
    // content. Throws velbo::Failure when the file cannot be written.
    void finish();

private:
    static constexpr qsizetype Chunk = qsizetype(4) << 20;
    void flush();

    AtomicFileWriter *m_file = nullptr;
    QByteArray *m_bytes = nullptr;
    std::unique_ptr<char[]> m_buffer; // the file's chunk
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
};

} // namespace velbo
