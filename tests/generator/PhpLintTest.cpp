// Every PHP file the program writes passes PHP's own syntax check (php -l):
// the files of quizzes with each combination of the features that change
// the PHP, collecting results or not.
#include "GenTestHelpers.h"
#include "generator/DetailedResult.h"
#include "generator/QuizOptionFiles.h"
#include "generator/ResultsFiles.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <gtest/gtest.h>

using namespace velbo;
using gentest::rec;
using testsupport::TempDir;

namespace {

// Passed for variant 3 alone, the one variant that sets questionsPerVisit.
const QByteArray PoolKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// Three questions; withDetails: the first has two right answers.
QuestionRecords questions(bool withDetails)
{
    // Quotes, a backslash, a dollar sign and PHP's opening and closing tags could each end a
    // string or leave PHP mode if they were written unescaped, and the syntax check would then
    // fail.
    QuestionRecords records = {rec("Eins? $x \" \\ ' <?php", 2, {"a1", "a2 ?>", "a3"}),
                               rec("Zwei?", 1, {"b1", "b2"}), rec("Drei?", 3, {"c1", "c2", "c3", "c4"})};
    if (withDetails) {
        // Only the first record gets details, so one quiz mixes questions with and without them.
        // Here answers 1 and 3 are right, while the record itself marks answer 2.
        QuestionDetails d;
        d.rightAnswers = {1, 3};
        d.scoring = Scoring::Partial;
        d.setFeedback(0, QStringLiteral("Gut ' \" $y"));
        d.explanation = QStringLiteral("Weil ?> es so ist.");
        records[0].details = DetailsRef(d);
    }
    return records;
}

ResultsServer server()
{
    // The user name and password hold quotes and a dollar sign to test how they are written into
    // PHP strings. No database is needed, because php -l parses a file without running it.
    ResultsServer s;
    s.secretHash = QStringLiteral("a").repeated(64);
    s.databaseFile = QStringLiteral(".ht-0123.sqlite");
    s.databaseServer = QStringLiteral("db.example");
    s.databaseName = QStringLiteral("quiz");
    s.databaseUser = QStringLiteral("lehrer'\"$");
    s.databasePassword = QStringLiteral("p'\"\\$?>");
    return s;
}

// The PHP files below dir: those PHP runs or includes.
QStringList phpFiles(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(QStringLiteral(".php")) || f.endsWith(QStringLiteral(".inc")))
            files.append(f);
    }
    // QDirIterator promises no order; sorting keeps the order of reported failures the same from
    // run to run.
    files.sort();
    return files;
}

} // namespace

TEST(PhpLint, EveryFileOfEachKindOfQuizPassesPhpsCheck)
{
    for (const bool collect : {false, true})
        for (const bool details : {false, true})
            for (const int variant : {0, 1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << "collect " << collect << ", details " << details << ", variant "
                                                << variant);
                QuizOptions options;
                options.collectResults = collect;
                options.partialCredit = details;
                // Variant 0 is the plain quiz, 1 shuffles answers and questions, 2 is accessible,
                // and 3 is accessible with shuffled answers and 2 of the 3 questions per visit.
                // With collect and details that makes 2 * 2 * 4 = 16 quizzes.
                options.shuffleAnswers = variant == 1 || variant == 3;
                options.shuffleQuestions = variant == 1;
                options.accessible = variant >= 2;
                options.questionsPerVisit = variant == 3 ? 2 : 0;
                const QByteArray key = variant == 3 ? PoolKey : QByteArray();
                const QuestionRecords records = questions(details);
                // A new directory for each quiz keeps files of an earlier combination out of the
                // count below.
                TempDir dir;
                if (collect) {
                    // This one call takes the place of both include writers in the other branch;
                    // the page shells are written after either.
                    writeCollectingQuiz(dir.withSlash(), QStringLiteral("Test"), records, options, key, server());
                } else {
                    writeQuizInc(dir.withSlash(), QStringLiteral("Test"), records, options, key);
                    writeResultInc(dir.withSlash(), records.size(), records, options, key);
                }
                writePageShells(dir.withSlash(), options, QStringLiteral("Test"));
                const QStringList files = phpFiles(dir.path());
                // Without this count a file that was never written would go unnoticed, as the loop
                // below checks just what it finds.
                EXPECT_EQ(files.size(), collect ? 6 : 4);
                for (const QString &f : files) {
                    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("php"), {"-l", f});
                    EXPECT_EQ(r.exitCode, 0) << f.toStdString() << "\n" << r.out.toStdString() << r.err.toStdString();
                }
            }
}
