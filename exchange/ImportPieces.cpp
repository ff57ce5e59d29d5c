/*
 * Reads the bytes of an import in blocks, decodes them and cuts the text into lines. A decoded
 * pass first looks for a byte-order mark, without one checks the bytes as UTF-8, and then starts
 * again from the beginning to decode. A false from the taker travels back through the splitter and
 * the decoder and stops the reading.
 */
#include "exchange/ImportPieces.h"

#include "tools/Ansi1252.h"
#include "tools/ReadFile.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace velbo {
namespace {

constexpr qsizetype PieceBytes = 64 * 1024;

// One decoder serves all the blocks, so a character split between two blocks is no error. The
// first error ends the pass.
bool validUtf8(const ImportBytes &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    bool valid = true;
    bytes.forEachBlock([&](QByteArrayView block) {
        const QString piece = utf8.decode(block);
        valid = !utf8.hasError();
        return valid;
    });
    return valid;
}

} // namespace

// A failure stays remembered: a later pass that succeeds does not clear m_failed.
bool ImportBytes::restart() const
{
    m_at = 0;
    if (m_file && !m_file->rewind()) {
        m_failed = true;
        return false;
    }
    return true;
}

qint64 ImportBytes::read(char *data, qint64 size) const
{
    if (m_file) {
        const qint64 n = m_file->read(data, size);
        if (n < 0)
            m_failed = true;
        return n;
    }
    const qsizetype n = std::min(qsizetype(size), m_bytes.size() - m_at);
    std::memcpy(data, m_bytes.data() + m_at, size_t(n));
    m_at += n;
    return n;
}

void ImportBytes::forEachBlock(const std::function<bool(QByteArrayView block)> &take) const
{
    if (!m_file) { // no copy of bytes already in memory
        for (qsizetype at = 0; at < m_bytes.size(); at += PieceBytes)
            if (!take(m_bytes.sliced(at, std::min(PieceBytes, m_bytes.size() - at))))
                return;
        return;
    }
    if (!restart())
        return;
    QByteArray block(PieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = read(block.data(), PieceBytes);
        // 0 is the end and -1 an error, which read has already noted in m_failed.
        if (n <= 0 || !take(QByteArrayView(block.constData(), qsizetype(n))))
            return;
    }
}

void forEachDecodedPiece(const ImportBytes &bytes, const std::function<bool(QStringView piece)> &take)
{
    // The byte-order mark stands in the first block (a file's first read gives
    // at least its first bytes, unless the file is shorter).
    QByteArray head;
    bytes.forEachBlock([&head](QByteArrayView block) {
        head = block.first(std::min<qsizetype>(block.size(), 3)).toByteArray();
        return false;
    });
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    bool ansi = false;
    qsizetype skip = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        encoding = head.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        skip = 2;
    } else {
        ansi = !validUtf8(bytes);
    }
    QStringDecoder decoder(encoding);
    // skip counts down over the blocks, so the mark is dropped even when it is spread over more
    // than one.
    bytes.forEachBlock([&](QByteArrayView block) {
        const qsizetype dropped = std::min(skip, block.size());
        skip -= dropped;
        block = block.sliced(dropped);
        if (block.isEmpty())
            return true;
        // Windows-1252 has one byte per character, so each block decodes alone; the other
        // encodings need the decoder's state from the block before.
        const QString piece = ansi ? fromAnsi(block) : decoder.decode(block);
        return take(piece);
    });
}

void forEachDecodedPiece(QByteArrayView bytes, const std::function<bool(QStringView piece)> &take)
{
    forEachDecodedPiece(ImportBytes(bytes), take);
}

bool LineSplitter::endLine()
{
    if (!m_take(m_line, ++m_number, m_cut))
        m_stopped = true;
    m_line.clear();
    m_cut = false;
    return !m_stopped;
}

bool LineSplitter::feed(QStringView piece)
{
    if (m_stopped)
        return false;
    qsizetype start = 0;
    const qsizetype n = piece.size();
    auto keep = [&](qsizetype end) {
        // m_line never grows past MaxImportText, so room is never negative. With 1048570
        // characters held and 10 more to come, 6 are kept and the line counts as cut.
        const qsizetype room = MaxImportText - m_line.size();
        const qsizetype length = end - start;
        if (length > room)
            m_cut = true;
        m_line += piece.mid(start, std::min(length, room));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = piece[i];
        if (m_skipLF) {
            m_skipLF = false;
            if (c == QLatin1Char('\n')) {
                start = i + 1;
                continue;
            }
        }
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        keep(i);
        if (!endLine())
            return false;
        m_skipLF = c == QLatin1Char('\r');
        start = i + 1;
    }
    // The rest of the piece waits in m_line for the next feed or for finish.
    keep(n);
    return true;
}

void LineSplitter::finish()
{
    // Hands on a last line without a line end; a text that ends in a line end gets no empty line
    // after it.
    if (!m_stopped && (!m_line.isEmpty() || m_cut))
        endLine();
    m_stopped = true;
}

void forEachImportLine(QByteArrayView bytes, const LineTaker &take)
{
    forEachImportLine(ImportBytes(bytes), take);
}

void forEachImportLine(const ImportBytes &bytes, const LineTaker &take)
{
    LineSplitter lines(take);
    forEachDecodedPiece(bytes, [&lines](QStringView piece) { return lines.feed(piece); });
    lines.finish();
}

void forEachTextLine(QStringView text, const LineTaker &take)
{
    LineSplitter lines(take);
    // PieceBytes counts characters here, not bytes.
    for (qsizetype at = 0; at < text.size(); at += PieceBytes)
        if (!lines.feed(text.mid(at, PieceBytes)))
            break;
    lines.finish();
}

} // namespace velbo
