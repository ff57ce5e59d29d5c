// Picture files: format and size from the first bytes, and the copy in the
// picture folder beside the question file.
#include "questions/PictureFile.h"
#include "support/TestFiles.h"
#include "tools/Error.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::TempDir;

namespace {

// Most significant byte first, as PNG and JPEG store numbers: be(13, 4) gives 00 00 00 0D. Bits
// above the requested bytes are cut off without notice, so a value has to fit.
QByteArray be(quint32 v, int bytes)
{
    QByteArray b;
    for (int i = bytes - 1; i >= 0; --i)
        b += char((v >> (8 * i)) & 0xFF);
    return b;
}

// Least significant byte first, for GIF and WebP: le(300, 2) gives 2C 01.
QByteArray le(quint32 v, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b += char((v >> (8 * i)) & 0xFF);
    return b;
}

// Just the signature and the start of the IHDR chunk, whose 13 bytes are width, height and five
// more. Width ends at byte 20 and height at byte 24, so cutting to 20 bytes leaves a width without
// a height.
QByteArray png(quint32 w, quint32 h)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be(13, 4) + "IHDR" + be(w, 4) + be(h, 4) + QByteArray(5, '\0');
}

QByteArray gif(quint32 w, quint32 h)
{
    return "GIF89a" + le(w, 2) + le(h, 2) + QByteArray(3, '\0');
}

// A JPEG with an APP0 segment before its baseline frame header.
QByteArray jpeg(quint32 w, quint32 h)
{
    QByteArray b("\xFF\xD8", 2);
    // The segment length includes its own two bytes: 2 + 5 + 9 = 16. A reader has to skip by it to
    // reach the frame header. The explicit length 5 keeps the zero byte after "JFIF".
    b += QByteArray("\xFF\xE0", 2) + be(16, 2) + QByteArray("JFIF\0", 5) + QByteArray(9, '\1');
    // In the frame header height comes before width; swapping them would still parse but turn the
    // picture on its side.
    b += QByteArray("\xFF\xC0", 2) + be(17, 2) + char(8) + be(h, 2) + be(w, 2) + QByteArray(10, '\0');
    return b;
}

// Both sides are stored less one in three bytes, so 300 is written as 299. A side of 0 can't be
// expressed.
QByteArray webpVp8x(quint32 w, quint32 h)
{
    return "RIFF" + le(30, 4) + "WEBP" + "VP8X" + le(10, 4) + QByteArray(4, '\0') + le(w - 1, 3) + le(h - 1, 3);
}

// Width and height, each less one, share one number of 14 bits apiece: 17 by 9 becomes 16 | (8 <<
// 14) = 131088. The largest side this form can hold is 16384.
QByteArray webpLossless(quint32 w, quint32 h)
{
    return "RIFF" + le(30, 4) + "WEBP" + "VP8L" + le(10, 4) + char(0x2F) + le((w - 1) | ((h - 1) << 14), 4) +
           QByteArray(5, '\0');
}

} // namespace

TEST(PictureFile, FormatAndSizeFromTheFirstBytes)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *suffix;
        int width, height;
    };
    // An SVG takes its size from width and height, else from the viewBox (50.4 becomes 50), else
    // 300 by 150. One with a script, an event handler or a foreign document gives no suffix. The
    // JPEG without a frame has a segment length of 0, which must not keep the reader in place
    // forever.
    const Case cases[] = {
        {"png", png(640, 480), "png", 640, 480},
        {"gif", gif(32, 16), "gif", 32, 16},
        {"jpeg", jpeg(1024, 768), "jpg", 1024, 768},
        {"webp extended", webpVp8x(300, 200), "webp", 300, 200},
        {"webp lossless", webpLossless(17, 9), "webp", 17, 9},
        {"svg with size", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120px\" height='80'>"
                          "<circle r=\"4\"/></svg>", "svg", 120, 80},
        {"svg with viewBox", "<svg viewBox=\"0 0 50.4 25\" xmlns=\"http://www.w3.org/2000/svg\"></svg>", "svg", 50, 25},
        {"svg without size", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>", "svg", 300, 150},
        {"svg with script", "<svg width=\"9\" height=\"9\"><script>alert(1)</script></svg>", "", 0, 0},
        {"svg with handler", "<svg width=\"9\" height=\"9\" onload=\"alert(1)\"></svg>", "", 0, 0},
        {"svg with a document inside", "<svg><foreignObject><body/></foreignObject></svg>", "", 0, 0},
        {"png without size", png(0, 5), "", 0, 0},
        {"cut png", png(5, 5).left(20), "", 0, 0},
        {"jpeg without frame", QByteArray("\xFF\xD8\xFF\xE0\x00\x00", 6) + QByteArray(40, '\xFF'), "", 0, 0},
        {"text", "Hallo", "", 0, 0},
        {"empty", QByteArray(), "", 0, 0},
    };
    for (const Case &c : cases) {
        const PictureKind k = inspectPicture(c.bytes);
        EXPECT_EQ(k.suffix, QString::fromLatin1(c.suffix)) << c.what;
        EXPECT_EQ(k.width, c.width) << c.what;
        EXPECT_EQ(k.height, c.height) << c.what;
        // Exactly one of suffix and problem is filled: a picture has a format, a refusal has a
        // reason.
        EXPECT_EQ(k.suffix.isEmpty(), !k.problem.isEmpty()) << c.what;
    }
}

// A tall picture is taken and shown at most as wide as the column; a
// picture beyond the limits of side and pixel count is refused with them.
TEST(PictureFile, DeclaredSizeWithinTheLimitsOrRefusedNamingThem)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        bool taken;
        int shownWidth, shownHeight;
    };
    // Shown sizes shrink to 800 wide and do not grow: 1600 by 16384 is halved, while the thread
    // stays 1 wide. 8000 by 6251 is 50,008,000 pixels, just over the limit, and 16384 by 16384 has
    // allowed sides but 268 million pixels. For the largest PNG numbers the product would wrap to
    // 1 in 32 bits and pass, so it needs a wider type.
    const Case cases[] = {
        {"tall png", png(800, 12000), true, 800, 12000},
        {"tall and wide png", png(1600, 16384), true, 800, 8192},
        {"photo of 48 megapixels", jpeg(8000, 6000), true, 800, 600},
        {"thread", gif(1, 16384), true, 1, 16384},
        {"needle", png(1, 100000), false, 0, 0},
        {"too wide", webpVp8x(16385, 10), false, 0, 0},
        {"too wide lossless", webpLossless(16384, 16384), false, 0, 0},
        {"too many pixels", jpeg(8000, 6251), false, 0, 0},
        {"largest numbers a header holds", png(0xFFFFFFFF, 0xFFFFFFFF), false, 0, 0},
        {"svg too tall", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20000\"/>", false, 0, 0},
    };
    TempDir dir;
    for (const Case &c : cases) {
        const PictureKind k = inspectPicture(c.bytes);
        EXPECT_EQ(k.suffix.isEmpty(), !c.taken) << c.what;
        try {
            // The same name goes with PNG, JPEG, GIF, WebP and SVG bytes, so acceptance can't rest
            // on its ending.
            const Picture p = storePictureBytes(dir.withSlash(), c.bytes, QStringLiteral("bild.png"), {});
            EXPECT_TRUE(c.taken) << c.what;
            EXPECT_EQ(p.width, c.shownWidth) << c.what;
            EXPECT_EQ(p.height, c.shownHeight) << c.what;
        } catch (const Failure &f) {
            EXPECT_FALSE(c.taken) << c.what << ": " << f.what();
            // A refusal for too long a side and one for too many pixels both have to state both
            // limits.
            EXPECT_TRUE(f.message().contains(QStringLiteral("bis 16.384 Pixel Breite und Höhe und bis 50 Millionen "
                                                            "Pixel")))
                << c.what << ": " << f.what();
        }
    }
}

TEST(PictureFile, StoredOnceUnderANameOfItsContent)
{
    TempDir dir;
    // Capitals, a space, brackets and "ß" all have to be turned into the plain form
    // "eiffel-turm-gross-", and the ending becomes lower case.
    const QString source = dir.file(QStringLiteral("Eiffel Turm (groß).PNG"));
    testsupport::writeBytes(source, png(1600, 900));
    const Picture p = storePicture(dir.withSlash(), source, QStringLiteral("Der Eiffelturm"));
    EXPECT_TRUE(p.fileName.startsWith(QStringLiteral("eiffel-turm-gross-"))) << p.fileName.toStdString();
    EXPECT_TRUE(p.fileName.endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(isPictureFileName(p.fileName));
    EXPECT_EQ(p.width, 800); // narrowed, in proportion
    EXPECT_EQ(p.height, 450);
    EXPECT_EQ(p.alt, QStringLiteral("Der Eiffelturm"));
    const QString stored = dir.file(QStringLiteral("quiz-bilder/") + p.fileName);
    // The file keeps its full 1600 by 900 bytes; the narrowing to 800 by 450 affects the recorded
    // size alone.
    EXPECT_EQ(testsupport::readBytes(stored), png(1600, 900));

    // The same picture under another name is the same file; another
    // picture gets a name of its own.
    const Picture again = storePictureBytes(dir.withSlash(), png(1600, 900), QStringLiteral("Eiffel Turm (groß).png"), {});
    EXPECT_EQ(again.fileName, p.fileName);
    const Picture other = storePictureBytes(dir.withSlash(), png(16, 9), QStringLiteral("Eiffel Turm (groß).png"), {});
    // Both source names reduce to the same start, so the rest of the name has to come from the
    // bytes to keep the two apart.
    EXPECT_NE(other.fileName, p.fileName);
    // Three calls leave two files, since the repeated picture added none.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("quiz-bilder"))).entryList(QDir::Files).size(), 2);
}

TEST(PictureFile, WhatIsNotAPictureIsRefusedWithItsNameAndNothingIsCopied)
{
    TempDir dir;
    const QString source = dir.file(QStringLiteral("brief.txt"));
    testsupport::writeBytes(source, "Sehr geehrte Damen und Herren");
    // A readable file that is no picture, a missing file and a folder have to fail in the same
    // way, with the last part of the path in the message.
    for (const QString &path : {source, dir.file(QStringLiteral("fehlt.png")), dir.path()}) {
        try {
            storePicture(dir.withSlash(), path, {});
            // Without this line a call that does not throw would pass unnoticed.
            ADD_FAILURE() << "taken: " << path.toStdString();
        } catch (const Failure &f) {
            EXPECT_TRUE(f.message().contains(QFileInfo(path).fileName())) << f.what();
        }
    }
    // Not even the folder may exist, so the source has to be checked before the folder is created.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("quiz-bilder"))));
}

TEST(PictureFile, PicturesOfTheRecordsEachOnce)
{
    QuestionRecords records(2);
    records[0].answers.resize(2);
    QuestionDetails d;
    d.questionPicture = Picture{QStringLiteral("b.png"), 1, 1, {}};
    // Answer indexes count from 0, so this picture belongs to the second of the two answers.
    d.setAnswerPicture(1, Picture{QStringLiteral("a.svg"), 1, 1, {}});
    records[0].details = d;
    records[1].answers.resize(1);
    QuestionDetails e;
    e.questionPicture = Picture{QStringLiteral("a.svg"), 1, 1, {}};
    e.setAnswerPicture(3, Picture{QStringLiteral("ohne-antwort.png"), 1, 1, {}}); // no such answer
    records[1].details = e;
    // The result is sorted and free of duplicates: "a.svg" is used in both records but listed
    // once, ahead of "b.png". The picture at index 3 is left out because its record has one
    // answer.
    EXPECT_EQ(picturesOf(records), (std::vector<QString>{"a.svg", "b.png"}));
}
