// The readers on files written by hand from the formats' descriptions, each
// showing a pitfall: what becomes a question, what is skipped, on which line.
#include "exchange/QuestionExchange.h"
#include "support/ExchangeQuestions.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::q;
using testsupport::several;
using testsupport::u;

namespace {

QByteArray fixture(const char *name)
{
    return testsupport::readBytes(QStringLiteral(VELBO_SOURCE_DIR "/tests/exchange/fixtures/") + QLatin1String(name));
}

struct FixtureCase {
    const char *file;
    ExchangeFormat format;
    std::vector<ExchangeQuestion> questions;
    std::vector<const char *> skipped; // as the import box lists them
};

void PrintTo(const FixtureCase &c, std::ostream *os)
{
    *os << c.file;
}

class ExchangeFixture : public ::testing::TestWithParam<FixtureCase> {};

} // namespace

TEST_P(ExchangeFixture, GivesTheQuestionsAndNamesEverySkippedItem)
{
    const FixtureCase &c = GetParam();
    const QByteArray bytes = fixture(c.file);
    ASSERT_FALSE(bytes.isEmpty());
    const ImportResult result = importQuestions(bytes);
    EXPECT_EQ(result.format, c.format);
    ASSERT_EQ(result.questions.size(), c.questions.size());
    for (size_t i = 0; i < c.questions.size(); ++i) {
        EXPECT_EQ(result.questions[i].text, c.questions[i].text) << i;
        EXPECT_EQ(result.questions[i].answers, c.questions[i].answers) << i;
        EXPECT_EQ(result.questions[i].right, c.questions[i].right) << i;
        EXPECT_EQ(rightIndices(result.questions[i]), rightIndices(c.questions[i])) << i;
        EXPECT_EQ(result.questions[i].details.scoring, c.questions[i].details.scoring) << i;
    }
    QStringList skipped;
    for (const SkippedItem &s : result.skipped)
        skipped << skippedItemText(s);
    QStringList expected;
    for (const char *s : c.skipped)
        expected << u(s);
    EXPECT_EQ(skipped, expected);
}

INSTANTIATE_TEST_SUITE_P(
    HandWritten, ExchangeFixture,
    ::testing::Values(
        // Comments, a category, names, feedback, escapes, a true/false
        // question, a gap in the sentence, an HTML text, and every kind of
        // item that is not ours.
        FixtureCase{"mixed.gift",
                    ExchangeFormat::Gift,
                    {q("Welche Stadt ist die Hauptstadt von Frankreich?", {"Paris", "Lyon", "Marseille"}, 0),
                     q("Was bedeutet {a=b} in der Mathematik: #1?",
                       {"Nichts", "Eine Menge mit der Aussage a=b", "Ein ~Zeichen"}, 1),
                     q("Die Sonne geht im Osten auf.", {"Wahr", "Falsch"}, 0),
                     several("Welche Flüsse fließen durch Deutschland?", {"Rhein", "Elbe", "Nil"}, {0, 1},
                             Scoring::AllOrNothing),
                     q("Welcher Fluss ist der <b>längste</b> in &quot;Europa&quot;?", {"Rhein", "<i>Wolga</i>", "Donau"}, 1),
                     q("Der Mount Everest ist _____ der Mont Blanc.", {"niedriger als", "höher als"}, 1)},
                    {"Zeile 15: Kurzantwort-Frage übersprungen",
                     "Zeile 17: Numerische Frage übersprungen", "Zeile 19: Zuordnungsfrage übersprungen",
                     "Zeile 24: Freitext-Frage übersprungen",
                     "Zeile 26: Beschreibung (ohne Antworten) übersprungen"}},
        // A question line that begins like a choice ("A. Lincoln"), a
        // question right after an ANSWER line, a missing and an invalid
        // ANSWER line, a single choice.
        FixtureCase{"tricky_aiken.txt",
                    ExchangeFormat::Aiken,
                    {q("Wer war der 16. Präsident der USA?", {"Abraham Lincoln", "George Washington", "Thomas Jefferson"}, 0),
                     q("A. Lincoln wurde in welchem Bundesstaat geboren?", {"Kentucky", "Illinois"}, 0),
                     q("Was ist 7 × 6?", {"42", "36"}, 0)},
                    {"Zeile 11: Frage ohne ANSWER-Zeile übersprungen",
                     "Zeile 16: Frage übersprungen: die ANSWER-Zeile (Zeile 19) nennt „E“, es gibt aber nur die Antworten A, B",
                     "Zeile 21: Frage mit weniger als zwei Antworten übersprungen"}},
        // As a German spreadsheet saves it: ";", Windows-1252, quotes,
        // a line break inside a field, an empty row, a number as the right
        // answer, a letter that names no answer.
        FixtureCase{"german_excel.csv",
                    ExchangeFormat::Csv,
                    {q("Wie heißt die Hauptstadt von Österreich?", {"Wien", "Graz", "Linz", "Salzburg"}, 0),
                     q("Welches Zeichen trennt hier die Felder: \";\" oder \",\"?", {"Das ;", "Das ,"}, 0),
                     q("Eine Frage über zwei Zeilen", {"Ja", "Nein"}, 1),
                     q("Was kostet ein Brötchen?", {"0,40 €", "1,00 €"}, 1)},
                    {"Zeile 7: Zeile ohne gültige richtige Antwort (Buchstabe A–Z oder Nummer) übersprungen"}},
        // HTML texts in CDATA and escaped (markup stays markup), entities, a
        // plain-text question (its "<" stays literal), a category, a
        // true/false question (answers "Wahr" and "Falsch"), several right answers (a wrong one at -100 %:
        // all or nothing), and one right answer with single false.
        FixtureCase{"moodle_export.xml",
                    ExchangeFormat::MoodleXml,
                    {q("Welche Stadt ist die <strong>Hauptstadt</strong> von Spanien?",
                       {"Barcelona", "Madrid", "Sevilla &amp; C&oacute;rdoba"}, 1),
                     q("Der Rhein fließt durch Köln.", {"Wahr", "Falsch"}, 0),
                     several("Welche Länder grenzen an Deutschland?", {"Polen", "Dänemark", "Spanien"}, {0, 1},
                             Scoring::AllOrNothing),
                     q("In welcher Einheit misst man 5 &lt; 7 km?", {"Kilometer &lt;km>", "Meilen"}, 0)},
                    {}}));

TEST(ExchangeDetect, FormatComesFromTheContentNotTheName)
{
    const struct {
        QByteArray bytes;
        ExchangeFormat format;
    } cases[] = {
        {"  \n<?xml version=\"1.0\"?><quiz/>", ExchangeFormat::MoodleXml},
        {"<quiz></quiz>", ExchangeFormat::MoodleXml},
        {"Frage?\nA) x\nB) y\nANSWER: B\n", ExchangeFormat::Aiken},
        {"Frage? {=a ~b}", ExchangeFormat::Gift},
        {"// nur ein Kommentar\nFrage \\{ohne Antwortteil\\}", ExchangeFormat::Csv},
        {"Frage;a;b;A", ExchangeFormat::Csv},
        {"\xEF\xBB\xBF" "Frage\tA\tB\t1", ExchangeFormat::Csv},
        {"", ExchangeFormat::Csv},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detectFormat(c.bytes), c.format) << c.bytes.toStdString();
}

TEST(ExchangeCsv, SeparatorsEncodingsAndRowsWithoutHeader)
{
    const struct {
        QByteArray bytes;
        std::vector<ExchangeQuestion> questions;
        size_t skipped;
    } cases[] = {
        // Tabs as a spreadsheet copies cells; the right answer as a number.
        {"Frage 1\ta, b\tc\t2\nFrage 2\tx\ty\t1\n", {q("Frage 1", {"a, b", "c"}, 1), q("Frage 2", {"x", "y"}, 0)}, 0},
        // Commas, quoted fields, a lower-case letter, UTF-8 with its mark.
        {"\xEF\xBB\xBF\"Gr\xC3\xB6\xC3\x9F" "e, bitte?\",klein,gro\xC3\x9F,b\r\n",
         {q("Größe, bitte?", {"klein", "groß"}, 1)}, 0},
        // UTF-8 without mark; trailing empty fields as spreadsheets pad rows.
        {"\xC3\x84pfel?;ja;nein;A;;;\r\n", {q("Äpfel?", {"ja", "nein"}, 0)}, 0},
        // A row of only a question and a letter has fewer than two answers.
        {"Frage;ja;A\nFrage;A\n", {}, 2},
        // An unterminated quote swallows the rest of the file, without a crash.
        {"\"Frage;a;b;A\nNoch;x;y;B", {}, 1},
    };
    for (const auto &c : cases) {
        const ImportResult r = importQuestions(c.bytes);
        EXPECT_EQ(r.format, ExchangeFormat::Csv);
        EXPECT_EQ(r.questions, c.questions) << c.bytes.toStdString();
        EXPECT_EQ(r.skipped.size(), c.skipped) << c.bytes.toStdString();
    }
}
