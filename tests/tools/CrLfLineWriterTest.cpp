// The writer of CR LF lines, into a byte array and through its chunk buffer
// into a file.
#include "tools/CrLfLineWriter.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velbo;

namespace {

// Writes the lines in the three ways callers use: whole lines, pieces, and
// bytes put straight into the room asked for.
void writeLines(CrLfLineWriter &w, const QList<QByteArray> &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &l = lines[i];
        switch (i % 3) {
        case 0:
            w.putLine(l);
            break;
        case 1:
            w.put(l.left(l.size() / 2));
            w.put(l.mid(l.size() / 2));
            w.endLine();
            break;
        default: {
            char *p = w.room(l.size() + 7); // asks for more than it uses
            if (!l.isEmpty())
                std::memcpy(p, l.constData(), size_t(l.size()));
            w.advance(l.size());
            w.endLine();
        }
        }
    }
    w.finish();
}

QByteArray expected(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

} // namespace

TEST(CrLfLineWriter, SameBytesInAnArrayAndInAFileAcrossChunks)
{
    QList<QByteArray> small{"", "eine Zeile", "mit\rCR allein", "", "\xE4\xF6\xFC"};
    QList<QByteArray> large;
    for (int i = 0; i < 30000; ++i) // about 6 MiB: several chunks of 4 MiB
        large << QByteArray(200 + i % 17, char('a' + i % 26));
    large.insert(15000, QByteArray(5 << 20, 'x')); // one line longer than a chunk
    large.insert(15001, QByteArray((4 << 20) - 1, 'y'));

    for (const QList<QByteArray> &lines : {QList<QByteArray>{}, small, large}) {
        QByteArray bytes = "alter Inhalt";
        CrLfLineWriter toArray(bytes);
        writeLines(toArray, lines);
        EXPECT_EQ(bytes.size(), expected(lines).size());
        EXPECT_TRUE(bytes == expected(lines));

        testsupport::TempDir dir;
        const QString path = dir.file(QStringLiteral("out.txt"));
        {
            AtomicFileWriter file(path);
            CrLfLineWriter toFile(file);
            writeLines(toFile, lines);
            file.commit();
        }
        const QByteArray written = testsupport::readBytes(path);
        EXPECT_EQ(written.size(), expected(lines).size());
        EXPECT_TRUE(written == expected(lines));
    }
}
