// Two writers of one file at the same time, as two runs of the program in
// one folder: neither takes the other's temporary file for one a killed
// write left, every write succeeds, and the file is always one of them whole.
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include "support/TestFiles.h"

#include <QDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace velbo;

TEST(ConcurrentWriteTest, TwoWritersOfOneFileBothSucceed)
{
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("fragen.txt"));
    const QByteArray contents[2] = {QByteArray(64 * 1024, 'a'), QByteArray(32 * 1024, 'b')};
    std::atomic<int> failures{0};
    QString firstFailure;
    const auto writer = [&](int which) {
        for (int i = 0; i < 1500; ++i) {
            try {
                writeFileAtomically(target, contents[which]);
            } catch (const Failure &f) {
                if (failures++ == 0)
                    firstFailure = f.message();
            }
        }
    };
    std::thread a(writer, 0);
    std::thread b(writer, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0) << firstFailure.toStdString();
    const QByteArray last = testsupport::readBytes(target);
    EXPECT_TRUE(last == contents[0] || last == contents[1]);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fragen.txt")});
}
