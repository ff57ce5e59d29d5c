/*
 * Turns the bytes of a text file into lines and back, in Windows-1252, UTF-8 or UTF-16. On
 * reading, feed holds back the first bytes until start has chosen the encoding; after that each
 * piece is cut at its line breaks and the finished lines go to the sink. What a piece leaves open
 * (part of a line, half a UTF-16 unit, a CR whose LF may follow) waits in members, so finish must
 * come after the last piece. On writing, putText sends the mark and the lines through one
 * CrLfLineWriter, whether into memory or into a file.
 */
#include "questions/TextLines.h"

#include "tools/Ansi1252.h"
#include "tools/CrLfLineWriter.h"
#include "tools/ReadFile.h"
#include "tools/SaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velbo {
namespace {

constexpr qsizetype ReadBlock = qsizetype(1) << 20;

// The first CR or LF in [p, end), or end.
const char *findLineBreak(const char *p, const char *end)
{
#if defined(__SSE2__)
    // Sixteen bytes are compared at once. The mask has one bit per byte, the first byte lowest, so
    // the count of trailing zeros is the offset of the first break: with breaks at bytes 5 and 6
    // the mask is 0x60 and the result p + 5.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (mask != 0)
            return p + std::countr_zero(unsigned(mask));
    }
#endif
    for (; p < end; ++p)
        if (*p == '\r' || *p == '\n')
            return p;
    return end;
}

// --- Writing ------------------------------------------------------------------

// Only when every character has a byte of its own; false (and nothing of the
// line written) otherwise.
bool putExactAnsiLine(CrLfLineWriter &sink, QStringView line)
{
    // One byte per character and two for CR LF. The bytes count only once advance is called, so
    // leaving before it drops what was converted.
    char *p = sink.room(line.size() + 2);
    const qsizetype k = toAnsiDirect(line, p);
    if (k < line.size())
        return false;
    sink.advance(k);
    sink.endLine();
    return true;
}

void putAnsiLine(CrLfLineWriter &sink, QStringView line)
{
    char *p = sink.room(line.size() + 2);
    const qsizetype k = toAnsiDirect(line, p);
    sink.advance(k);
    // From the first character without a byte of its own the rest goes the
    // long way, with best-fit substitutes.
    if (k < line.size())
        sink.put(toAnsi(line.sliced(k)));
    sink.endLine();
}

// One line and its CR LF through Qt's encoder (the line end in the
// encoding's own units), straight into the sink.
void putEncodedLine(CrLfLineWriter &sink, QStringEncoder &encoder, QStringView line)
{
    char *const start = sink.room(encoder.requiredSpace(line.size() + 2));
    char *p = encoder.appendToBuffer(start, line);
    p = encoder.appendToBuffer(p, u"\r\n");
    sink.advance(p - start);
}

void putText(CrLfLineWriter &sink, const QStringList &lines, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        for (const QString &l : lines)
            putAnsiLine(sink, l);
        break;
    case TextEncoding::Utf8:
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        static constexpr struct {
            TextEncoding encoding;
            QStringConverter::Encoding qt;
            QByteArrayView mark;
        } forms[] = {
            {TextEncoding::Utf8, QStringConverter::Utf8, QByteArrayView("\xEF\xBB\xBF", 3)},
            {TextEncoding::Utf16LE, QStringConverter::Utf16LE, QByteArrayView("\xFF\xFE", 2)},
            {TextEncoding::Utf16BE, QStringConverter::Utf16BE, QByteArrayView("\xFE\xFF", 2)},
        };
        for (const auto &form : forms) {
            if (form.encoding != encoding)
                continue;
            sink.put(form.mark);
            // Stateless, so that half a surrogate pair at the end of a line is settled there and
            // not held for the next call.
            QStringEncoder encoder(form.qt, QStringConverter::Flag::Stateless);
            for (const QString &l : lines)
                putEncodedLine(sink, encoder, l);
        }
        break;
    }
    }
}

// Collects the lines as strings.
class LineList final : public TextLineSink {
public:
    explicit LineList(QStringList &lines) : m_lines(lines) {}
    void ansiLine(QByteArrayView bytes) override
    {
        if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80)
            m_lines.append(oneCharLine(char16_t(bytes[0])));
        else
            m_lines.append(fromAnsi(bytes));
    }
    void textLine(QString &&text) override { m_lines.append(std::move(text)); }

private:
    QStringList &m_lines;
};

} // namespace

const QString &oneCharLine(char16_t c)
{
    // Built once, on first use. The mask below keeps the index inside the table but would turn
    // 0xC1 into the string for 'A' (0x41), so the callers here test for ASCII first.
    static const std::array<QString, 128> lines = [] {
        std::array<QString, 128> a;
        for (char16_t ch = 0; ch < 128; ++ch)
            a[ch] = QString(QChar(ch));
        return a;
    }();
    return lines[c & 0x7F];
}

// --- Reading ------------------------------------------------------------------

void TextLineReader::feed(QByteArrayView bytes)
{
    if (m_started) {
        body(bytes);
        return;
    }
    // The mark and a second one right after it need six bytes to be seen.
    m_head.append(bytes);
    if (m_head.size() >= 6)
        start();
}

void TextLineReader::start()
{
    m_started = true;
    // A view into m_head, which therefore may be released only after body has gone through it.
    QByteArrayView bytes = m_head;
    QStringConverter::Encoding enc;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = TextEncoding::Utf8;
        enc = QStringConverter::Utf8;
    } else if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = TextEncoding::Utf16LE;
        enc = QStringConverter::Utf16LE;
    } else if (bytes.startsWith("\xFE\xFF")) {
        m_encoding = TextEncoding::Utf16BE;
        enc = QStringConverter::Utf16BE;
    } else {
        m_encoding = TextEncoding::Ansi;
        body(bytes);
        m_head = QByteArray();
        return;
    }
    const qsizetype markSize = m_encoding == TextEncoding::Utf8 ? 3 : 2;
    const QByteArrayView mark = bytes.first(markSize);
    bytes = bytes.sliced(markSize);
    // A second mark right after the first is dropped, as a decoder given
    // the whole text would drop it; a later U+FEFF is a character.
    if (bytes.startsWith(mark))
        bytes = bytes.sliced(markSize);
    // Each line is decoded on its own, so each counts as a start of text; ConvertInitialBom keeps
    // a U+FEFF at the start of a line, which would otherwise be dropped.
    m_decoder.emplace(enc, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    body(bytes);
    m_head = QByteArray();
}

void TextLineReader::body(QByteArrayView bytes)
{
    // UTF-8 can be cut bytewise, since the bytes of its longer sequences are all 0x80 or above. In
    // UTF-16 a CR or LF byte may be half of another character: U+010D is 0D 01 in little-endian.
    if (m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf16BE)
        unitsBody(bytes);
    else
        bytesBody(bytes);
}

void TextLineReader::bytesBody(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    // The line was already ended at the CR. For "ab\r" followed by "\ncd" the LF is passed over
    // here and cd begins the next line; an empty piece leaves the flag set.
    if (m_skipLF && p < end) {
        m_skipLF = false;
        if (*p == '\n')
            ++p;
    }
    while (p < end) {
        const char *e = findLineBreak(p, end);
        if (e == end) {
            m_carry.append(p, end - p);
            return;
        }
        // A line lying whole in this piece goes on without a copy; only one begun earlier is put
        // together in m_carry. resize(0) empties it but keeps its memory for the next.
        if (m_carry.isEmpty()) {
            line(QByteArrayView(p, e - p));
        } else {
            m_carry.append(p, e - p);
            line(m_carry);
            m_carry.resize(0);
        }
        p = e + 1;
        if (*e == '\r') {
            if (p == end)
                m_skipLF = true;
            else if (*p == '\n')
                ++p;
        }
    }
}

void TextLineReader::unitsBody(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_oddByte) {
        // Complete the unit the previous piece began.
        const char unit[2] = {m_half, bytes[0]};
        // Cleared before the call, or the call would come back to this branch without end. Passing
        // the unit through unitsBody lets it be a break, or the LF after a CR, like any other.
        m_oddByte = false;
        unitsBody(QByteArrayView(unit, 2));
        bytes = bytes.sliced(1);
    }
    if (bytes.size() % 2 != 0) {
        m_half = bytes.back();
        m_oddByte = true;
        bytes.chop(1);
    }
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const bool be = m_encoding == TextEncoding::Utf16BE;
    auto unit = [b, be](qsizetype i) {
        return be ? char16_t((b[2 * i] << 8) | b[2 * i + 1]) : char16_t(b[2 * i] | (b[2 * i + 1] << 8));
    };
    const qsizetype units = bytes.size() / 2;
    qsizetype i = 0;
    if (m_skipLF && units > 0) {
        m_skipLF = false;
        if (unit(0) == u'\n')
            i = 1;
    }
    while (i < units) {
        qsizetype e = i;
        while (e < units && unit(e) != u'\r' && unit(e) != u'\n')
            ++e;
        const QByteArrayView piece = bytes.sliced(2 * i, 2 * (e - i));
        if (e == units) {
            m_carry.append(piece);
            return;
        }
        if (m_carry.isEmpty()) {
            line(piece);
        } else {
            m_carry.append(piece);
            line(m_carry);
            m_carry.resize(0);
        }
        i = e + 1;
        if (unit(e) == u'\r') {
            if (i == units)
                m_skipLF = true;
            else if (unit(i) == u'\n')
                ++i;
        }
    }
}

void TextLineReader::line(QByteArrayView bytes)
{
    // Bytes that are not valid are still handed on decoded; the decoder remembers the error and
    // finish reports it.
    if (!m_decoder)
        m_sink.ansiLine(bytes);
    else if (m_encoding == TextEncoding::Utf8 && bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80)
        m_sink.textLine(QString(oneCharLine(char16_t(bytes[0]))));
    else
        m_sink.textLine(QString(m_decoder->decode(bytes)));
}

bool TextLineReader::finish()
{
    // Input of fewer than six bytes has not been started yet. start may fill m_carry, so it comes
    // before the test below. Empty input ends as Windows-1252 with no lines.
    if (!m_started)
        start();
    if (!m_carry.isEmpty()) {
        line(m_carry);
        m_carry = QByteArray();
    }
    if (m_oddByte)
        return false; // UTF-16 of an odd number of bytes
    return !m_decoder || !m_decoder->hasError();
}

bool readTextFile(const QString &path, TextLineReader &reader)
{
    DataFileReader file(path);
    if (file.status() != DataFileReader::Status::Open)
        return false;
    const std::unique_ptr<char[]> block(new char[size_t(ReadBlock)]);
    for (;;) {
        const qint64 n = file.read(block.get(), ReadBlock);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        reader.feed(QByteArrayView(block.get(), qsizetype(n)));
    }
}

bool decodeTextFile(const QString &path, QStringList &lines, TextEncoding &encoding)
{
    lines.clear();
    LineList sink(lines);
    TextLineReader reader(sink);
    // finish must run before the encoding is asked for, since a short file gets it only there. On
    // failure encoding keeps its old value, but lines may hold what was read up to then.
    if (!readTextFile(path, reader) || !reader.finish())
        return false;
    encoding = reader.encoding();
    return true;
}

bool decodeText(QByteArrayView bytes, QStringList &lines, TextEncoding &encoding)
{
    lines.clear();
    LineList sink(lines);
    TextLineReader reader(sink);
    reader.feed(bytes);
    // Here encoding is set even when the bytes are not valid, unlike in decodeTextFile.
    const bool ok = reader.finish();
    encoding = reader.encoding();
    return ok;
}

QByteArray encodeText(const QStringList &lines, TextEncoding encoding)
{
    QByteArray out;
    CrLfLineWriter sink(out);
    putText(sink, lines, encoding);
    sink.finish();
    return out;
}

void writeTextFile(const QString &path, const QStringList &lines, TextEncoding encoding)
{
    AtomicFileWriter writer(path);
    CrLfLineWriter sink(writer);
    putText(sink, lines, encoding);
    sink.finish();
    writer.commit();
}

void saveTextFile(const QString &path, const QStringList &lines, TextEncoding &encoding)
{
    if (encoding == TextEncoding::Ansi) {
        // Written in Windows-1252 on the chance that every text fits, which
        // is found out on the way; when one does not, the unfinished file is
        // dropped and the list goes out as UTF-8.
        try {
            AtomicFileWriter writer(path);
            CrLfLineWriter sink(writer);
            // all_of stops at the first line that does not fit. Without commit, writer is
            // destroyed at the end of the try block, before writeTextFile opens its own for the
            // same path.
            const bool fits = std::all_of(lines.cbegin(), lines.cend(),
                                          [&sink](const QString &l) { return putExactAnsiLine(sink, l); });
            if (fits) {
                sink.finish();
                writer.commit();
                return;
            }
        } catch (...) {
            // A failed save leaves the list's encoding as a finished one would.
            if (!std::all_of(lines.cbegin(), lines.cend(), [](const QString &l) { return isAnsiRepresentable(l); }))
                encoding = TextEncoding::Utf8;
            // The error still reaches the caller. encoding was settled from all the lines, because
            // the failure may have come before the one that does not fit.
            throw;
        }
        encoding = TextEncoding::Utf8;
    }
    writeTextFile(path, lines, encoding);
}

} // namespace velbo
