// "ergebnisse.txt" as the teacher's archive: the file written in the reply's
// format and read back the same, fetches that add only what is new and keep
// what the server no longer has (against the stand-in ergebnisse.php on
// loopback), an archive that is not replaced when it cannot be read or
// would outgrow the reader, and its removal.
#include "results/ResultsArchive.h"
#include "results/ResultsFetch.h"
#include "results/ResultsStore.h"
#include "support/ResultsStubServer.h"
#include "tools/Error.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

Submission sent(const char *id, const char *time = "2026-12-17 10:00")
{
    return {QString::fromLatin1(id), QString::fromLatin1(time), {}, 1, 2, {{1, {2}, 1}, {2, {}, 0}}};
}

Results listOf(int questions, std::vector<Submission> submissions)
{
    return {questions, std::move(submissions)};
}

QStringList idsOf(const Results &results)
{
    QStringList ids;
    for (const Submission &s : results.submissions)
        ids << s.id;
    return ids;
}

} // namespace

TEST(ResultsArchiveFile, WhatIsWrittenReadsBackAsItWas)
{
    Submission odd = sent("Zz9");
    odd.pseudonym = QStringLiteral("=Ä ö%;~ß") + QChar(0x3000) + QStringLiteral("😀"); // every byte to encode
    odd.points = 1.333333;
    odd.maxPoints = 3;
    odd.answers = {{3, {1, 2, 5, 1000}, 0.333333}, {1, {}, 0}, {2, {2}, 1}};
    Submission empty = sent("e");
    empty.pseudonym = QStringLiteral("A-b_c.d");
    empty.points = 0;
    empty.maxPoints = 0;
    empty.answers.clear();
    const Results cases[] = {
        listOf(1, {}),
        listOf(3, {odd, empty, sent("x", "2027-01-31 23:59")}),
        *readResults(testsupport::sampleReply()).results,
    };
    for (const Results &r : cases) {
        const QByteArray text = resultsFileText(r);
        const ResultsReading back = readResults(text);
        ASSERT_TRUE(back.results) << back.error.toStdString() << "\n" << text.toStdString();
        EXPECT_EQ(back.results->questionCount, r.questionCount);
        EXPECT_EQ(back.results->submissions, r.submissions) << text.toStdString();
    }
    // The reply as the server sends it is written byte for byte the same.
    EXPECT_EQ(resultsFileText(cases[2]), testsupport::sampleReply());
}

TEST(ResultsArchiveFile, MergeAddsOnlyWhatIsNewAndKeepsTheOrder)
{
    Submission changed = sent("b");
    changed.points = 0; // the same id again: the archive's copy stays
    const struct {
        const char *what;
        Results archive;
        Results fetched;
        QStringList ids;
        int questions;
    } cases[] = {
        {"a first fetch", listOf(2, {}), listOf(2, {sent("c"), sent("a")}), {"c", "a"}, 2},
        {"deleted on the server", listOf(2, {sent("c"), sent("a")}), listOf(2, {}), {"c", "a"}, 2},
        {"partly deleted, one new", listOf(2, {sent("c"), sent("a"), sent("b")}), listOf(2, {sent("d"), sent("a")}),
         {"c", "a", "b", "d"}, 2},
        {"the same again in another order", listOf(2, {sent("a"), sent("b")}), listOf(2, {changed, sent("a")}),
         {"a", "b"}, 2},
        {"a quiz with more questions since", listOf(2, {sent("a")}), listOf(5, {sent("b")}), {"a", "b"}, 5},
        {"a quiz with fewer questions since", listOf(5, {sent("a")}), listOf(2, {sent("b")}), {"a", "b"}, 5},
    };
    for (const auto &c : cases) {
        const Results merged = mergedResults(c.archive, c.fetched);
        EXPECT_EQ(idsOf(merged), c.ids) << c.what;
        EXPECT_EQ(merged.questionCount, c.questions) << c.what;
        for (const Submission &s : merged.submissions)
            EXPECT_EQ(s.points, 1) << c.what << ": " << s.id.toStdString();
    }
}

class ResultsArchiveFetch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }
    ResultsOutcome fetch() { return fetchResults(query, {QUrl(server.endpoint()), testsupport::TestResultsSecret, {}}, dir.withSlash()); }
    QStringList keptIds() const
    {
        const StoredResults kept = loadStoredResults(dir.withSlash());
        EXPECT_TRUE(kept.results) << kept.error.toStdString();
        return kept.results ? idsOf(*kept.results) : QStringList();
    }

    testsupport::ResultsStubServer server;
    testsupport::TempDir dir;
    ResultsQuery query;
};

TEST_F(ResultsArchiveFetch, AFetchAfterAServerSideDeleteKeepsEveryEarlierSubmission)
{
    ResultsOutcome outcome = fetch();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message.toStdString(),
              "3 Einsendungen abgeholt, davon 3 neu; ergebnisse.txt enthält jetzt 3 Einsendungen.");
    const QStringList first{QStringLiteral("a1B2c3"), QStringLiteral("x9"), QStringLiteral("Q7")};
    EXPECT_EQ(keptIds(), first);

    // Deleted on the server: the next fetch brings nothing and loses nothing.
    ASSERT_TRUE(deleteResults(query, {QUrl(server.endpoint()), testsupport::TestResultsSecret, {}}).ok);
    ASSERT_TRUE(server.storedLines().isEmpty());
    outcome = fetch();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message.toStdString(),
              "0 Einsendungen abgeholt, davon 0 neu; ergebnisse.txt enthält jetzt 3 Einsendungen.");
    EXPECT_EQ(readBytes(resultsFilePath(dir.withSlash())), testsupport::sampleReply());

    // One pupil sends afterwards: added behind the others.
    server.setResults(4, {QStringLiteral("n3w\t2026-12-18 08:00\tLea\t4\t4\t1:2:1;2:1:1;3:3:1;4:4:1")});
    outcome = fetch();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message.toStdString(),
              "1 Einsendung abgeholt, davon 1 neu; ergebnisse.txt enthält jetzt 4 Einsendungen.");
    EXPECT_EQ(keptIds(), first + QStringList{QStringLiteral("n3w")});

    // Part of the list deleted by the server's time limit, one earlier back: nothing twice.
    server.setResults(4, {testsupport::sampleResultLines()[2],
                          QStringLiteral("n3w\t2026-12-18 08:00\tLea\t4\t4\t1:2:1;2:1:1;3:3:1;4:4:1")});
    outcome = fetch();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message.toStdString(),
              "2 Einsendungen abgeholt, davon 0 neu; ergebnisse.txt enthält jetzt 4 Einsendungen.");
    EXPECT_EQ(keptIds(), first + QStringList{QStringLiteral("n3w")});
}

TEST_F(ResultsArchiveFetch, AnArchiveThatCannotTakeTheFetchStaysAsItWas)
{
    const QString file = resultsFilePath(dir.withSlash());
    // Not readable as results (damaged, or written by hand).
    writeBytes(file, "VELBO-ERGEBNISSE 1\nFRAGEN 4\nkaputt\n");
    ResultsOutcome outcome = fetch();
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("nicht übernommen"))) << outcome.message.toStdString();
    EXPECT_EQ(readBytes(file), "VELBO-ERGEBNISSE 1\nFRAGEN 4\nkaputt\n");

    // Full: one more answered question would make a file the reader refuses.
    Results full;
    full.questionCount = MaxResultsAnswers;
    std::vector<AnsweredQuestion> all;
    for (int q = 1; q <= MaxResultsAnswers; ++q)
        all.push_back({q, {2}, 1});
    for (qsizetype i = 0; i < MaxResultsAnsweredQuestions / MaxResultsAnswers; ++i)
        full.submissions.push_back({QStringLiteral("f%1").arg(i), QStringLiteral("2026-12-01 10:00"), {}, 1,
                                    MaxResultsAnswers, all});
    const QByteArray fullText = resultsFileText(full);
    writeBytes(file, fullText);
    outcome = fetch();
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Lokale Ergebnisse löschen"))) << outcome.message.toStdString();
    EXPECT_EQ(readBytes(file), fullText);

    // A directory where the file would be written.
    QFile::remove(file);
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ergebnisse.txt/x")));
    outcome = fetch();
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.message.isEmpty());
}

TEST(ResultsArchiveRemoval, RemovesTheFileOnlyAndSaysWhenThereWasNone)
{
    testsupport::TempDir dir;
    const QString file = resultsFilePath(dir.withSlash());
    EXPECT_FALSE(removeArchive(dir.withSlash()));
    writeBytes(file, testsupport::sampleReply());
    writeBytes(dir.file(QStringLiteral("Velbo.ini")), "[PHP-Einstellungen]\r\n");
    EXPECT_TRUE(removeArchive(dir.withSlash()));
    EXPECT_FALSE(testsupport::exists(file));
    EXPECT_TRUE(testsupport::exists(dir.file(QStringLiteral("Velbo.ini"))));
    // What cannot be removed is said.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ergebnisse.txt/x")));
    EXPECT_THROW(removeArchive(dir.withSlash()), Failure);
}
