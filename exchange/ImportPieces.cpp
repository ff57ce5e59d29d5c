#include "exchange/ImportPieces.h"

#include "tools/Ansi1252.h"

#include <QStringDecoder>
#include <algorithm>

namespace velbo {
namespace {

constexpr qsizetype PieceBytes = 64 * 1024;

bool validUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    for (qsizetype at = 0; at < bytes.size(); at += PieceBytes) {
        const QString piece = utf8.decode(bytes.sliced(at, std::min(PieceBytes, bytes.size() - at)));
        if (utf8.hasError())
            return false;
    }
    return true;
}

} // namespace

void forEachDecodedPiece(QByteArrayView bytes, const std::function<bool(QStringView piece)> &take)
{
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    bool ansi = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encoding = bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        bytes = bytes.sliced(2);
    } else {
        ansi = !validUtf8(bytes);
    }
    QStringDecoder decoder(encoding);
    for (qsizetype at = 0; at < bytes.size(); at += PieceBytes) {
        const QByteArrayView chunk = bytes.sliced(at, std::min(PieceBytes, bytes.size() - at));
        const QString piece = ansi ? fromAnsi(chunk) : decoder.decode(chunk);
        if (!take(piece))
            return;
    }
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
    keep(n);
    return true;
}

void LineSplitter::finish()
{
    if (!m_stopped && (!m_line.isEmpty() || m_cut))
        endLine();
    m_stopped = true;
}

void forEachImportLine(QByteArrayView bytes, const LineTaker &take)
{
    LineSplitter lines(take);
    forEachDecodedPiece(bytes, [&lines](QStringView piece) { return lines.feed(piece); });
    lines.finish();
}

void forEachTextLine(QStringView text, const LineTaker &take)
{
    LineSplitter lines(take);
    for (qsizetype at = 0; at < text.size(); at += PieceBytes)
        if (!lines.feed(text.mid(at, PieceBytes)))
            break;
    lines.finish();
}

} // namespace velbo
