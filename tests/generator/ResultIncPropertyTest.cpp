// Random typed texts through the whole generation run: "result.inc" always
// passes php -l and shows every text as the records hold it.
#include "generator/GenerationRun.h"
#include "generator/QuizFiles.h"

#include "PhpDriver.h"
#include "questions/QuestionTable.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

// Pieces that PHP strings, HTML or the code page could trip over. No ";",
// so that no typed text can form an HTML entity of its own.
const char *const Pieces[] = {
    "\"", "$", "\\", "<?", "<?php ", "?>", "'", "{$x}", "${y}", "\\n", "\\\"", "$$", "&", "%s", "<b>", "</b>",
    "\xc5\x81", "\xce\xb1", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\xc3\xa4", "\xc3\x9f", "\xe2\x82\xac", "\xc3\xa9",
    "a", "Z", "0", " ", "  ", "*", "?", "-",
};

// Appends whole pieces until the target length is reached, so the last one can overshoot: from 329
// characters, a target of 330 and "<?php " give 335. Lengths count UTF-16 units, so a character
// beyond the basic plane counts as two.
QString randomText(QRandomGenerator &rng)
{
    // The upper bound is excluded, so the target lies between 1 and 330 and no text is empty.
    const int target = rng.bounded(1, 331); // texts are whole, also beyond 100 characters
    QString text;
    while (text.size() < target)
        text += QString::fromUtf8(Pieces[rng.bounded(int(std::size(Pieces)))]);
    return text;
}

} // namespace

TEST(ResultIncProperty, RandomTextsPassPhpLintAndShowAsTheRecordsHoldThem)
{
    ASSERT_TRUE(QFileInfo(gentest::Php).isExecutable()) << "php-cli is needed at /usr/bin/php";
    for (quint32 seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        // A fixed seed gives the same texts on every run. The order of the draws below matters
        // too: one more draw shifts all later texts of that seed.
        QRandomGenerator rng(seed);
        const int questions = 40;
        QuestionTable grid;
        // Questions start at row 1, hence one row more than there are questions.
        grid.setRowCount(questions + 1);
        for (int row = 1; row <= questions; ++row) {
            grid.setCellText(0, row, randomText(rng));
            for (int col = 1; col <= 4; ++col)
                grid.setCellText(col, row, randomText(rng));
            // Draws 0 to 4; a value from 1 to 4 is also the column of the answer that gets the
            // tick.
            const int right = rng.bounded(5); // 0: no answer marked
            if (right > 0)
                grid.addCheckBox(right, row, true);
        }
        testsupport::TempDir dir;
        QuestionData data;
        data.title = randomText(rng);
        ASSERT_EQ(generateIncludeFiles(data, grid, dir.withSlash()), IncOutcome::Written);
        // The loop below indexes the records up to this count, so a wrong size has to stop the
        // test here.
        ASSERT_EQ(data.questionRecords.size(), size_t(questions));

        const testsupport::ProcessResult lint = gentest::php(dir.path(), {QStringLiteral("-l"), QStringLiteral("result.inc")});
        ASSERT_EQ(lint.exitCode, 0) << lint.out.toStdString() << lint.err.toStdString();

        // Every question answered with its first answer.
        QJsonObject choice;
        int solved = 0;
        QString expected;
        for (int n = 1; n <= questions; ++n) {
            const QuestionRec &r = data.questionRecords[size_t(n - 1)];
            choice.insert(QStringLiteral("question%1").arg(n), 1);
            // Adds 1 when the comparison holds. As answer 1 is always chosen, a record with right
            // answer 3 adds nothing.
            solved += r.rightAnswer == 1;
            const QString right = r.rightAnswer >= 1 && r.rightAnswer <= r.answers.size()
                                      ? r.answers[r.rightAnswer - 1].text()
                                      : NoRightAnswerText;
            // The number fills %1 first, then both texts go in with one call. Chained calls would
            // search the inserted question text for place markers again.
            expected += QStringLiteral("        <h3>%1. %2</h3>\r        <div id='erg'>%3</div>\r")
                            .arg(n)
                            .arg(r.question.text(), right);
        }
        // The heading goes in front afterwards, because the number of solved questions is known
        // only after the loop.
        expected.prepend(QStringLiteral("<center>%1 von %2 Fragen richtig beantwortet</center>\r"
                                        "        <br><br><div id='velbo'>\r"
                                        "        <h1>Richtige Antworten:</h1>\r")
                             .arg(solved)
                             .arg(questions));
        testsupport::writeBytes(dir.file(QStringLiteral("choice.json")), QJsonDocument(choice).toJson());
        testsupport::writeBytes(dir.file(QStringLiteral("driver.php")), gentest::DriverScript);
        const testsupport::ProcessResult run =
            gentest::php(dir.path(), {QStringLiteral("driver.php"), QStringLiteral("decoded")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Anything on the error stream fails the test, even when PHP exits with 0.
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.out), expected);
    }
}
