// The notice of a form sent twice names the points stored the first time
// as the result page writes points: whole numbers and fractions ("2 1/2"),
// not the decimal number the store keeps.
#include "GenTestHelpers.h"
#include "PhpDriver.h"
#include "generator/QuizFiles.h"
#include "generator/QuizOptionFiles.h"
#include "generator/ResultsFiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::TempDir;

TEST(StoredPointsText, StoredDecimalsReadAsTheResultPageWritesPoints)
{
    TempDir dir;
    ResultsServer server;
    server.secretHash = QStringLiteral("0").repeated(64);
    server.databaseFile = QStringLiteral(".ht-test.sqlite");
    QuizOptions options;
    options.collectResults = true;
    writeCollectingQuiz(dir.withSlash(), QStringLiteral("Test"), {gentest::rec("Eins?", 1, {"a", "b"})}, options, {},
                        server);
    struct Case {
        const char *stored; // as velbo_zahl keeps it
        const char *shown;
    };
    const Case cases[] = {
        {"4", "4"},           {"0", "0"},         {"2.5", "2 1/2"},   {"0.5", "1/2"},
        {"0.3333", "1/3"},    {"1.6667", "1 2/3"}, {"2.1429", "2 1/7"}, {"3.75", "3 3/4"},
        {"0.0833", "1/12"},   {"-0.5", "-1/2"},   {"0.0001", "0,0001"},
    };
    QString script = QStringLiteral("define('VELBO_ERGEBNISSE', 1); require 'ergebnisse-speicher.php';");
    for (const Case &c : cases)
        script += QStringLiteral(" echo velbo_punkte_text('%1'), \"\\n\";").arg(QLatin1String(c.stored));
    const testsupport::ProcessResult r = gentest::php(dir.path(), {QStringLiteral("-r"), script});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> shown = r.out.split('\n');
    ASSERT_EQ(shown.size(), qsizetype(std::size(cases)) + 1) << r.out.toStdString();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(shown[qsizetype(i)].toStdString(), cases[i].shown) << cases[i].stored;
    // The notice itself uses it.
    EXPECT_TRUE(testsupport::readBytes(dir.file(ResultsStorageName)).contains("velbo_punkte_text($alt[0])"));
}
