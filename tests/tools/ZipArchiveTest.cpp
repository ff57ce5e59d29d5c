// Zip archives: what the writer packs, unzip reads; what zip packs, the
// reader reads; and a hostile archive costs no more than the limits.
#include "tools/ZipArchive.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velbo;

namespace {

QByteArray randomBytes(qsizetype n)
{
    QByteArray out(n, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char &c : out)
        c = char(generator.bounded(256));
    return out;
}

// Sets a 32-bit field of the first central directory record.
void patchCentral(QByteArray &zip, int offset, quint32 value)
{
    const qsizetype at = zip.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GE(at, 0);
    for (int i = 0; i < 4; ++i)
        zip[at + offset + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

TEST(ZipArchive, WrittenArchiveIsReadBackAndByUnzip)
{
    const QByteArray text = QByteArray("<item>Grüße</item>\n").repeated(500);
    const QByteArray binary = randomBytes(5000);
    ZipWriter writer;
    writer.add(QStringLiteral("imsmanifest.xml"), text);
    writer.add(QStringLiteral("images/bild-ä.png"), binary);
    writer.add(QStringLiteral("leer.txt"), QByteArray());
    const QByteArray zip = writer.finish();
    EXPECT_LT(zip.size(), text.size() + binary.size()); // the text is deflated

    ZipReader reader(zip);
    ASSERT_EQ(reader.problem(), QString());
    ASSERT_EQ(reader.entries().size(), 3u);
    EXPECT_EQ(reader.entries()[1].name, QStringLiteral("images/bild-ä.png"));
    EXPECT_EQ(reader.read(reader.entries()[0]), text);
    EXPECT_EQ(reader.read(reader.entries()[1]), binary);
    EXPECT_EQ(reader.read(reader.entries()[2]), QByteArray());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a.zip")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(zip);
    file.close();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), file.fileName()});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAll().constData();
}

TEST(ZipArchive, ReadsWhatZipPacks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray text = QByteArray("Frage und Antwort ").repeated(1000);
    QDir(dir.path()).mkpath(QStringLiteral("pool/objects"));
    QFile a(dir.filePath(QStringLiteral("pool/objects/a.txt")));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(text);
    a.close();
    QProcess zip;
    zip.setWorkingDirectory(dir.path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), QStringLiteral("p.zip"), QStringLiteral("pool")});
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0);
    QFile packed(dir.filePath(QStringLiteral("p.zip")));
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    const QByteArray bytes = packed.readAll();
    EXPECT_TRUE(looksLikeZip(bytes));
    ZipReader reader(bytes);
    ASSERT_EQ(reader.problem(), QString());
    const ZipEntry *entry = reader.find(QStringLiteral("pool/objects/a.txt"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->method, 8);
    EXPECT_EQ(reader.read(*entry), text);
}

TEST(ZipArchive, HostileArchivesCostNoMoreThanTheLimits)
{
    const ZipLimits limits{3, 10000, 25000};
    const QByteArray zeros(9000, '\0');
    auto archive = [](int entries, const QByteArray &bytes) {
        ZipWriter writer;
        for (int i = 0; i < entries; ++i)
            writer.add(QStringLiteral("f%1").arg(i), bytes);
        return writer.finish();
    };
    // Too many entries: refused before anything is unpacked.
    EXPECT_FALSE(ZipReader(archive(4, "x"), limits).problem().isEmpty());
    // Each entry within its bound, together beyond the total: the third is refused.
    {
        const QByteArray zip = archive(3, zeros);
        ZipReader reader(zip, limits);
        ASSERT_EQ(reader.problem(), QString());
        EXPECT_TRUE(reader.read(reader.entries()[0]));
        EXPECT_TRUE(reader.read(reader.entries()[1]));
        QString why;
        EXPECT_FALSE(reader.read(reader.entries()[2], &why));
        EXPECT_TRUE(why.contains(QStringLiteral("größer"))) << why.toStdString();
    }
    // A bomb: 1 MB of zeros deflated to about a kilobyte, refused by its size.
    {
        const QByteArray zip = archive(1, QByteArray(1 << 20, '\0'));
        EXPECT_LT(zip.size(), 5000);
        ZipReader reader(zip, limits);
        EXPECT_FALSE(reader.read(reader.entries()[0]));
    }
    // A bomb that lies about its size: unpacked no further than it declares.
    {
        QByteArray zip = archive(1, QByteArray(1 << 20, '\0'));
        patchCentral(zip, 24, 100);
        ZipReader reader(zip, limits);
        ASSERT_EQ(reader.problem(), QString());
        EXPECT_FALSE(reader.read(reader.entries()[0]));
    }
    // A wrong checksum, a local header beyond the end, garbage and a cut archive.
    {
        QByteArray zip = archive(1, "Antwort");
        patchCentral(zip, 16, 0x12345678);
        ZipReader reader(zip, limits);
        EXPECT_FALSE(reader.read(reader.entries()[0]));
    }
    {
        QByteArray zip = archive(1, "Antwort");
        patchCentral(zip, 42, 0x7FFFFFF0);
        ZipReader reader(zip, limits);
        EXPECT_FALSE(reader.read(reader.entries()[0]));
    }
    EXPECT_FALSE(ZipReader(randomBytes(3000), limits).problem().isEmpty());
    const QByteArray whole = archive(2, "Antwort");
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        ZipReader reader(whole.first(cut), limits);
        for (const ZipEntry &e : reader.entries())
            (void)reader.read(e); // must not read outside the bytes
    }
}
