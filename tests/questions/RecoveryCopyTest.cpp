// The recovery copy beside the question file: written whole or not at all,
// read back as the questions and title it holds, removed.
#include "questions/RecoveryCopy.h"
#include "support/TestFiles.h"
#include "tools/Error.h"

#include <gtest/gtest.h>

using namespace velbo;

TEST(RecoveryCopy, WritesReadsAndRemoves)
{
    testsupport::TempDir dir;
    const QString questions = dir.file(QStringLiteral("fragen.txt"));
    EXPECT_EQ(recoveryCopyPath(questions), dir.file(QStringLiteral("fragen.txt.wiederherstellen")));
    EXPECT_FALSE(readRecoveryCopy(questions));

    writeRecoveryCopy(questions, {QStringLiteral("V1.00"), QStringLiteral("Titel π"), QStringLiteral("Frage?"),
                                  QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("*")});
    EXPECT_FALSE(testsupport::exists(questions)); // the question file itself is not touched
    const std::optional<RecoveredEdits> edits = readRecoveryCopy(questions);
    ASSERT_TRUE(edits);
    EXPECT_EQ(edits->title, QStringLiteral("Titel π"));
    ASSERT_EQ(edits->records.size(), 1u);
    EXPECT_TRUE(edits->written.isValid());

    removeRecoveryCopy(questions);
    EXPECT_FALSE(testsupport::exists(recoveryCopyPath(questions)));
    removeRecoveryCopy(questions); // none there: nothing happens
}

TEST(RecoveryCopy, AnUnwritablePlaceThrowsAndADefectiveCopyIsNoneToOffer)
{
    testsupport::TempDir dir;
    const QString blocked = testsupport::unwritableDirIn(dir) + QStringLiteral("/fragen.txt");
    EXPECT_THROW(writeRecoveryCopy(blocked, {QStringLiteral("V1.00"), QStringLiteral("T")}), Failure);

    const QString questions = dir.file(QStringLiteral("fragen.txt"));
    testsupport::writeBytes(recoveryCopyPath(questions), QByteArray("kein Fragenformat\x00\xFF", 19));
    EXPECT_FALSE(readRecoveryCopy(questions));
}
