/*
 * Decides from a picture's bytes whether the quiz takes it, and files what it takes under a name
 * built from a cleaned stem and a content hash. storePicture reads a file from disk and hands its
 * bytes to storePictureBytes, which can also be called directly and asks inspectPicture for format
 * and size. A refusal travels as an empty suffix with a problem text until storePictureBytes turns
 * it into a Failure. In the other direction, picturesOf gathers the file names that question
 * records refer to.
 */
#include "questions/PictureFile.h"

#include "questions/SvgCheck.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace velbo {
namespace {

// Each byte is made unsigned before it is joined, because a negative char would set the higher
// bits. The caller makes sure that all the bytes lie within b.
quint32 bigEndian(QByteArrayView b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Starts at the last byte, so the bytes 0x20 0x03 give 0x0320, which is 800.
quint32 littleEndian(QByteArrayView b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The size readers end here, so the limits hold for all formats alike. They pass 0 for a size they
// could not find, which comes back as a refusal: suffix empty, problem set, width and height left
// at 0.
PictureKind sized(const char *suffix, quint32 w, quint32 h)
{
    PictureKind k;
    k.suffix = QString::fromLatin1(suffix);
    if (w == 0 || h == 0) {
        k.suffix.clear();
        k.problem = QStringLiteral("Die Größe des Bildes lässt sich nicht lesen.");
        return k;
    }
    // The product is formed in 64 bits, since two 32-bit sides could overflow. 10000 × 5000 is
    // exactly the limit and is taken; 10000 × 5001 is not, though each side is within bounds.
    if (w > quint32(MaxPictureSide) || h > quint32(MaxPictureSide) || quint64(w) * h > quint64(MaxPicturePixels)) {
        const QLocale german(QLocale::German, QLocale::Germany);
        k.suffix.clear();
        k.problem = QStringLiteral("Das Bild ist %1 × %2 Pixel groß; übernommen werden Bilder bis %3 Pixel Breite "
                                   "und Höhe und bis %4 Millionen Pixel.")
                        .arg(german.toString(qulonglong(w)), german.toString(qulonglong(h)),
                             german.toString(MaxPictureSide), german.toString(MaxPicturePixels / 1000000));
        return k;
    }
    k.width = int(w);
    k.height = int(h);
    return k;
}

PictureKind jpegSize(QByteArrayView b)
{
    // Segment by segment up to the first frame header; each step moves on.
    qsizetype at = 2;
    // A frame header is read up to at + 8, so this bound covers every access in the loop.
    while (at + 9 < b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) {
            ++at;
            continue;
        }
        const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
        // These markers have no length field. A repeated 0xFF is fill, so only one byte is passed
        // and the second 0xFF may still begin a marker.
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        const quint32 length = bigEndian(b, at + 2, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // The height stands before the width in a frame header, hence offset 7 for the first
        // argument and 5 for the second.
        if (frame)
            return sized("jpg", bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2));
        if (length < 2)
            break;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20.
        at += 2 + qsizetype(length);
    }
    return sized("jpg", 0, 0);
}

PictureKind webpSize(QByteArrayView b)
{
    if (b.size() < 30)
        return sized("webp", 0, 0);
    const QByteArrayView chunk = b.sliced(12, 4);
    // The lossy form stores the sides directly in 14 bits each; the two bits above them are
    // scaling hints and are masked off.
    if (chunk == "VP8 " && static_cast<unsigned char>(b[23]) == 0x9D && static_cast<unsigned char>(b[24]) == 0x01 &&
        static_cast<unsigned char>(b[25]) == 0x2A)
        return sized("webp", littleEndian(b, 26, 2) & 0x3FFF, littleEndian(b, 28, 2) & 0x3FFF);
    if (chunk == "VP8L" && static_cast<unsigned char>(b[20]) == 0x2F) {
        // Both sides are packed into one 32-bit value, 14 bits each and stored less one, so stored
        // 799 means 800.
        const quint32 bits = littleEndian(b, 21, 4);
        return sized("webp", (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (chunk == "VP8X")
        return sized("webp", littleEndian(b, 24, 3) + 1, littleEndian(b, 27, 3) + 1);
    return sized("webp", 0, 0);
}

PictureKind svgSize(QByteArrayView b)
{
    const SvgReading svg = checkSvg(b);
    if (!svg.taken()) {
        PictureKind k;
        k.problem = svg.problem;
        return k;
    }
    // Browsers show an SVG without a size at 300 by 150.
    return sized("svg", quint32(svg.width ? svg.width : 300), quint32(svg.height ? svg.height : 150));
}

// Reduces any name to a to z, 0 to 9 and single hyphens, so that the result passes
// isPictureFileName once hash and suffix are added. "Größe 1.png" gives "groesse-1"; a name with
// nothing usable gives "bild".
QString stemOf(const QString &name)
{
    QString stem;
    for (const QChar c : QFileInfo(name).completeBaseName().toLower()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            stem += c;
        else if (u == u'ä')
            stem += QLatin1String("ae");
        else if (u == u'ö')
            stem += QLatin1String("oe");
        else if (u == u'ü')
            stem += QLatin1String("ue");
        else if (u == u'ß')
            stem += QLatin1String("ss");
        else if (!stem.endsWith(QLatin1Char('-')))
            stem += QLatin1Char('-');
        // A two-letter replacement can take the stem from 39 to 41 characters, so 40 is not an
        // exact maximum.
        if (stem.size() >= 40)
            break;
    }
    while (stem.startsWith(QLatin1Char('-')))
        stem.remove(0, 1);
    while (stem.endsWith(QLatin1Char('-')))
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("bild") : stem;
}

} // namespace

PictureKind inspectPicture(QByteArrayView b)
{
    if (b.size() > MaxPictureBytes) {
        PictureKind k;
        k.problem = QStringLiteral("Das Bild ist größer als 10 MB.");
        return k;
    }
    // Each signature test checks the length first, because sliced and the index reads must stay
    // within the view.
    if (b.size() >= 24 && b.startsWith("\x89PNG\r\n\x1a\n") && b.sliced(12, 4) == "IHDR")
        return sized("png", bigEndian(b, 16, 4), bigEndian(b, 20, 4));
    if (b.size() >= 10 && (b.startsWith("GIF87a") || b.startsWith("GIF89a")))
        return sized("gif", littleEndian(b, 6, 2), littleEndian(b, 8, 2));
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
        static_cast<unsigned char>(b[2]) == 0xFF)
        return jpegSize(b);
    if (b.size() >= 16 && b.startsWith("RIFF") && b.sliced(8, 4) == "WEBP")
        return webpSize(b);
    // SVG has no fixed signature, so it is tried last and its tag is looked for only near the
    // start. The check itself gets all the bytes.
    const QByteArrayView head = b.first(std::min<qsizetype>(b.size(), 4096));
    if (head.contains("<svg"))
        return svgSize(b);
    PictureKind k;
    k.problem = QStringLiteral("Die Datei ist kein Bild im Format PNG, JPEG, GIF, WebP oder SVG.");
    return k;
}

QString pictureFolder(const QString &directory)
{
    return directory + PictureFolderName;
}

Picture storePictureBytes(const QString &directory, QByteArrayView bytes, const QString &suggestedName,
                          const QString &alt)
{
    // Inspected before anything is created, so a refused picture leaves neither a folder nor a
    // file behind.
    const PictureKind kind = inspectPicture(bytes);
    if (kind.suffix.isEmpty())
        throw Failure(QStringLiteral("Das Bild „%1“ wird nicht übernommen: %2").arg(suggestedName, kind.problem));
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(8));
    Picture p;
    p.fileName = stemOf(suggestedName) + QLatin1Char('-') + hash + QLatin1Char('.') + kind.suffix;
    p.alt = alt;
    p.width = std::min(kind.width, MaxShownPictureWidth);
    // Adding half the width before dividing rounds to the nearest pixel: 1600 × 1001 becomes 800 ×
    // 501. A very flat picture would round to 0, which pictureOf refuses on reading, so 1 is the
    // least.
    p.height = kind.width > MaxShownPictureWidth
                   ? std::max(1, int((qint64(kind.height) * MaxShownPictureWidth + kind.width / 2) / kind.width))
                   : kind.height;
    const QString folder = pictureFolder(directory);
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(folder));
    const QString target = folder + QLatin1Char('/') + p.fileName;
    // The name holds the content's hash: a file of that name is this picture.
    if (!QFileInfo(target).isFile())
        writeFileAtomically(target, bytes);
    return p;
}

Picture storePicture(const QString &directory, const QString &sourcePath, const QString &alt)
{
    const QString name = QFileInfo(sourcePath).fileName();
    QFile file(sourcePath);
    if (!QFileInfo(sourcePath).isFile() || !file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Das Bild „%1“ lässt sich nicht lesen.").arg(sourcePath));
    if (file.size() > MaxPictureBytes)
        throw Failure(QStringLiteral("Das Bild „%1“ wird nicht übernommen: Das Bild ist größer als 10 MB.").arg(name));
    // One byte more than allowed is requested, so a file that grew after the size test is still
    // refused by inspectPicture instead of being stored cut off.
    const QByteArray bytes = file.read(MaxPictureBytes + 1);
    return storePictureBytes(directory, bytes, name, alt);
}

std::vector<QString> picturesOf(const QuestionRecords &records)
{
    std::set<QString> names;
    for (const QuestionRec &rec : records) {
        if (rec.details.isEmpty())
            continue;
        const QuestionDetails &d = rec.details.get();
        if (!d.questionPicture.isEmpty())
            names.insert(d.questionPicture.fileName);
        // Pictures beyond the record's answers are not counted as used.
        for (size_t i = 0; i < d.answerPictures.size() && i < rec.answers.size(); ++i)
            if (!d.answerPictures[i].isEmpty())
                names.insert(d.answerPictures[i].fileName);
    }
    return {names.begin(), names.end()};
}

} // namespace velbo
