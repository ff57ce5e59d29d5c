// The reader of the results reply: good replies to the last field, and
// every kind of broken or hostile reply refused with its own message.
#include "results/ResultsFormat.h"
#include "support/ResultsStubServer.h"

#include <gtest/gtest.h>

using namespace velbo;

namespace {

QByteArray reply(int questions, const QList<QByteArray> &lines)
{
    QByteArray text = "VELBO-ERGEBNISSE 1\nFRAGEN " + QByteArray::number(questions) + '\n';
    for (const QByteArray &line : lines)
        text += line + '\n';
    return text + "ENDE " + QByteArray::number(lines.size()) + '\n';
}

} // namespace

TEST(ResultsReader, ReadsEveryFieldOfTheExampleLine)
{
    const ResultsReading reading = readResults(testsupport::sampleReply());
    ASSERT_TRUE(reading.results) << reading.error.toStdString();
    const Results &r = *reading.results;
    EXPECT_EQ(r.questionCount, 4);
    ASSERT_EQ(r.submissions.size(), 3u);
    const Submission &s = r.submissions[0];
    EXPECT_EQ(s.id, QStringLiteral("a1B2c3"));
    EXPECT_EQ(s.time, QStringLiteral("2026-12-17 10:23"));
    EXPECT_EQ(s.pseudonym, QStringLiteral("Tigerä"));
    EXPECT_DOUBLE_EQ(s.points, 2.5);
    EXPECT_DOUBLE_EQ(s.maxPoints, 4);
    // Each entry is question number, chosen answers, points. Question 3 was shown but left open,
    // so its list is empty and it earns 0. The points add up to the total above: 1 + 0.5 + 0 + 1 =
    // 2.5.
    const std::vector<AnsweredQuestion> expected{{1, {2}, 1}, {2, {1, 3}, 0.5}, {3, {}, 0}, {4, {4}, 1}};
    EXPECT_EQ(s.answers, expected);
    EXPECT_TRUE(r.submissions[1].pseudonym.isEmpty());
    // The leading equals sign has to survive: the reader hands the pseudonym on as text and does
    // not alter it.
    EXPECT_EQ(r.submissions[2].pseudonym, QStringLiteral("=SUMME"));
}

TEST(ResultsReader, AcceptsTheEdgesOfWhatIsAllowed)
{
    // Each text sits at a limit or uses a permitted variant. The long pseudonym has 27 characters
    // as sent, but its three escaped umlauts and nine letters decode to 12, and the decoded length
    // is what counts. In the pool the question numbers 7 and 3 are out of order and the maximum is
    // 2, the number of questions shown, not the 10 of the quiz.
    struct Case {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"no submissions", reply(3, {})},
        {"CR LF line ends", QByteArray("VELBO-ERGEBNISSE 1\r\nFRAGEN 1\r\nid\t2026-01-01 00:00\t\t1\t1\t1:1:1\r\nENDE 1\r\n")},
        {"no final line break", QByteArray("VELBO-ERGEBNISSE 1\nFRAGEN 1\nENDE 0")},
        {"a pool: fewer questions shown than the quiz has", reply(10, {"p\t2026-08-01 23:59\t\t1\t2\t7:1:1;3:2:0"})},
        {"no question shown", reply(2, {"p\t2026-08-01 23:59\t\t0\t0\t"})},
        {"a pseudonym of 12 characters with umlauts",
         reply(1, {"p\t2026-08-01 23:59\t%C3%84%C3%96%C3%9Cabcdefghi\t0\t1\t1::0"})},
        {"a token of 64 characters", reply(1, {QByteArray(64, 'Z') + "\t2026-08-01 23:59\t\t0\t1\t1::0"})},
        {"points with six decimals", reply(1, {"p\t2026-08-01 23:59\t\t0.333333\t1\t1:1,2:0.333333"})},
        {"a byte-order mark before it", "\xEF\xBB\xBF" + reply(1, {"p\t2026-08-01 23:59\t\t0\t1\t1::0"})},
        {"a page of a longer list", "VELBO-ERGEBNISSE 1\nFRAGEN 1\np\t2026-08-01 23:59\t\t0\t1\t1::0\nWEITER p\nENDE 1\n"},
    };
    for (const Case &c : cases) {
        const ResultsReading reading = readResults(c.text);
        EXPECT_TRUE(reading.results) << c.what << ": " << reading.error.toStdString();
    }
}

TEST(ResultsReader, RefusesBrokenAndHostileRepliesWithAMessage)
{
    // A correct line for a quiz of two questions, so that in the cases using it the fault lies in
    // the frame around it.
    const QByteArray ok = "p\t2026-08-01 10:00\t\t1\t2\t1:1:1;2:2:0";
    // Faults in the frame cost the whole reply, unlike a broken submission line, which is passed
    // over. Without a sound header and a matching ENDE the reader cannot tell whether the list is
    // complete: "ENDE 2" after one line is refused just like a reply with no ENDE. 10001 questions
    // is one more than the 10000 that a later test reads.
    struct Case {
        const char *what;
        QByteArray text;
        const char *message; // a part of the message
    } cases[] = {
        {"empty", "", "keine Ergebnisliste"},
        {"an HTML page", "<!DOCTYPE html><html>Login</html>", "keine Ergebnisliste"},
        {"another version", "VELBO-ERGEBNISSE 2\nFRAGEN 1\nENDE 0\n", "keine Ergebnisliste"},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + reply(2, {}), "keine Ergebnisliste"},
        {"no FRAGEN", "VELBO-ERGEBNISSE 1\nENDE 0\n", "Zeile 2"},
        {"too many questions", reply(10001, {}), "FRAGEN"},
        {"zero questions", reply(0, {}), "FRAGEN"},
        {"cut off before ENDE", "VELBO-ERGEBNISSE 1\nFRAGEN 2\n" + ok + "\n", "nicht ganz an"},
        {"ENDE with a wrong count", "VELBO-ERGEBNISSE 1\nFRAGEN 2\n" + ok + "\nENDE 2\n", "ENDE"},
        {"something after ENDE", reply(2, {ok}) + "mehr\n", "nach „ENDE“"},
        {"WEITER not right before ENDE", "VELBO-ERGEBNISSE 1\nFRAGEN 2\nWEITER p\n" + ok + "\nENDE 1\n", "WEITER"},
        {"WEITER with no id", "VELBO-ERGEBNISSE 1\nFRAGEN 2\n" + ok + "\nWEITER ../p\nENDE 1\n", "WEITER"},
    };
    for (const Case &c : cases) {
        const ResultsReading reading = readResults(c.text);
        EXPECT_FALSE(reading.results) << c.what;
        // Comparing a part leaves the rest of the wording free. The expected text is decoded as
        // UTF-8 because it can contain German quotation marks.
        EXPECT_TRUE(reading.error.contains(QString::fromUtf8(c.message))) << c.what << ": " << reading.error.toStdString();
    }
}

TEST(ResultsReader, PassesOverABrokenLineAndCountsIt)
{
    // Two good lines with different ids enclose the broken one, which shows that reading goes on
    // after it. The first also serves as the duplicate, since its id is then already taken.
    const QByteArray before = "p\t2026-08-01 10:00\t\t1\t2\t1:1:1;2:2:0";
    const QByteArray after = "q\t2026-08-01 10:01\tAnna\t0\t2\t1:2:0;2:2:0";
    // The limits follow from the two questions of the reply: question 3 and a maximum of 3 are
    // each one too high. The case with three items also names question 1 twice, yet the count must
    // be given as the reason, so it is checked before the repeats. In "%C3%28" the second byte
    // cannot continue the first, so it is not UTF-8. The line and paragraph separators are refused
    // like an ordinary line break, escaped or raw.
    struct Case {
        const char *what;
        QByteArray line;
        const char *reason; // a part of the reason
    } cases[] = {
        {"five fields", "r\t2026-08-01 10:00\t\t1\t2", "sechs Felder"},
        {"seven fields", "r\t2026-08-01 10:00\t\t1\t2\t1:1:1\tx", "sechs Felder"},
        {"a token with a slash", "../x\t2026-08-01 10:00\t\t1\t2\t1:1:1", "Kennung"},
        {"a token of 65 characters", QByteArray(65, 'a') + "\t2026-08-01 10:00\t\t1\t2\t1:1:1", "Kennung"},
        {"an empty token", "\t2026-08-01 10:00\t\t1\t2\t1:1:1", "Kennung"},
        {"a duplicate token", before, "doppelt"},
        {"month 13", "r\t2026-13-01 10:00\t\t1\t2\t1:1:1", "Zeit"},
        {"seconds", "r\t2026-08-01 10:00:00\t\t1\t2\t1:1:1", "Zeit"},
        {"a raw blank in the pseudonym", "r\t2026-08-01 10:00\ta b\t1\t2\t1:1:1", "Kürzel"},
        {"a pseudonym of 13 characters", "r\t2026-08-01 10:00\tabcdefghijklm\t1\t2\t1:1:1", "Kürzel"},
        {"a pseudonym of broken UTF-8", "r\t2026-08-01 10:00\t%C3%28\t1\t2\t1:1:1", "Kürzel"},
        {"a line break in the pseudonym", "r\t2026-08-01 10:00\ta%0Ab\t1\t2\t1:1:1", "Kürzel"},
        {"a line separator in the pseudonym", "r\t2026-08-01 10:00\ta%E2%80%A8b\t1\t2\t1:1:1", "Kürzel"},
        {"a paragraph separator in the pseudonym", "r\t2026-08-01 10:00\t%E2%80%A9\t1\t2\t1:1:1", "Kürzel"},
        {"a raw line separator in the pseudonym", "r\t2026-08-01 10:00\t\xE2\x80\xA8\t1\t2\t1:1:1", "Kürzel"},
        {"a cut percent escape", "r\t2026-08-01 10:00\tab%4\t1\t2\t1:1:1", "Kürzel"},
        {"points above the maximum", "r\t2026-08-01 10:00\t\t3\t2\t1:1:1", "Punkte"},
        {"negative points", "r\t2026-08-01 10:00\t\t-1\t2\t1:1:1", "Punkte"},
        {"points in exponent form", "r\t2026-08-01 10:00\t\t1e3\t2\t1:1:1", "Punkte"},
        {"a maximum above the questions", "r\t2026-08-01 10:00\t\t1\t3\t1:1:1", "Punkte"},
        {"question 0", "r\t2026-08-01 10:00\t\t1\t2\t0:1:1", "Fragennummer"},
        {"a question beyond the quiz", "r\t2026-08-01 10:00\t\t1\t2\t3:1:1", "Fragennummer"},
        {"a question answered twice", "r\t2026-08-01 10:00\t\t1\t2\t1:1:1;1:2:0", "doppelt beantwortet"},
        {"more items than questions", "r\t2026-08-01 10:00\t\t1\t2\t1:1:1;2:1:0;1:1:0", "mehr Antworten"},
        {"an item of two parts", "r\t2026-08-01 10:00\t\t1\t2\t1:1", "Frage:Antworten:Punkte"},
        {"answer 0", "r\t2026-08-01 10:00\t\t1\t2\t1:0:1", "Antwortnummer"},
        {"an empty answer in a list", "r\t2026-08-01 10:00\t\t1\t2\t1:1,,2:1", "Antwortnummer"},
        {"an answer chosen twice", "r\t2026-08-01 10:00\t\t1\t2\t1:2,2:1", "doppelt gewählt"},
        {"question points above 1", "r\t2026-08-01 10:00\t\t1\t2\t1:1:1.5", "zwischen 0 und 1"},
    };
    for (const Case &c : cases) {
        // ENDE says 3 here although two submissions come out, so passed-over lines belong to the
        // count. This test is the one that looks at reading.lines, and the one that passes true.
        const ResultsReading reading = readResults(reply(2, {before, c.line, after}), true);
        ASSERT_TRUE(reading.results) << c.what << ": " << reading.error.toStdString();
        EXPECT_EQ(reading.skipped, 1) << c.what;
        EXPECT_TRUE(reading.skippedReason.startsWith(QStringLiteral("Zeile 4: "))) << c.what;
        EXPECT_TRUE(reading.skippedReason.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << reading.skippedReason.toStdString();
        // The others are read, and kept as they came.
        ASSERT_EQ(reading.results->submissions.size(), 2u) << c.what;
        EXPECT_EQ(reading.results->submissions[1].pseudonym, QStringLiteral("Anna")) << c.what;
        // The kept lines are the raw bytes with their line break, in the order received and
        // without the broken one.
        EXPECT_EQ(reading.lines, (std::vector<QByteArray>{before + '\n', after + '\n'})) << c.what;
    }
}

TEST(ResultsReader, RefusesHugeRepliesBeforeSplittingThem)
{
    // A line of a million items, and one with a million chosen answers.
    QByteArray items;
    // About 6 MB, well below the limit for a whole reply, so the number of items is what stops
    // this line.
    for (int i = 0; i < 1000000; ++i)
        items += "1:1:1;";
    // Drops the last semicolon; otherwise an empty item would stand at the end as a second fault.
    items.chop(1);
    // Even with the highest permitted number of questions, 10000, a million items are too many.
    // One such line is passed over and the reply still counts as read.
    ResultsReading reading = readResults(reply(10000, {"p\t2026-08-01 10:00\t\t1\t2\t" + items}));
    ASSERT_TRUE(reading.results) << reading.error.toStdString();
    EXPECT_EQ(reading.skipped, 1);
    EXPECT_TRUE(reading.skippedReason.contains(QStringLiteral("mehr Antworten als Fragen")))
        << reading.skippedReason.toStdString();

    // This makes 1,000,001 chosen answers, all of them answer 1. The expected reason is the limit
    // of 1000 and not the answer chosen twice, so the count has to be checked before the single
    // answers.
    QByteArray answers = "1";
    for (int i = 0; i < 1000000; ++i)
        answers += ",1";
    reading = readResults(reply(2, {"p\t2026-08-01 10:00\t\t1\t2\t1:" + answers + ":1"}));
    ASSERT_TRUE(reading.results) << reading.error.toStdString();
    EXPECT_TRUE(reading.skippedReason.contains(QStringLiteral("mehr als 1000"))) << reading.skippedReason.toStdString();

    // Any number of submissions within the bytes and the answered questions.
    QList<QByteArray> lines;
    // The loop includes 100000 and so makes 100001 lines. Each needs its own id, since duplicates
    // are passed over, and has no items, so the limit on answered questions is not touched.
    for (int i = 0; i <= 100000; ++i)
        lines << "p" + QByteArray::number(i) + "\t2026-08-01 10:00\t\t0\t1\t";
    reading = readResults(reply(1, lines));
    ASSERT_TRUE(reading.results) << reading.error.toStdString();
    EXPECT_EQ(reading.results->submissions.size(), 100001u);

    // More than four million answered questions in all (here 401 pupils with 10 000 each).
    QByteArray items10000;
    // Every question appears with no answer chosen and 0 points. Such an item still counts as an
    // answered question towards the total limit.
    for (int q = 1; q <= 10000; ++q)
        items10000 += QByteArray::number(q) + "::0;";
    items10000.chop(1);
    lines.clear();
    // With the limit at 4000000 the loop runs from 0 to 400, which is 401 lines and 4,010,000
    // items. The text stays near 32 MB, so the limit on bytes does not come first.
    for (int i = 0; i <= MaxResultsAnsweredQuestions / 10000; ++i)
        lines << "p" + QByteArray::number(i) + "\t2026-08-01 10:00\t\t0\t10000\t" + items10000;
    reading = readResults(reply(10000, lines));
    // A line that is too long costs just itself, but going over the total refuses the whole reply.
    EXPECT_FALSE(reading.results);
    EXPECT_TRUE(reading.error.contains(QStringLiteral("mehr als 4000000 beantwortete"))) << reading.error.toStdString();
    // With 400 lines left there are exactly 4,000,000 items, and the limit itself is still
    // allowed.
    lines.removeLast();
    EXPECT_TRUE(readResults(reply(10000, lines)).results);

    // Over 64 MiB in all.
    QByteArray huge = reply(1, {});
    // The padding alone is as long as the limit, so the short reply in front of it takes the text
    // over. It stands after ENDE, yet the error must name the size.
    huge += QByteArray(MaxResultsReplyBytes, '\n');
    reading = readResults(huge);
    EXPECT_FALSE(reading.results);
    EXPECT_TRUE(reading.error.contains(QStringLiteral("64 MiB"))) << reading.error.toStdString();
}

TEST(ResultsReader, ReadsTheReplyToADeletion)
{
    // Zero is a valid answer and differs from nullopt, which means that the text is no reply to a
    // deletion. A list of results opens with the same header, so the second line has to decide,
    // and nothing may follow it.
    struct Case {
        QByteArray text;
        std::optional<qint64> deleted;
    } cases[] = {
        {"VELBO-ERGEBNISSE 1\nGELOESCHT 31\n", 31},
        {"VELBO-ERGEBNISSE 1\nGELOESCHT 0", 0},
        {"\xEF\xBB\xBFVELBO-ERGEBNISSE 1\nGELOESCHT 2\n", 2},
        {"VELBO-ERGEBNISSE 1\nGELOESCHT\n", std::nullopt},
        {"VELBO-ERGEBNISSE 1\nGELOESCHT 3\nmehr\n", std::nullopt},
        {"VELBO-ERGEBNISSE 1\nFRAGEN 3\nENDE 0\n", std::nullopt},
        {"Zugriff verweigert.", std::nullopt},
    };
    for (const Case &c : cases) {
        const DeletionReading reading = readDeletion(c.text);
        EXPECT_EQ(reading.deleted, c.deleted) << c.text.constData();
        // Exactly one of the two is set: a number without an error, or an error without a number.
        EXPECT_EQ(reading.error.isEmpty(), c.deleted.has_value()) << c.text.constData();
    }
}
