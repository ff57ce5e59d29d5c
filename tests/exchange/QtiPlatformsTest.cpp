// QTI from the learning platforms: items exported by OpenOLAT and ONYX
// (taken from OpenOLAT's own tests), and QTI 1.2 as ILIAS, Canvas and
// Blackboard write it; choice items become questions, others are named.
#include "exchange/QuestionExchange.h"
#include "questions/PictureFile.h"
#include "support/ExchangeQuestions.h"
#include "support/TestFiles.h"
#include "tools/ZipArchive.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::q;
using testsupport::several;
using testsupport::u;

namespace {

QByteArray fixture(const char *name)
{
    return testsupport::readBytes(QStringLiteral(VELBO_SOURCE_DIR "/tests/exchange/qti-fixtures/") +
                                  QLatin1String(name));
}

ExchangeQuestion withFeedback(ExchangeQuestion question, const std::vector<const char *> &feedback,
                              const char *explanation = "")
{
    for (size_t i = 0; i < feedback.size(); ++i)
        question.details.setFeedback(i, u(feedback[i]));
    question.details.explanation = u(explanation);
    question.details.trim();
    return question;
}

struct PlatformCase {
    const char *file;
    ExchangeFormat format;
    std::vector<ExchangeQuestion> questions;
    QStringList skipped;
};

void PrintTo(const PlatformCase &c, std::ostream *os)
{
    *os << c.file;
}

class QtiPlatform : public ::testing::TestWithParam<PlatformCase> {};

} // namespace

TEST_P(QtiPlatform, ReadsTheChoiceItemsAndNamesTheOthers)
{
    const PlatformCase &c = GetParam();
    const ImportResult r = importQuestions(fixture(c.file));
    EXPECT_EQ(r.format, c.format);
    QStringList skipped;
    for (const SkippedItem &s : r.skipped)
        skipped << skippedItemText(s);
    EXPECT_EQ(skipped, c.skipped) << skipped.join(u"\n").toStdString();
    EXPECT_TRUE(r.removed.empty());
    ASSERT_EQ(r.questions.size(), c.questions.size());
    for (size_t i = 0; i < c.questions.size(); ++i)
        EXPECT_EQ(r.questions[i], c.questions[i]) << i << ": " << r.questions[i].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Exports, QtiPlatform,
    ::testing::Values(
        // Weights per answer in a mapping (1, 1, 0, 0), an identifier of
        // the response other than RESPONSE, feedback that belongs to no answer.
        PlatformCase{"openolat-multiple-choice-per-answer-11-2-3.xml",
                     ExchangeFormat::Qti21,
                     {several("A question", {"Correct answer", "Wrong answer", "Missed answer", "Right answer"}, {0, 3})},
                     {}},
        // Text straight in the itemBody, the right answer by correctResponse.
        PlatformCase{"onyx-Auswahlaufgabe_1509468352.xml",
                     ExchangeFormat::Qti21,
                     {q("Nennen Sie die Hauptstadt Deutschlands!", {"Berlin", "Hamburg", "München", "Bonn"}, 0)},
                     {}},
        // Points per answer with Add, "not" conditions for unticked answers,
        // HTML escaped in mattext, feedback per answer, a text question.
        PlatformCase{"ilias-style-pool.xml",
                     ExchangeFormat::Qti12,
                     {withFeedback(q("Welche Stadt ist die <strong>Hauptstadt</strong> von Österreich?",
                                     {"Wien", "Graz", "Linz"}, 0),
                                   {"Richtig!", "Graz liegt in der Steiermark."}),
                      several("Welche Zahlen sind Primzahlen?", {"2", "4", "7", "9"}, {0, 2})},
                     {u("Zeile 80: Frage „TEXT QUESTION“ ohne Auswahl (response_str) übersprungen")}},
        // SCORE set to 100, a general feedback, true/false with its own
        // texts, several right answers only together (and/not), a short answer.
        PlatformCase{"canvas-style-quiz.xml",
                     ExchangeFormat::Qti12,
                     {withFeedback(q("Welcher Fluss fließt durch Köln?", {"Rhein", "Main"}, 0),
                                   {"", "Der Main fließt durch Frankfurt."}, "Köln liegt am Rhein."),
                      q("Die Zugspitze ist höher als 3000 m.", {"True", "False"}, 1),
                      several("Welche Länder grenzen an Deutschland?", {"Polen", "Spanien", "Dänemark"}, {0, 2},
                              Scoring::AllOrNothing)},
                     {u("Zeile 68: Frage „short_answer_question“ ohne Auswahl (response_str) übersprungen")}},
        // Texts in mat_extension/mat_formattedtext, SCORE.max for the right answer.
        PlatformCase{"blackboard-style-pool.xml",
                     ExchangeFormat::Qti12,
                     {withFeedback(q("An welchem Meer liegt Rostock?", {"Nordsee", "Ostsee"}, 1), {"", "Gut."})},
                     {}}));

TEST(QtiPlatform, AnIliasPoolZipWithItsPictures)
{
    // ILIAS names the folder and files after the pool; matimage points into objects/.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000100000001080600000"
                                               "01f15c4890000000a49444154789c63000100000500010d0a2db40000000049454e44ae426082");
    QByteArray qti = fixture("ilias-style-pool.xml");
    qti.replace("<material><mattext texttype=\"text/plain\">Welche Zahlen sind Primzahlen?</mattext></material>",
                "<material><mattext texttype=\"text/plain\">Welche Zahlen sind Primzahlen?</mattext>"
                "<matimage label=\"Zahlenstrahl\" uri=\"objects/il_0_mob_7/strahl.png\"/></material>");
    ZipWriter zip;
    zip.add(QStringLiteral("1702__0__qpl_33/1702__0__qpl_33.xml"), "<?xml version=\"1.0\"?><ContentObject/>");
    zip.add(QStringLiteral("1702__0__qpl_33/1702__0__qpl_33_qti.xml"), qti);
    zip.add(QStringLiteral("1702__0__qpl_33/objects/il_0_mob_7/strahl.png"), png);
    testsupport::TempDir dir;
    const ImportResult r = importQuestions(zip.finish(), dir.withSlash());
    EXPECT_EQ(r.format, ExchangeFormat::Qti12);
    ASSERT_EQ(r.questions.size(), 2u);
    const Picture &p = r.questions[1].details.questionPicture;
    EXPECT_EQ(p.alt, u("Zahlenstrahl"));
    EXPECT_EQ(testsupport::readBytes(pictureFolder(dir.withSlash()) + QLatin1Char('/') + p.fileName), png);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_TRUE(r.skipped[0].reason.startsWith(u("„1702__0__qpl_33/1702__0__qpl_33_qti.xml“: Frage „TEXT QUESTION“")));
}
