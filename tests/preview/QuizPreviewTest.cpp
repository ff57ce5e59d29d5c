// The preview: the quiz generated into a temporary directory and served by
// PHP's own web server on loopback, or a static page without PHP; gone with
// the preview object.
#include "preview/QuizPreview.h"

#include "generator/QuizOptionFiles.h"
#include "generator/SafeText.h"
#include "questions/PictureFile.h"
#include "questions/QuestionTable.h"
#include "support/TestFiles.h"
#include "tools/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::ProcessResult;
using testsupport::readBytes;
using testsupport::runProcess;

namespace {

// Two questions: Paris (b) and Rom (a) are right.
QuestionTable twoQuestions()
{
    // Row 0 stays empty: question r goes to row r + 1, its text in column 0 and its answers in
    // columns 1 and 2, so two questions need three rows.
    QuestionTable grid;
    grid.setRowCount(3);
    const char *rows[2][3] = {{"Hauptstadt von Frankreich?", "Berlin", "Paris"}, {"Hauptstadt von Italien?", "Rom", "Mailand"}};
    for (int r = 0; r < 2; ++r) {
        grid.setCellText(0, r + 1, QString::fromUtf8(rows[r][0]));
        for (int c = 1; c <= 2; ++c) {
            grid.setCellText(c, r + 1, QString::fromUtf8(rows[r][c]));
            grid.addCheckBox(c, r + 1, (r == 0 && c == 2) || (r == 1 && c == 1));
        }
    }
    return grid;
}

// An HTTP request with curl; the page, or the exit code of curl.
ProcessResult fetch(const QString &url, const QStringList &extra = {})
{
    // With -sS curl hides its progress display but still writes errors to stderr, which the tests
    // print. Without --fail an HTTP error status also ends with exit code 0, so tests must look at
    // the body too; --max-time keeps a hung server from blocking the run.
    return runProcess(QStringLiteral("/usr/bin/curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("--max-time"),
                                                                 QStringLiteral("10"), url} + extra);
}

} // namespace

TEST(QuizPreview, ServedByPhpAnswersAndScoresThenGoesAway)
{
    const QString php = findPhpProgram();
    ASSERT_FALSE(php.isEmpty()) << "php-cli is needed";
    QuizSettings settings; // only-INC on: the preview writes the pages all the same
    // The checks below go by answer letters and never by position, so they hold for whatever order
    // the answers come in.
    settings.options.shuffleAnswers = true;
    // Both are declared outside the block because they are needed after the preview is destroyed.
    QString dir;
    QUrl address;
    {
        const QuizPreview preview(QStringLiteral("Städte"), twoQuestions(), settings, php);
        ASSERT_TRUE(preview.served());
        address = preview.address();
        dir = preview.directory();
        EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(address.path(), QStringLiteral("/quiz.php"));
        // QUrl::port() gives -1 for an address without a port, so this proves that the address
        // names one.
        EXPECT_GT(address.port(), 0);

        const ProcessResult quiz = fetch(address.toString());
        ASSERT_EQ(quiz.exitCode, 0) << quiz.err.toStdString();
        EXPECT_TRUE(quiz.out.contains("<h1>St&auml;dte</h1>")) << quiz.out.toStdString();
        EXPECT_TRUE(quiz.out.contains("name=\"question2\" id=\"question2_a\" value=\"a\"")) << quiz.out.toStdString();

        QUrl result = address;
        // Only the path changes; host and port must stay those of the running server.
        result.setPath(QStringLiteral("/result.php"));
        // -d turns the request into a form POST. Paris is b and Rom is a, so both answers count: 2
        // of 2.
        const ProcessResult scored =
            fetch(result.toString(), {QStringLiteral("-d"), QStringLiteral("question1=b&question2=a")});
        EXPECT_TRUE(scored.out.contains("2 von 2 Fragen richtig beantwortet")) << scored.out.toStdString();
        // Nothing but the site is served: the server's log lies outside it.
        EXPECT_FALSE(QFileInfo::exists(preview.siteDirectory() + QStringLiteral("/server.log")));
    }
    EXPECT_FALSE(QFileInfo::exists(dir));
    // Any HTTP reply, even an error page, would give exit code 0; a nonzero code means that the
    // request itself failed.
    EXPECT_NE(fetch(address.toString()).exitCode, 0) << "the server still answers";
}

TEST(QuizPreview, QuestionsWithDetailsShowCheckBoxesAndPicturesFromTheQuestionFolder)
{
    const QString php = findPhpProgram();
    ASSERT_FALSE(php.isEmpty()) << "php-cli is needed";
    testsupport::TempDir work;
    // A PNG of 2 x 1 pixels.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000020000000108060000001f15c489"
                                               "0000000d4944415478da63f8cfc0f01f0005fe02fe8f1f6a1a0000000049454e44ae426082");
    QuestionRec rec;
    rec.question = RecordText::fromText(QStringLiteral("Welche sind Primzahlen?"));
    for (const char *a : {"2", "3", "4"})
        rec.answers.push_back(RecordText::fromText(QString::fromUtf8(a)));
    rec.rightAnswer = 1;
    QuestionDetails details;
    details.rightAnswers = {1, 2};
    details.setFeedback(2, QStringLiteral("Vier ist gerade."));
    details.questionPicture = storePictureBytes(work.withSlash(), png, QStringLiteral("punkt.png"), QStringLiteral("Ein Punkt"));
    rec.details = DetailsRef(details);
    const QuestionTable grid = QuestionTable::fromRecords({rec});
    // The name comes from what storePictureBytes returned, not from "punkt.png", so the test does
    // not depend on how stored pictures are named.
    const QString picture = QStringLiteral("quiz-bilder/") + details.questionPicture.fileName;

    const QuizPreview served(QStringLiteral("Zahlen"), grid, QuizSettings{}, php, work.withSlash());
    const ProcessResult quiz = fetch(served.address().toString());
    // The brackets matter: PHP gathers repeated fields named question1[] into an array, while of
    // several plain question1 fields it would keep just the last.
    EXPECT_TRUE(quiz.out.contains("<input type=\"checkbox\" name=\"question1[]\" id=\"question1_c\" value=\"c\" />"))
        << quiz.out.toStdString();
    // The test passes no size anywhere; 2 and 1 can only come from the picture's own data.
    EXPECT_TRUE(quiz.out.contains("<img src=\"" + picture.toUtf8() + "\" width=\"2\" height=\"1\" style=\"max-width: 100%; height: auto\" alt=\"Ein Punkt\">"));
    // Feedback in the quiz page would give the answer away before it is sent; it may appear only
    // in the result below.
    EXPECT_FALSE(quiz.out.contains("Vier ist gerade"));
    QUrl address = served.address();
    address.setPath(QLatin1Char('/') + picture);
    EXPECT_EQ(fetch(address.toString()).out, png);
    address.setPath(QStringLiteral("/result.php"));
    // A question with several right answers counts as a whole: a and c match the right set only in
    // part, which gives 0 of 1. Choosing c, the answer with index 2, brings up its feedback.
    const ProcessResult scored =
        fetch(address.toString(), {QStringLiteral("-d"), QStringLiteral("question1[]=a&question1[]=c")});
    EXPECT_TRUE(scored.out.contains("0 von 1 Fragen richtig beantwortet")) << scored.out.toStdString();
    EXPECT_TRUE(scored.out.contains("Vier ist gerade."));

    // An empty program path selects the static page, so the same questions and picture are checked
    // without a server.
    const QuizPreview still(QStringLiteral("Zahlen"), grid, QuizSettings{}, QString(), work.withSlash());
    const QByteArray page = readBytes(still.address().toLocalFile());
    EXPECT_TRUE(page.contains("type=\"checkbox\"")) << page.toStdString();
    EXPECT_EQ(readBytes(still.siteDirectory() + QLatin1Char('/') + picture), png);
}

TEST(QuizPreview, WithoutPhpAStaticPageSaysThatScoringNeedsAServer)
{
    QuizSettings settings;
    settings.options.accessible = true;
    QString dir;
    {
        const QuizPreview preview(QStringLiteral("Städte"), twoQuestions(), settings, QString());
        EXPECT_FALSE(preview.served());
        dir = preview.directory();
        ASSERT_TRUE(preview.address().isLocalFile());
        const QByteArray page = readBytes(preview.address().toLocalFile());
        // The note is compared in its escaped form, since that is how text stands in the page.
        EXPECT_TRUE(page.contains(htmlText(StaticPreviewNote)));
        EXPECT_TRUE(page.contains("<legend>2. Hauptstadt von Italien?</legend>"));
        EXPECT_TRUE(page.contains("<link rel=\"stylesheet\" href=\"style.css\">"));
        // The link in the page is relative, so the style sheet has to exist in the site directory
        // as well.
        EXPECT_TRUE(QFileInfo::exists(preview.siteDirectory() + QStringLiteral("/style.css")));
    }
    EXPECT_FALSE(QFileInfo::exists(dir));
}

TEST(QuizPreview, NoQuestionsIsAnErrorAndLeavesNothing)
{
    // A temporary folder of its own: other tests make previews at the same time.
    testsupport::TempDir temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    // A failed ASSERT returns from the test early, and the guard restores TMPDIR then too. It is
    // declared after temp and so runs first: the variable no longer points to the folder when that
    // is removed.
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTemp); });
    // If Qt did not follow TMPDIR, the last check would search a folder that was never used and
    // pass without proving anything.
    ASSERT_EQ(QDir::tempPath(), QDir(temp.path()).canonicalPath());
    try {
        // When a constructor throws, the destructor of that object does not run, so the cleanup
        // checked below cannot rely on ~QuizPreview.
        QuizPreview preview(QStringLiteral("Leer"), QuestionTable(), QuizSettings{}, QString());
        ADD_FAILURE() << "no error";
    } catch (const Failure &f) {
        EXPECT_EQ(f.message(), QStringLiteral("Keine Quizdaten vorhanden!"));
    }
    EXPECT_EQ(QDir(temp.path()).entryList({QStringLiteral("velbo-vorschau-*")}), QStringList());
}
