/*
 * Builds zip archives in one growing buffer and reads them back from bytes the caller holds.
 * Writing appends a local header and the data for each entry and notes the same facts in a list,
 * which finish() turns into the central directory and the end record. Reading goes the other way:
 * the constructor finds the end record, then lists the entries of the directory, and read()
 * follows an entry's offset to its local header and data. Numbers are stored low byte first.
 */
#include "tools/ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace velbo {
namespace {

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;
constexpr quint16 Utf8Flag = 0x0800;
// A fixed time stamp (1 January 1980): the same questions give the same archive.
constexpr quint16 DosDate = (0 << 9) | (1 << 5) | 1;

void put16(QByteArray &out, quint16 v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

// The caller makes sure that at + 1 is inside the view. Without the uchar casts a byte such as
// 0x80 could be sign-extended and spoil the other half.
quint16 get16(QByteArrayView b, qsizetype at)
{
    return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8));
}

quint32 get32(QByteArrayView b, qsizetype at)
{
    return quint32(get16(b, at)) | (quint32(get16(b, at + 2)) << 16);
}

quint32 crcOf(QByteArrayView bytes)
{
    uLong crc = crc32(0, nullptr, 0);
    qsizetype at = 0;
    while (at < bytes.size()) {
        // zlib takes the length as a uInt, so larger data goes in pieces of at most 1 GiB, each
        // continuing the last checksum; 2.5 GiB take three calls.
        const uInt n = uInt(std::min<qsizetype>(bytes.size() - at, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes.data() + at), n);
        at += n;
    }
    return quint32(crc);
}

// Raw deflate (no zlib header), as zip stores it; nothing on failure.
std::optional<QByteArray> deflateRaw(QByteArrayView bytes)
{
    z_stream z{};
    // Negative window bits select raw deflate; read() passes the same value to inflate.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound() covers the worst case, so one call with Z_FINISH is enough and any result but
    // Z_STREAM_END is a failure.
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const qsizetype written = qsizetype(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    out.truncate(written);
    return out;
}

} // namespace

void ZipWriter::add(const QString &name, QByteArrayView bytes)
{
    Written e;
    e.name = name.toUtf8();
    e.crc = crcOf(bytes);
    e.size = quint32(bytes.size());
    // Taken before the header is appended: the directory must point at the signature of this
    // entry's local header.
    e.offset = quint32(m_bytes.size());
    std::optional<QByteArray> packed = deflateRaw(bytes);
    // Deflate is used only when it saves bytes. An empty entry deflates to 2 bytes, which is not
    // less than 0, so it is stored; so is an entry whose compression failed.
    const bool deflated = packed && packed->size() < bytes.size();
    e.method = deflated ? Deflated : Stored;
    const QByteArrayView data = deflated ? QByteArrayView(*packed) : bytes;
    e.compressedSize = quint32(data.size());
    put32(m_bytes, LocalSignature);
    put16(m_bytes, 20); // version needed: 2.0
    put16(m_bytes, Utf8Flag);
    put16(m_bytes, e.method);
    put16(m_bytes, 0); // time
    put16(m_bytes, DosDate);
    put32(m_bytes, e.crc);
    put32(m_bytes, e.compressedSize);
    put32(m_bytes, e.size);
    put16(m_bytes, quint16(e.name.size()));
    put16(m_bytes, 0); // extra field
    m_bytes += e.name;
    m_bytes += data;
    m_entries.push_back(std::move(e));
}

QByteArray ZipWriter::finish()
{
    const quint32 directoryAt = quint32(m_bytes.size());
    for (const Written &e : m_entries) {
        put32(m_bytes, CentralSignature);
        put16(m_bytes, 20); // made by: 2.0, MS-DOS attributes
        put16(m_bytes, 20);
        put16(m_bytes, Utf8Flag);
        put16(m_bytes, e.method);
        put16(m_bytes, 0);
        put16(m_bytes, DosDate);
        put32(m_bytes, e.crc);
        put32(m_bytes, e.compressedSize);
        put32(m_bytes, e.size);
        put16(m_bytes, quint16(e.name.size()));
        put16(m_bytes, 0); // extra field
        put16(m_bytes, 0); // comment
        put16(m_bytes, 0); // disk
        put16(m_bytes, 0); // internal attributes
        put32(m_bytes, 0); // external attributes
        put32(m_bytes, e.offset);
        m_bytes += e.name;
    }
    const quint32 directorySize = quint32(m_bytes.size()) - directoryAt;
    put32(m_bytes, EndSignature);
    put16(m_bytes, 0);
    put16(m_bytes, 0);
    put16(m_bytes, quint16(m_entries.size()));
    put16(m_bytes, quint16(m_entries.size()));
    put32(m_bytes, directorySize);
    put32(m_bytes, directoryAt);
    put16(m_bytes, 0); // comment
    // List and buffer are emptied together, so an entry added next starts a new archive at offset
    // 0.
    m_entries.clear();
    return std::exchange(m_bytes, QByteArray());
}

bool looksLikeZip(QByteArrayView bytes)
{
    return bytes.size() >= 4 && get32(bytes, 0) == LocalSignature;
}

ZipReader::ZipReader(QByteArrayView archive, ZipLimits limits) : m_archive(archive), m_limits(limits)
{
    const qsizetype size = archive.size();
    // The end record is in the last 22 + 65535 (comment) bytes.
    qsizetype end = -1;
    // Searched backwards, since a comment of unknown length may follow the record. For 100 bytes
    // the first try is at 78; with fewer than 22 bytes the loop does not run and end stays -1.
    for (qsizetype at = size - 22; at >= 0 && at >= size - 22 - 65535; --at)
        if (get32(archive, at) == EndSignature) {
            end = at;
            break;
        }
    if (end < 0) {
        m_problem = QStringLiteral("kein Zip-Archiv (Verzeichnis am Ende fehlt)");
        return;
    }
    const quint16 count = get16(archive, end + 10);
    const qint64 directorySize = get32(archive, end + 12);
    const qint64 directoryAt = get32(archive, end + 16);
    // All bits set mean that the real value is in a Zip64 record.
    if (count == 0xFFFF || directoryAt == 0xFFFFFFFF) {
        m_problem = QStringLiteral("Zip64-Archive werden nicht gelesen");
        return;
    }
    if (count > m_limits.maxEntries) {
        m_problem = QStringLiteral("das Archiv enthält mehr als %1 Dateien").arg(m_limits.maxEntries);
        return;
    }
    // Added in 64 bits, since the sum could wrap in 32: 0xFFFFFFF0 + 0x20 would come out as 0x10
    // and pass.
    if (directoryAt + directorySize > end) {
        m_problem = QStringLiteral("das Verzeichnis des Zip-Archivs ist beschädigt");
        return;
    }
    qsizetype at = qsizetype(directoryAt);
    for (quint16 i = 0; i < count; ++i) {
        // The fixed part of a directory record is 46 bytes; this test keeps the reads below in
        // range.
        if (at + 46 > end || get32(archive, at) != CentralSignature) {
            m_problem = QStringLiteral("das Verzeichnis des Zip-Archivs ist beschädigt");
            m_entries.clear();
            return;
        }
        ZipEntry e;
        const quint16 flags = get16(archive, at + 8);
        e.method = get16(archive, at + 10);
        e.crc = get32(archive, at + 16);
        e.compressedSize = get32(archive, at + 20);
        e.size = get32(archive, at + 24);
        const quint16 nameLength = get16(archive, at + 28);
        const quint16 extraLength = get16(archive, at + 30);
        const quint16 commentLength = get16(archive, at + 32);
        e.localOffset = get32(archive, at + 42);
        if (at + 46 + nameLength + extraLength + commentLength > end) {
            m_problem = QStringLiteral("das Verzeichnis des Zip-Archivs ist beschädigt");
            m_entries.clear();
            return;
        }
        const QByteArrayView name = archive.sliced(at + 46, nameLength);
        // Without the UTF-8 flag the name is in the old DOS code page; its
        // ASCII part (all a package's own names) reads the same.
        e.name = (flags & Utf8Flag) ? QString::fromUtf8(name) : QString::fromLatin1(name);
        // A name stored as a\b.txt is listed as a/b.txt, so find() matches only the form with
        // slashes.
        e.name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        m_entries.push_back(std::move(e));
        at += 46 + nameLength + extraLength + commentLength;
    }
}

// The first of several entries with the same name wins. The pointer leads into m_entries, which
// does not change after the constructor.
const ZipEntry *ZipReader::find(const QString &name) const
{
    for (const ZipEntry &e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

std::optional<QByteArray> ZipReader::read(const ZipEntry &entry, QString *problem)
{
    auto fail = [problem](const QString &why) -> std::optional<QByteArray> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (entry.size > m_limits.maxEntrySize)
        return fail(QStringLiteral("die Datei „%1“ ist entpackt größer als %2 MB")
                        .arg(entry.name)
                        .arg(m_limits.maxEntrySize >> 20));
    // Both limits are tested on the declared size, before memory is taken for it. With 200 MiB
    // already unpacked and the default of 256 MiB, an entry of 64 MiB is refused and one of 56 MiB
    // still passes.
    if (m_unpacked + entry.size > m_limits.maxTotalSize)
        return fail(QStringLiteral("das Archiv ist entpackt größer als %1 MB").arg(m_limits.maxTotalSize >> 20));
    const qsizetype at = qsizetype(entry.localOffset);
    if (at < 0 || at + 30 > m_archive.size() || get32(m_archive, at) != LocalSignature)
        return fail(QStringLiteral("die Datei „%1“ im Zip-Archiv ist beschädigt").arg(entry.name));
    // The local header has its own lengths, and its extra field may differ from the directory's,
    // so the data is found from here: a name of 10 bytes without an extra field puts it at + 40.
    const qsizetype dataAt = at + 30 + get16(m_archive, at + 26) + get16(m_archive, at + 28);
    if (dataAt + entry.compressedSize > m_archive.size())
        return fail(QStringLiteral("die Datei „%1“ im Zip-Archiv ist beschädigt").arg(entry.name));
    const QByteArrayView data = m_archive.sliced(dataAt, qsizetype(entry.compressedSize));
    QByteArray out;
    if (entry.method == Stored) {
        if (entry.compressedSize != entry.size)
            return fail(QStringLiteral("die Datei „%1“ im Zip-Archiv ist beschädigt").arg(entry.name));
        out = data.toByteArray();
    } else if (entry.method == Deflated) {
        // Unpacked into exactly the size the directory declares, never more.
        out.resize(qsizetype(entry.size));
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return fail(QStringLiteral("die Datei „%1“ lässt sich nicht entpacken").arg(entry.name));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        // The output cannot grow: a stream holding more than declared stops without Z_STREAM_END,
        // and a shorter one leaves produced below entry.size; both are refused.
        const int rc = inflate(&z, Z_FINISH);
        const qint64 produced = qint64(z.total_out);
        inflateEnd(&z);
        if (rc != Z_STREAM_END || produced != entry.size)
            return fail(QStringLiteral("die Datei „%1“ im Zip-Archiv ist beschädigt").arg(entry.name));
    } else {
        return fail(QStringLiteral("die Datei „%1“ ist mit einem unbekannten Verfahren gepackt").arg(entry.name));
    }
    // The checksum is that of the unpacked bytes, and for stored entries the only test of their
    // content.
    if (crcOf(out) != entry.crc)
        return fail(QStringLiteral("die Datei „%1“ im Zip-Archiv ist beschädigt (Prüfsumme)").arg(entry.name));
    m_unpacked += entry.size;
    return out;
}

} // namespace velbo
