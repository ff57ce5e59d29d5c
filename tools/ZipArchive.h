#pragma once
// Zip archives as learning platforms exchange them (IMS content packages):
// written with stored or deflated entries, and read with bounds on
// everything an archive declares, so that a small hostile file (a zip bomb,
// a million entries) costs no more than the limits allow.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace velbo {

// Builds an archive in memory; entries keep the order they are added in.
class ZipWriter {
public:
    // name: a path inside the archive with "/" between folders.
    void add(const QString &name, QByteArrayView bytes);
    // The whole archive; the writer is empty afterwards.
    QByteArray finish();

private:
    struct Written {
        QByteArray name;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint16 method = 0;
        quint32 offset = 0;
    };
    QByteArray m_bytes;
    std::vector<Written> m_entries;
};

// What an archive may hold before it is refused.
struct ZipLimits {
    int maxEntries = 10000;
    qint64 maxEntrySize = qint64(64) << 20;  // unpacked, per entry
    qint64 maxTotalSize = qint64(256) << 20; // unpacked, all entries read together
};

struct ZipEntry {
    QString name; // as the archive spells it, "/" between folders
    quint16 method = 0;
    quint32 crc = 0;
    qint64 compressedSize = 0;
    qint64 size = 0;
    qint64 localOffset = 0;
};

// Whether the bytes begin like a zip archive.
bool looksLikeZip(QByteArrayView bytes);

// Reads the central directory of an archive held in memory; the bytes must
// outlive the reader.
class ZipReader {
public:
    explicit ZipReader(QByteArrayView archive, ZipLimits limits = {});
    // Empty when the directory could be read; else why not, in German.
    const QString &problem() const { return m_problem; }
    const std::vector<ZipEntry> &entries() const { return m_entries; }
    // The entry of that name (exact spelling), if any.
    const ZipEntry *find(const QString &name) const;
    // The unpacked bytes of an entry, checked against its size and
    // checksum; nothing (and why in problem) when it cannot be read or
    // would pass a limit. Every read counts against maxTotalSize.
    std::optional<QByteArray> read(const ZipEntry &entry, QString *problem = nullptr);

private:
    QByteArrayView m_archive;
    ZipLimits m_limits;
    QString m_problem;
    std::vector<ZipEntry> m_entries;
    qint64 m_unpacked = 0;
};

} // namespace velbo
