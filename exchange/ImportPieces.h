#pragma once
// A file from another program read a piece at a time: decoded in pieces of
// bounded size and split into lines without ever holding the whole text, so
// that the memory of an import stays near the size of the file.
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>

namespace velbo {

class DataFileReader;

// The bytes of an import: an array in memory, or a file read a block at a
// time (never the whole file in memory). Each pass starts at the beginning.
class ImportBytes {
public:
    explicit ImportBytes(QByteArrayView bytes) : m_bytes(bytes) {}
    explicit ImportBytes(DataFileReader &file) : m_file(&file) {}
    // The bytes from the beginning in blocks of at most 64 KiB; take returns
    // false to stop. A read error ends the pass and is remembered.
    void forEachBlock(const std::function<bool(QByteArrayView block)> &take) const;
    // Whether the file could not be read to its end (the result is then incomplete).
    bool failed() const { return m_failed; }

    // The same a block at a time on request: restart begins a pass, read
    // gives up to size bytes, 0 at the end, -1 on a read error.
    bool restart() const;
    qint64 read(char *data, qint64 size) const;

private:
    QByteArrayView m_bytes;
    DataFileReader *m_file = nullptr;
    mutable qsizetype m_at = 0;
    mutable bool m_failed = false;
};

// The longest text a question, an answer or a line of an imported file may
// have (in characters); anything longer is no quiz question.
inline constexpr qsizetype MaxImportText = 1 << 20;

// The bytes decoded as decodeImportText decodes them (byte-order mark, else
// UTF-8 when all the bytes are valid UTF-8, else Windows-1252), handed on in
// pieces in order; take returns false to stop.
void forEachDecodedPiece(const ImportBytes &bytes, const std::function<bool(QStringView piece)> &take);
void forEachDecodedPiece(QByteArrayView bytes, const std::function<bool(QStringView piece)> &take);

// A line as the splitter hands it on: its number from 1, and whether it was
// longer than MaxImportText (then only its beginning is there).
using LineTaker = std::function<bool(QStringView line, int number, bool cut)>;

// Joins pieces of text into lines: a line ends at CR LF, a lone CR or a
// lone LF, also when the CR and the LF come in different pieces.
class LineSplitter {
public:
    explicit LineSplitter(LineTaker take) : m_take(std::move(take)) {}
    // False once the taker asked to stop.
    bool feed(QStringView piece);
    void finish();

private:
    bool endLine();

    LineTaker m_take;
    QString m_line;
    bool m_cut = false;
    bool m_skipLF = false;
    bool m_stopped = false;
    int m_number = 0;
};

// The lines of import bytes, one at a time.
void forEachImportLine(const ImportBytes &bytes, const LineTaker &take);
void forEachImportLine(QByteArrayView bytes, const LineTaker &take);

// The lines of a text, one at a time, as forEachImportLine hands them on.
void forEachTextLine(QStringView text, const LineTaker &take);

} // namespace velbo
