#pragma once
// The text form of the question file: byte-order marks, line ends, and
// Windows-1252 for a file without a mark. Lines are read and written a
// block at a time, so a large file is never held whole, neither as bytes
// nor as one text.
#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace velbo {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Where a TextLineReader hands the lines, in order.
class TextLineSink {
public:
    virtual ~TextLineSink() = default;
    // A line of a file without a mark: its Windows-1252 bytes.
    virtual void ansiLine(QByteArrayView bytes) = 0;
    // A line of a marked file, decoded.
    virtual void textLine(QString &&text) = 0;
};

// Splits and decodes bytes handed over in pieces of any size. The file's
// first bytes choose the encoding: EF BB BF UTF-8, FF FE UTF-16 little-endian,
// FE FF UTF-16 big-endian, anything else Windows-1252; the mark is not part
// of the first line. A line ends at CR LF, a lone CR or a lone LF; a break at
// the very end makes no empty last line.
class TextLineReader {
public:
    explicit TextLineReader(TextLineSink &sink) : m_sink(sink) {}
    void feed(QByteArrayView bytes);
    // After the last piece: false when the bytes are not valid in the
    // encoding found (the lines handed on are then of no use).
    bool finish();
    TextEncoding encoding() const { return m_encoding; }

private:
    void start();
    void body(QByteArrayView bytes);
    void bytesBody(QByteArrayView bytes);
    void unitsBody(QByteArrayView bytes);
    void line(QByteArrayView bytes);

    TextLineSink &m_sink;
    bool m_started = false;
    QByteArray m_head;  // the first bytes, until the mark is known
    QByteArray m_carry; // the unfinished line of the previous piece
    bool m_skipLF = false;   // the previous piece ended with CR
    bool m_oddByte = false;  // UTF-16: half a unit is waiting in m_half
    char m_half = 0;
    TextEncoding m_encoding = TextEncoding::Ansi;
    std::optional<QStringDecoder> m_decoder;
};

// Reads the file at path block by block into reader; false when it cannot
// be opened or read, or is no regular file of at most 256 MiB (a directory,
// a FIFO or a device is not; see tools/ReadFile.h).
bool readTextFile(const QString &path, TextLineReader &reader);

// The lines of the file at path and the encoding found; false when it cannot
// be opened or read, or its bytes are not valid in that encoding.
bool decodeTextFile(const QString &path, QStringList &lines, TextEncoding &encoding);

// The whole bytes at once: the lines and the encoding found; false when the
// bytes are not valid in that encoding.
bool decodeText(QByteArrayView bytes, QStringList &lines, TextEncoding &encoding);

// The bytes of the lines in the given encoding, each line ended by CR LF,
// with the encoding's byte-order mark. In Windows-1252 a character the code
// page lacks becomes its best-fit substitute; in UTF-8 half a surrogate pair
// becomes "?".
QByteArray encodeText(const QStringList &lines, TextEncoding encoding);

// The same bytes streamed into the file at path, which is replaced
// atomically; throws velbo::Failure when it cannot be written.
void writeTextFile(const QString &path, const QStringList &lines, TextEncoding encoding);

// Saves the lines as writeTextFile does, except that a list in Windows-1252
// holding a text the code page cannot hold is saved in UTF-8 with its mark,
// and encoding becomes UTF-8. Throws velbo::Failure when the file cannot be
// written; encoding is then what the save would have used.
void saveTextFile(const QString &path, const QStringList &lines, TextEncoding &encoding);

// The shared string for a line of one ASCII character (c below 0x80): the
// terminator "*" and the right-answer numbers make up a third of a quiz's
// lines, and need no string of their own each.
const QString &oneCharLine(char16_t c);

} // namespace velbo
