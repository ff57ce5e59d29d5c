// True/false questions: read from GIFT and Moodle XML as the two answers
// "Wahr" and "Falsch" with their feedback, and written back as true/false.
#include "exchange/QuestionExchange.h"
#include "support/ExchangeQuestions.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::q;
using testsupport::u;

namespace {

// Checks the import and export of true/false questions by comparing whole ExchangeQuestion values.
// The expected values come from trueFalse, which fixes the order of the answers: index 0 is
// "Wahr", index 1 is "Falsch", and a feedback belongs to the answer at its index. The reading
// tests import fixture files from the source tree. The writing tests number their questions with
// grid, export them and search the bytes for the form used; the true/false ones are then imported
// again and must be equal to what was written.
QByteArray fixture(const char *name)
{
    return testsupport::readBytes(QStringLiteral(VELBO_SOURCE_DIR "/tests/exchange/fixtures/") + QLatin1String(name));
}

// A true/false question with feedback for "Wahr" and "Falsch" and an explanation.
ExchangeQuestion trueFalse(const char *text, bool isTrue, const char *feedbackTrue = "",
                           const char *feedbackFalse = "", const char *explanation = "")
{
    // The last argument is the index of the right answer, so a false statement has its right
    // answer at 1, "Falsch".
    ExchangeQuestion out = q(text, {"Wahr", "Falsch"}, isTrue ? 0 : 1);
    out.details.setFeedback(0, u(feedbackTrue));
    out.details.setFeedback(1, u(feedbackFalse));
    out.details.explanation = u(explanation);
    // Trimmed last, when both feedbacks and the explanation are set, because these may be empty
    // strings from the default arguments.
    out.details.trim();
    return out;
}

std::vector<GridQuestion> grid(const std::vector<ExchangeQuestion> &questions)
{
    std::vector<GridQuestion> out;
    // The size is read before the question is added, so the numbers start at 1: the first question
    // gets 0 + 1, the fourth 3 + 1.
    for (const ExchangeQuestion &question : questions)
        out.push_back({int(out.size()) + 1, question});
    return out;
}

} // namespace

TEST(TrueFalse, ReadsEveryFormOfTheGiftDescription)
{
    const ImportResult r = importQuestions(fixture("true_false.gift"));
    EXPECT_EQ(r.format, ExchangeFormat::Gift);
    EXPECT_TRUE(r.skipped.empty());
    const std::vector<ExchangeQuestion> expected = {
        trueFalse("1+1=2", true),
        trueFalse("Grant was buried in a tomb in New York City.", true),
        trueFalse("The sun rises in the West.", false),
        trueFalse("Grant is buried in Grant's tomb.", false),
        trueFalse("The sun rises in the east.", true),
        // FALSE: the first feedback is for the wrong answer "Wahr".
        trueFalse("42 is the Absolute Answer to everything.", false, "42 is the Ultimate Answer.",
                  "You gave the right answer."),
        trueFalse("The Moon orbits the Earth.", true, "Well done.", "", "The Moon is the Earth's satellite."),
        trueFalse("Water boils at <b>90 °C</b> at sea level.", false, "No, at <i>100 °C</i>."),
    };
    EXPECT_EQ(r.questions, expected);
}

TEST(TrueFalse, ReadsMoodleXmlWithFeedbackAndExplanation)
{
    const ImportResult r = importQuestions(fixture("moodle_truefalse.xml"));
    EXPECT_EQ(r.format, ExchangeFormat::MoodleXml);
    EXPECT_TRUE(r.skipped.empty());
    const std::vector<ExchangeQuestion> expected = {
        trueFalse("Die Elbe mündet in die Ostsee.", false, "Leider nicht.", "Richtig!",
                  "Sie mündet bei Cuxhaven in die Nordsee."),
        trueFalse("Die Zugspitze ist der höchste Berg Deutschlands.", true),
    };
    EXPECT_EQ(r.questions, expected);
}

TEST(TrueFalse, WrittenAsTrueFalseAndReadBackTheSame)
{
    const std::vector<ExchangeQuestion> questions = {
        trueFalse("Die Elbe mündet in die Ostsee.", false, "Leider {nicht}.", "Richtig # so", "Nordsee ~ Cuxhaven"),
        trueFalse("Nur die richtige Rückmeldung", true, "", "Nein, wahr."),
        trueFalse("Nur die falsche Rückmeldung", true, "Ja."),
        trueFalse("Ohne alles", false),
    };
    // The GIFT marker is the first question as written: the feedback for the wrong answer, then
    // the one for the right answer, then the explanation after "####". Braces, "#" and "~" inside
    // the texts need a backslash, or they would be read as syntax.
    const struct {
        ExchangeFormat format;
        const char *marker;
    } cases[] = {{ExchangeFormat::Gift, "{FALSE#Leider \\{nicht\\}.#Richtig \\# so####Nordsee \\~ Cuxhaven}"},
                 {ExchangeFormat::MoodleXml, "<question type=\"truefalse\">"}};
    for (const auto &c : cases) {
        const ExportResult written = exportQuestions(grid(questions), u("T"), c.format);
        EXPECT_EQ(written.written, 4);
        EXPECT_TRUE(written.bytes.contains(c.marker)) << written.bytes.constData();
        EXPECT_EQ(importQuestions(written.bytes).questions, questions) << formatName(c.format).toStdString();
    }
}

TEST(TrueFalse, OtherTwoAnswerQuestionsStayChoiceQuestions)
{
    // Each of these misses one condition: the order of the answers, their German wording, or a
    // right answer (-1 means none is right).
    const std::vector<ExchangeQuestion> questions = {
        q("Andersherum", {"Falsch", "Wahr"}, 1),
        q("Englisch", {"True", "False"}, 0),
        q("Keine richtig", {"Wahr", "Falsch"}, -1),
    };
    const ExportResult gift = exportQuestions(grid(questions), u("T"), ExchangeFormat::Gift);
    // Searched without the closing brace, so that a form followed by feedback would be found too.
    EXPECT_FALSE(gift.bytes.contains("{TRUE")) << gift.bytes.constData();
    EXPECT_FALSE(gift.bytes.contains("{FALSE")) << gift.bytes.constData();
    const ExportResult xml = exportQuestions(grid(questions), u("T"), ExchangeFormat::MoodleXml);
    EXPECT_FALSE(xml.bytes.contains("truefalse")) << xml.bytes.constData();
}
