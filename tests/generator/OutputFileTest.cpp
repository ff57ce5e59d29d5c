/*
 * Checks that a list of lines reaches the disk as the same bytes by three routes: joined in memory
 * by outputFileBytes, written in one call by writeOutputFile, and streamed through addLine and
 * commit. In each form a line gets \r\n after it and is otherwise left as it is. The fixture puts
 * a longer file in place first, to show that a finished write replaces it whole and one abandoned
 * before commit leaves it untouched. The last two tests expect a Failure when the target cannot be
 * written.
 */
#include "generator/OutputFile.h"

#include "support/TestFiles.h"
#include "tools/Error.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::readBytes;
using testsupport::TempDir;

TEST(OutputFileForm, LinesEndInCrLfAndOwnCrsStay)
{
    struct Case {
        QList<QByteArray> lines;
        QByteArray bytes;
    };
    // The line end is added even after a line that already ends in \r, so "\r" becomes three
    // bytes. An empty line still gives \r\n but an empty list gives nothing: {"", "x", ""} makes 2
    // + 3 + 2 = 7 bytes.
    const Case cases[] = {
        {{"abc"}, QByteArray("abc\r\n")},
        {{}, QByteArray()},
        {{"   </div>\r"}, QByteArray("   </div>\r\r\n")},
        {{"\r"}, QByteArray("\r\r\n")},
        {{"", "x", ""}, QByteArray("\r\nx\r\n\r\n")},
        {{"\r  $solved = 0;\r"}, QByteArray("\r  $solved = 0;\r\r\n")},
        {{QByteArray("Gr\xF6\xDF" "e")}, QByteArray("Gr\xF6\xDF" "e\r\n")}, // bytes pass unchanged
    };
    TempDir dir;
    for (const Case &c : cases) {
        EXPECT_EQ(outputFileBytes(c.lines), c.bytes);

        // Both file names are reused by every case, so from the second case on each write also has
        // to replace the bytes of the case before.
        const QString written = dir.file(QStringLiteral("list.txt"));
        writeOutputFile(c.lines, written);
        EXPECT_EQ(readBytes(written), c.bytes);

        const QString streamed = dir.file(QStringLiteral("stream.txt"));
        OutputFile file(streamed);
        for (const QByteArray &l : c.lines)
            file.addLine(l);
        // The file is read back while the object still lives, so commit itself must put the
        // content in place, not the destructor.
        file.commit();
        EXPECT_EQ(readBytes(streamed), c.bytes);
    }
}

TEST(OutputFileForm, EmptyListCreatesAnEmptyFile)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("leer.inc"));
    writeOutputFile({}, path);
    ASSERT_TRUE(testsupport::exists(path));
    EXPECT_EQ(readBytes(path).size(), 0);
}

TEST(OutputFileForm, StreamingLargeFileMatchesListForm)
{
    // More than one buffer of the writer.
    QList<QByteArray> lines;
    // The letters before the number run from 0 to 96, so line ends fall at ever different offsets
    // in the writer's buffer; i = 98 gives "u98".
    for (int i = 0; i < 40000; ++i)
        lines.append(QByteArray(i % 97, char('a' + i % 26)) + QByteArray::number(i));
    TempDir dir;
    const QString path = dir.file(QStringLiteral("gross.inc"));
    OutputFile file(path);
    for (const QByteArray &l : std::as_const(lines))
        file.addLine(l);
    file.commit();
    EXPECT_EQ(readBytes(path), outputFileBytes(lines));
}

class OutputFileReplace : public ::testing::Test {
protected:
    TempDir dir;
    // Uses dir in its initialiser, so it must stay declared after dir.
    QString path = dir.file(QStringLiteral("quiz.inc"));
    QByteArray previous = QByteArray("alter Inhalt, der laenger ist als der neue\r\n").repeated(50);

    void SetUp() override { testsupport::writeBytes(path, previous); }

    QStringList entries() const
    {
        // Hidden files are listed too, so a leftover temporary file with a leading dot would show
        // up.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(OutputFileReplace, NewFileReplacesOldOneWhole)
{
    writeOutputFile({"neu"}, path);
    EXPECT_EQ(readBytes(path), QByteArray("neu\r\n"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("quiz.inc")});
}

TEST_F(OutputFileReplace, WriteAbandonedBeforeCommitLeavesPreviousFileWhole)
{
    // The throw destroys the uncommitted file object during unwinding; the checks run after that,
    // when its cleanup is done.
    try {
        OutputFile file(path);
        for (int i = 0; i < 100000; ++i) // several buffers reach the disk
            file.addLine("<h3>halb geschrieben</h3>");
        throw Failure(QStringLiteral("Abbruch mitten im Schreiben"));
    } catch (const Failure &) {
    }
    EXPECT_EQ(readBytes(path), previous);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("quiz.inc")}) << "no temporary file is left behind";
}

TEST(OutputFileFailure, UnwritableOrMissingDirectoryThrows)
{
    TempDir dir;
    const QString targets[] = {
        testsupport::unwritableDirIn(dir) + QStringLiteral("quiz.inc"),
        dir.file(QStringLiteral("fehlt/quiz.inc")),
    };
    for (const QString &target : targets) {
        // Caught by hand and not with EXPECT_THROW, because the message must also name the full
        // target path.
        try {
            writeOutputFile({"x"}, target);
            ADD_FAILURE() << "no failure for " << target.toStdString();
        } catch (const Failure &f) {
            EXPECT_TRUE(f.message().contains(target)) << f.message().toStdString();
        }
        EXPECT_FALSE(testsupport::exists(target));
    }
}

TEST(OutputFileFailure, DirectoryInPlaceOfTheFileThrowsAndStays)
{
    TempDir dir;
    const QString target = dir.file(QStringLiteral("style.css"));
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_THROW(writeOutputFile({"x"}, target), Failure);
    EXPECT_TRUE(QFileInfo(target).isDir());
}
