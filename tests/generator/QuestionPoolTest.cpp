// The question pool ("Fragen je Besuch"): real PHP draws the questions of
// each visit, and the result page scores exactly those, out of how many
// were drawn; a form that names other questions than the ones drawn for it
// gains nothing.
#include "generator/QuestionPool.h"

#include "generator/GenerationRun.h"
#include "generator/QuizFiles.h"
#include "generator/QuizOptionFiles.h"
#include "generator/SafeText.h"
#include "GenTestHelpers.h"
#include "PhpDriver.h"
#include "questions/QuestionTable.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace velbo;
using namespace gentest;
using testsupport::ProcessResult;
using testsupport::TempDir;

namespace {

QuizOptions pool(int perVisit, bool shuffleQuestions = false, bool shuffleAnswers = false, bool accessible = false)
{
    QuizOptions o;
    o.questionsPerVisit = perVisit;
    o.shuffleQuestions = shuffleQuestions;
    o.shuffleAnswers = shuffleAnswers;
    o.accessible = accessible;
    return o;
}

// Seven questions; the fifth has no right answer, so it never counts.
QuestionRecords poolQuiz()
{
    // The questions have between 2 and 5 answers, and the right one sits at different positions. A
    // result page that mixed up question numbers would therefore tend to score wrongly.
    return {
        rec("Frage eins", 2, {"falsch 1", "richtig 1", "auch falsch 1"}),
        rec("Frage zwei", 1, {"richtig 2", "falsch 2"}),
        rec("Frage drei", 4, {"w", "x", "y", "richtig 3"}),
        rec("Frage vier", 3, {"a", "b", "richtig 4"}),
        rec("Frage fünf", 0, {"nichts", "gar nichts"}),
        rec("Frage sechs", 1, {"richtig 6", "nein", "nie", "kaum", "selten"}),
        rec("Frage sieben", 2, {"nein", "richtig 7"}),
    };
}

const QByteArray Key = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// HMAC-SHA256 over the order text, as 64 lower-case hexadecimal digits. The key goes in as its
// hexadecimal text, not decoded to 32 bytes. Computing it here with Qt lets the tests check the
// signature PHP made and also sign orders that quiz.inc would not produce.
QByteArray sign(const QByteArray &order, const QByteArray &key = Key)
{
    return QMessageAuthenticationCode::hash(order, key, QCryptographicHash::Sha256).toHex();
}

// What one generated page showed. If question 5 is drawn first and question 2 second, numbers is
// {5, 2}, shownAs is {1, 2} and order is "5,2".
struct Visit {
    std::vector<int> numbers;     // the question numbers in the order shown
    std::vector<int> shownAs;     // the number each was shown with
    // A set, so its size is the number of different values; two buttons sending the same value
    // would make it too small.
    std::map<int, std::set<std::string>> values; // the values each question's radio buttons send
    QByteArray order, signature;  // the hidden fields
};

std::vector<Visit> parseVisits(const QByteArray &pages)
{
    // The patterns cover whole lines with their exact indentation. If the markup changes, lines
    // stop matching and the counts in the tests fail.
    static const QRegularExpression heading(QStringLiteral("^   <(?:h3|legend)>(\\d+)\\. .*</(?:h3|legend)>$"));
    static const QRegularExpression input(
        QStringLiteral("^      <input type=\"radio\" name=\"question(\\d+)\" id=\"[^\"]*\" value=\"([^\"]*)\" />$"));
    static const QRegularExpression hidden(QStringLiteral("^<input type=\"hidden\" name=\"(\\w+)\" value=\"([^\"]*)\">$"));
    std::vector<Visit> visits;
    // visits.php prints a form feed after each page, so the piece behind the last one is blank and
    // is skipped.
    for (const QByteArray &page : pages.split('\f')) {
        if (page.trimmed().isEmpty())
            continue;
        Visit v;
        for (const QString &line : QString::fromUtf8(page).split(QStringLiteral("\r\n"))) {
            if (const auto h = heading.match(line); h.hasMatch()) {
                v.shownAs.push_back(h.captured(1).toInt());
            } else if (const auto i = input.match(line); i.hasMatch()) {
                const int n = i.captured(1).toInt();
                // The buttons of one question follow each other, so a number is added when it
                // changes: 5, 5, 2, 2, 2 gives {5, 2}. A question that came back later on the page
                // would be added again and fail the test for repeats.
                if (v.numbers.empty() || v.numbers.back() != n)
                    v.numbers.push_back(n);
                v.values[n].insert(i.captured(2).toStdString());
            } else if (const auto f = hidden.match(line); f.hasMatch()) {
                (f.captured(1) == QStringLiteral("order") ? v.order : v.signature) = f.captured(2).toUtf8();
                // The line above stores any field not called "order" as the signature, so a hidden
                // field with another name is reported here.
                EXPECT_TRUE(f.captured(1) == QStringLiteral("order") || f.captured(1) == QStringLiteral("signatur"))
                    << line.toStdString();
            }
        }
        visits.push_back(v);
    }
    return visits;
}

QByteArray orderOf(const std::vector<int> &numbers)
{
    // Joins with commas and no spaces, the exact text that is signed: {3, 1, 7} gives "3,1,7".
    QByteArray order;
    for (const int n : numbers)
        order += (order.isEmpty() ? "" : ",") + QByteArray::number(n);
    return order;
}

// The value of a question's right answer (its own letter), or a wrong one.
QString answerValue(const QuestionRec &rec, bool right)
{
    // 'a' is character 97, so right answer 3 gives 96 + 3 = 99, 'c'. These letters hold for
    // shuffled answers too, as each answer keeps its own.
    if (right && rec.rightAnswer > 0)
        return QString(QChar(96 + rec.rightAnswer));
    // Picks 'a' unless that is the right answer, then 'b'. A question without a right answer gets
    // 'a' in either case, so its field is still filled.
    return QString(QChar(rec.rightAnswer == 1 ? 'b' : 'a'));
}

// A score of -1 means that the page had no score line at all, which the tests must tell apart from
// 0 solved.
struct Result {
    int solved = -1, outOf = -1;
    bool rejected = false, notAll = false;
    std::vector<std::string> listed; // the headings of the right answers, in order
    QByteArray page;
};

// Call write first: it puts quiz.inc and result.inc into dir, where the scripts of visits and post
// include them. The usual path is then to draw visits, build a form from one with answered, and
// read the page that post returns.
class PoolPhp : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override { ASSERT_TRUE(QFileInfo(Php).isExecutable()) << "php-cli is needed at /usr/bin/php"; }

    void write(const QuestionRecords &records, const QuizOptions &options, const QByteArray &key = Key)
    {
        LineList quiz, result;
        // Both includes must get the same options and key, or result.inc would reject the forms
        // that quiz.inc signed.
        writeQuizInc(quiz, QStringLiteral("Pool"), records, options, key);
        writeResultInc(result, records.size(), records, options, key);
        testsupport::writeBytes(dir.file(QStringLiteral("quiz.inc")), joined(quiz));
        testsupport::writeBytes(dir.file(QStringLiteral("result.inc")), joined(result));
    }

    // The pages of that many visits, from one PHP process.
    std::vector<Visit> visits(int count)
    {
        // quiz.inc is included again and again in one process, so anything it declares must bear
        // being included twice; a plain function declaration would stop PHP at the second page.
        testsupport::writeBytes(dir.file(QStringLiteral("visits.php")),
                                "<?php for ($i = 0; $i < (int)$argv[1]; $i++) { include 'quiz.inc'; echo \"\\f\"; }");
        const ProcessResult r = php(dir.path(), {QStringLiteral("visits.php"), QString::number(count)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), "") << "PHP reported warnings or errors";
        return parseVisits(r.out);
    }

    // Posts the fields (strings, or arrays for a forged form) to result.inc.
    Result post(const QJsonObject &fields)
    {
        // JSON can leave a field out or send a list in place of a string. Decoded as an
        // associative array, a list becomes a PHP array, as it would from a field name ending in
        // [].
        testsupport::writeBytes(dir.file(QStringLiteral("fields.json")), QJsonDocument(fields).toJson());
        testsupport::writeBytes(dir.file(QStringLiteral("post.php")),
                                "<?php $_POST = json_decode(file_get_contents('fields.json'), true);\n"
                                "include 'result.inc';");
        const ProcessResult r = php(dir.path(), {QStringLiteral("post.php")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), "") << "PHP reported warnings or errors";
        Result res;
        res.page = r.out;
        static const QRegularExpression score(QStringLiteral("(\\d+) von (\\d+) Fragen richtig beantwortet"));
        // Captures the number and the heading text up to the next tag, with entities left encoded;
        // listedAs encodes its text in the same way so that the two can be compared.
        static const QRegularExpression listed(QStringLiteral("<h[23]>(\\d+\\. [^<]*)</h[23]>"));
        const QString page = QString::fromUtf8(r.out);
        // Without a match both numbers stay at -1.
        if (const auto m = score.match(page); m.hasMatch())
            res.solved = m.captured(1).toInt(), res.outOf = m.captured(2).toInt();
        for (auto it = listed.globalMatch(page); it.hasNext();)
            res.listed.push_back(it.next().captured(1).toStdString());
        // The constant is plain text while the page is HTML, so it has to be encoded before the
        // search.
        res.rejected = r.out.contains(htmlText(PoolFormRejectedText));
        res.notAll = r.out.contains("Bitte alle Fragen beantworten");
        return res;
    }

    // The form a pupil sends for a visit: right answers for the questions
    // in `right`, wrong ones for the other shown questions.
    static QJsonObject answered(const QuestionRecords &records, const Visit &v, const std::set<int> &right)
    {
        QJsonObject fields{{"order", QString::fromUtf8(v.order)}, {"signatur", QString::fromUtf8(v.signature)}};
        // Fields are named after the number in the quiz, not the number shown: question 5 in
        // second place is sent as "question5" and found at records[4].
        for (const int n : v.numbers)
            fields[QStringLiteral("question%1").arg(n)] = answerValue(records[size_t(n - 1)], right.count(n) > 0);
        return fields;
    }
};

// The heading of a question in the list of right answers, numbered as shown.
std::string listedAs(int shown, const QuestionRec &rec)
{
    return std::to_string(shown) + ". " + htmlText(rec.question.text()).toStdString();
}

} // namespace

TEST(QuestionPool, KeysAreFreshHexadecimalAndNoPoolLeavesEveryFileAsItWas)
{
    const QByteArray a = newPoolKey(), b = newPoolKey();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(QString::fromLatin1(a)).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);

    // 0, or as many as there are questions or more, shows every question:
    // the files are those without a pool, key or not.
    const QuestionRecords records = poolQuiz();
    // Quizzes of seven questions: 7 and above cover the whole quiz, and -3 must act like 0. Each
    // value is tried with four sets of the other options, 20 comparisons in all, so the pool
    // setting must not disturb shuffling or the accessible page.
    for (const int perVisit : {0, 7, 8, 99999, -3}) {
        for (const QuizOptions &base : {pool(0), pool(0, true), pool(0, true, true, true), pool(0, false, false, true)}) {
            QuizOptions o = base;
            o.questionsPerVisit = perVisit;
            LineList plainQuiz, poolQuizInc, plainResult, poolResult;
            writeQuizInc(plainQuiz, QStringLiteral("T"), records, base);
            writeQuizInc(poolQuizInc, QStringLiteral("T"), records, o, Key);
            writeResultInc(plainResult, records.size(), records, base);
            writeResultInc(poolResult, records.size(), records, o, Key);
            EXPECT_EQ(asStrings(poolQuizInc.lines), asStrings(plainQuiz.lines)) << perVisit;
            EXPECT_EQ(asStrings(poolResult.lines), asStrings(plainResult.lines)) << perVisit;
        }
    }
    // Without the key of the generation there is no pool either.
    LineList plain, noKey;
    writeQuizInc(plain, QStringLiteral("T"), records);
    // Asks for 3 of 7 questions but passes no key, so the lines must equal those of the plain
    // quiz.
    writeQuizInc(noKey, QStringLiteral("T"), records, pool(3));
    EXPECT_EQ(asStrings(noKey.lines), asStrings(plain.lines));
}

class PoolDraws : public PoolPhp, public ::testing::WithParamInterface<QuizOptions> {};

TEST_P(PoolDraws, EachVisitShowsNDrawnQuestionsAndEveryQuestionAppears)
{
    const QuizOptions options = GetParam();
    const QuestionRecords records = poolQuiz();
    const std::size_t n = std::size_t(options.questionsPerVisit);
    write(records, options);
    EXPECT_FALSE(testsupport::readBytes(dir.file(QStringLiteral("quiz.inc"))).contains("$right"))
        << "the right answers stay in result.inc";

    // Enough visits to make chance failures negligible. With one question per visit, drawn evenly,
    // a given question is missed by all 200 with probability (6/7)^200, about 4 in 10^14.
    const std::vector<Visit> all = visits(200);
    ASSERT_EQ(all.size(), 200u);
    std::map<int, int> appearances;
    // The fewest possible results with more than one question come from 2 of 7 in quiz order,
    // which has 21, so the bound of 11 below can be met by all those options. Drawing one question
    // allows just 7.
    std::set<std::vector<int>> orders;
    for (const Visit &v : all) {
        ASSERT_EQ(v.numbers.size(), n) << v.order.toStdString();
        // Whatever was drawn, the headings must count 1, 2, 3 and so on, so the quiz's own numbers
        // do not appear in them.
        std::vector<int> shownAs(n);
        for (std::size_t i = 0; i < n; ++i)
            shownAs[i] = int(i) + 1;
        EXPECT_EQ(v.shownAs, shownAs) << "numbered 1 to N as shown";
        EXPECT_EQ(std::set<int>(v.numbers.begin(), v.numbers.end()).size(), n) << "no question twice";
        EXPECT_EQ(v.order, orderOf(v.numbers)) << "the order sent is the order shown";
        EXPECT_EQ(v.signature, sign(v.order));
        // Without shuffling, a draw keeps the order of the quiz, such as 2, 5, 6. With shuffling
        // any order is valid, so there is nothing to check.
        if (!options.shuffleQuestions) {
            EXPECT_TRUE(std::is_sorted(v.numbers.begin(), v.numbers.end())) << v.order.toStdString();
        }
        for (const int q : v.numbers) {
            ASSERT_GE(q, 1);
            ASSERT_LE(q, int(records.size()));
            ++appearances[q];
            // Counts different values, so a question whose answers are shuffled must still send
            // each answer's own value.
            EXPECT_EQ(v.values.at(q).size(), records[size_t(q - 1)].answers.size()) << "all its answers";
        }
        orders.insert(v.numbers);
    }
    for (int q = 1; q <= int(records.size()); ++q)
        EXPECT_GT(appearances[q], 0) << "question " << q << " never drawn in 200 visits";
    // One of seven has seven draws; more than one has many.
    EXPECT_GE(orders.size(), n == 1 ? records.size() : 11u) << "the draws differ";
}

INSTANTIATE_TEST_SUITE_P(Options, PoolDraws,
                         ::testing::Values(pool(3), pool(1), pool(6, true), pool(3, true, true, true),
                                           pool(2, false, true, true)),
                         [](const ::testing::TestParamInfo<QuizOptions> &param) {
                             // GoogleTest needs a unique name for each parameter set, made of
                             // letters, digits and underscores. pool(3) becomes "Of3" and pool(2,
                             // false, true, true) becomes "Of2AnswersAccessible"; two sets with
                             // equal options would clash.
                             const QuizOptions &o = param.param;
                             return "Of" + std::to_string(o.questionsPerVisit) + (o.shuffleQuestions ? "Questions" : "")
                                    + (o.shuffleAnswers ? "Answers" : "") + (o.accessible ? "Accessible" : "");
                         });

class PoolScoring : public PoolPhp, public ::testing::WithParamInterface<bool> {};

TEST_P(PoolScoring, ExactlyTheShownQuestionsAreScoredOutOfN)
{
    const bool accessible = GetParam();
    const QuestionRecords records = poolQuiz();
    // Questions are shuffled here so that shown numbers and quiz numbers differ; a result page
    // confusing the two would be noticed.
    write(records, pool(3, true, false, accessible));
    const std::vector<Visit> drawn = visits(12);
    ASSERT_EQ(drawn.size(), 12u);
    for (const Visit &v : drawn) {
        ASSERT_EQ(v.numbers.size(), 3u);
        const std::set<int> shown(v.numbers.begin(), v.numbers.end());
        int scorable = 0;
        std::vector<std::string> listed;
        for (std::size_t i = 0; i < v.numbers.size(); ++i) {
            const QuestionRec &rec = records[size_t(v.numbers[i] - 1)];
            // Adds 1 for a question that has a right answer and 0 for the fifth. A visit showing
            // 5, 2, 7 can thus reach 2, though the page still says out of 3.
            scorable += rec.rightAnswer > 0;
            listed.push_back(listedAs(int(i) + 1, rec));
        }

        // All right: each shown question with a right answer counts, out of 3.
        QJsonObject fields = answered(records, v, shown);
        Result r = post(fields);
        EXPECT_EQ(r.solved, scorable) << r.page.toStdString();
        EXPECT_EQ(r.outOf, 3);
        EXPECT_FALSE(r.rejected);
        EXPECT_EQ(r.listed, listed) << "the right answers of the shown questions, numbered as shown";

        // Right answers to questions not shown add nothing.
        for (int q = 1; q <= int(records.size()); ++q)
            if (!shown.count(q))
                fields[QStringLiteral("question%1").arg(q)] = answerValue(records[size_t(q - 1)], true);
        // The order and signature are untouched, so the form is accepted and the extra fields are
        // just ignored.
        EXPECT_EQ(post(fields).solved, scorable);

        // One shown question answered wrongly costs its point.
        const int first = v.numbers.front();
        // Leaves the first shown question out of the right ones, so answered gives it a wrong
        // value.
        const Result oneWrong = post(answered(records, v, {v.numbers[1], v.numbers[2]}));
        // The comparison is 1 or 0. For the visit 2, 5, 7 the score falls from 2 to 1; for 5, 2, 7
        // it stays at 2, because question 5 had no point to lose.
        EXPECT_EQ(oneWrong.solved, scorable - (records[size_t(first - 1)].rightAnswer > 0));

        // A shown question left out is unanswered, as in every quiz; so is
        // one sent as a list of values.
        QJsonObject dropped = answered(records, v, shown);
        dropped.remove(QStringLiteral("question%1").arg(first));
        Result d = post(dropped);
        EXPECT_TRUE(d.notAll) << d.page.toStdString();
        EXPECT_EQ(d.solved, -1);
        // Puts the right value back, but inside a list, so it is the kind of the field and not its
        // content that makes it count as unanswered.
        dropped[QStringLiteral("question%1").arg(first)] = QJsonArray{answerValue(records[size_t(first - 1)], true)};
        EXPECT_TRUE(post(dropped).notAll);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PoolScoring, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &param) {
                             return param.param ? "Accessible" : "Classic";
                         });

TEST_F(PoolPhp, ForgedFormsGainNothing)
{
    const QuestionRecords records = poolQuiz();
    write(records, pool(3));
    // Several visits are drawn because one with a different set is needed below. There are 35 sets
    // of 3 out of 7, so 40 visits that all agree are practically impossible.
    const std::vector<Visit> drawn = visits(40);
    ASSERT_FALSE(drawn.empty());
    const Visit &v = drawn.front();
    // A second visit with another set of questions.
    const auto other = std::find_if(drawn.begin(), drawn.end(), [&](const Visit &w) {
        // Compared as sets, so that a mere change of order would not count as another draw.
        return std::set<int>(w.numbers.begin(), w.numbers.end()) != std::set<int>(v.numbers.begin(), v.numbers.end());
    });
    ASSERT_NE(other, drawn.end());
    // The visit shows the same questions, but the signed text differs: 2, 5, 6 becomes "6,5,2".
    // This tests that the signature covers the order and not just the set.
    std::vector<int> reversed(v.numbers.rbegin(), v.numbers.rend());

    // A null value means that the field is not sent at all, which differs from sending an empty
    // one.
    struct Forgery {
        const char *what;
        QJsonValue order, signature;
    };
    const QString signature = QString::fromUtf8(v.signature);
    // In the first group the signature does not belong to the order sent, or a field is missing or
    // of the wrong kind. The entries signed with sign() carry a matching signature, so they are
    // turned down by the checks on the numbers alone: no repeats, 1 to 7, no leading zero, exactly
    // 3.
    const Forgery forgeries[] = {
        {"all questions, the visit's signature", "1,2,3,4,5,6,7", signature},
        {"another visit's questions, this visit's signature", QString::fromUtf8(other->order), signature},
        {"the same questions in another order", QString::fromUtf8(orderOf(reversed)), signature},
        {"no signature", QString::fromUtf8(v.order), QJsonValue()},
        {"an empty signature", QString::fromUtf8(v.order), ""},
        {"no order", QJsonValue(), signature},
        {"signed with another generation's key", QString::fromUtf8(v.order),
         QString::fromUtf8(sign(v.order, newPoolKey()))},
        {"the signature in capitals", QString::fromUtf8(v.order), signature.toUpper()},
        {"fields sent as lists", QJsonArray{QString::fromUtf8(v.order)}, QJsonArray{signature}},
        // Signed with the right key, yet not a set of 3 of the 7 questions.
        {"a question twice", "1,1,2", QString::fromUtf8(sign("1,1,2"))},
        {"a question beyond the quiz", "1,2,8", QString::fromUtf8(sign("1,2,8"))},
        {"number zero", "0,1,2", QString::fromUtf8(sign("0,1,2"))},
        {"padded number", "01,2,3", QString::fromUtf8(sign("01,2,3"))},
        {"two questions", "1,2", QString::fromUtf8(sign("1,2"))},
        {"all seven", "1,2,3,4,5,6,7", QString::fromUtf8(sign("1,2,3,4,5,6,7"))},
    };
    for (const Forgery &f : forgeries) {
        QJsonObject fields;
        // Every question is answered rightly, so a form accepted by mistake would show up as a
        // score and not as a form with answers missing.
        for (int q = 1; q <= int(records.size()); ++q)
            fields[QStringLiteral("question%1").arg(q)] = answerValue(records[size_t(q - 1)], true);
        if (!f.order.isNull())
            fields[QStringLiteral("order")] = f.order;
        if (!f.signature.isNull())
            fields[QStringLiteral("signatur")] = f.signature;
        // Rejection has to come before any evaluation: the page may show neither a score, nor
        // right answers, nor the request to answer everything.
        const Result r = post(fields);
        EXPECT_TRUE(r.rejected) << f.what << "\n" << r.page.toStdString();
        EXPECT_EQ(r.solved, -1) << f.what;
        EXPECT_TRUE(r.listed.empty()) << f.what << ": no right answers shown";
        EXPECT_FALSE(r.notAll) << f.what;
    }
    // The honest form of the same visit is scored.
    const std::set<int> shown(v.numbers.begin(), v.numbers.end());
    EXPECT_EQ(post(answered(records, v, shown)).outOf, 3);
}

TEST_F(PoolPhp, RejectedFormSaysWhyInGermanOnBothPages)
{
    const QuestionRecords records = poolQuiz();
    for (const bool accessible : {false, true}) {
        write(records, pool(2, false, false, accessible));
        // "1,2" would be a valid draw of 2 questions, so the signature is the reason for the
        // rejection. No answers are sent, yet the page must not ask for them.
        const Result r = post(QJsonObject{{"order", "1,2"}, {"signatur", "0"}});
        const QByteArray text = htmlText(PoolFormRejectedText);
        // The message is the whole page. The accessible page wraps it in a paragraph, the classic
        // one prints it bare, and both end in \r\n.
        EXPECT_EQ(r.page.toStdString(),
                  ((accessible ? "<p>" + text + "</p>" : text) + "\r\n").toStdString());
    }
    // Spells the text out once, since the comparison above uses the same constant on both sides
    // and would not notice a changed wording.
    EXPECT_EQ(htmlText(PoolFormRejectedText).toStdString(),
              "Dieses Formular wird nicht gewertet: Die Auswahl der Fragen fehlt oder wurde ver&auml;ndert. "
              "Bitte rufen Sie das Quiz neu auf.");
}

// A generation run signs with a key of its own, the same in both files.
TEST(QuestionPool, EachGenerationWritesOneFreshKeyIntoBothIncludes)
{
    TempDir dir;
    QuestionTable grid;
    // Row 0 holds no question, so four rows make three questions, each with a single answer that
    // is marked right.
    grid.setRowCount(4);
    for (int row = 1; row <= 3; ++row) {
        grid.setCellText(0, row, QStringLiteral("Frage %1").arg(row));
        grid.setCellText(1, row, QStringLiteral("Antwort %1").arg(row));
        grid.addCheckBox(1, row, true);
    }
    // Looks for 64 lower-case hexadecimal digits in single quotes, as a PHP string. keyIn returns
    // the first such string of a file, or an empty one if there is none.
    static const QRegularExpression key(QStringLiteral("'([0-9a-f]{64})'"));
    const auto keyIn = [&](const char *name) {
        const auto m = key.match(QString::fromLatin1(testsupport::readBytes(dir.file(QString::fromLatin1(name)))));
        return m.hasMatch() ? m.captured(1) : QString();
    };
    QStringList keys;
    // Both runs write into the same directory, so the key must be read within the loop, before the
    // second run replaces the files.
    for (int run = 0; run < 2; ++run) {
        QuestionData data;
        ASSERT_EQ(generateIncludeFiles(data, grid, dir.withSlash(), pool(2)), IncOutcome::Written);
        ASSERT_EQ(data.questionRecords.size(), 3u);
        EXPECT_FALSE(keyIn("quiz.inc").isEmpty());
        EXPECT_EQ(keyIn("result.inc"), keyIn("quiz.inc"));
        keys << keyIn("quiz.inc");
    }
    EXPECT_NE(keys[0], keys[1]);

    // As many per visit as there are questions: no pool, no key.
    QuestionData data;
    // The directory still holds the includes of the second run with their key, so the checks below
    // also show that both files were written anew.
    ASSERT_EQ(generateIncludeFiles(data, grid, dir.withSlash(), pool(3)), IncOutcome::Written);
    EXPECT_TRUE(keyIn("quiz.inc").isEmpty());
    EXPECT_TRUE(keyIn("result.inc").isEmpty());
}
