// The faults teachers' real files showed, each with the smallest input that
// shows it: line ends, choices without a blank, GIFT markers, "<" in HTML,
// formats inherited, text layout, partial credit, deep nesting.
#include "exchange/CsvFormat.h"
#include "exchange/HtmlFragment.h"
#include "exchange/ImportPieces.h"
#include "exchange/QuestionExchange.h"
#include "support/ExchangeQuestions.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::q;
using testsupport::u;

namespace {

// Feeds small literal files to importQuestions and compares the detected format, the questions,
// their right answers and the messages for what was skipped. Most tables run through check(); the
// tests for partial credit, nesting, length and note limits read ImportResult themselves. One test
// goes the other way, exporting questions to CSV and importing them again. Expected texts are HTML
// fragments, so a literal "<" is written &lt; even where the source is plain text.
QStringList skippedTexts(const ImportResult &r)
{
    QStringList out;
    for (const SkippedItem &s : r.skipped)
        out << skippedItemText(s);
    return out;
}

// The format is what the import must detect, not something it is told. A case that leaves skipped
// out wants no message at all.
struct Case {
    const char *what;
    QByteArray bytes;
    ExchangeFormat format;
    std::vector<ExchangeQuestion> questions;
    QStringList skipped = {};
};

void check(const Case &c)
{
    const ImportResult r = importQuestions(c.bytes);
    EXPECT_EQ(r.format, c.format) << c.what;
    // A fatal failure leaves only check(), so the caller's loop goes on with the next case. It
    // must come before the loop below, which indexes r.questions by the expected count.
    ASSERT_EQ(r.questions.size(), c.questions.size()) << c.what << ": " << skippedTexts(r).join(u" | ").toStdString();
    for (size_t i = 0; i < c.questions.size(); ++i) {
        EXPECT_EQ(r.questions[i].text, c.questions[i].text) << c.what;
        EXPECT_EQ(r.questions[i].answers, c.questions[i].answers) << c.what;
        EXPECT_EQ(r.questions[i].right, c.questions[i].right) << c.what;
    }
    EXPECT_EQ(skippedTexts(r), c.skipped) << c.what;
    EXPECT_TRUE(r.removed.empty()) << c.what;
}

// Little-endian UTF-16 with its byte-order mark.
QByteArray utf16(const char *utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray bytes("\xFF\xFE");
    // The low byte goes first: "A" becomes 41 00 and "ö", U+00F6, becomes F6 00.
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

QByteArray moodle(const char *question)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<quiz>\n") + question + "\n</quiz>\n";
}

} // namespace

TEST(ImportRealFiles, AikenFromWindowsAndWithoutBlankAfterTheLetter)
{
    // The last argument of q() is the index of the right answer from 0, so "ANSWER: B" is 1. In
    // the row with "ANSWER: C" the letter would be index 2 of only two answers; the question is
    // skipped, and the message names the line of the question and that of its ANSWER. In the last
    // row the lone "&" stays, but "&amp;" becomes "&amp;amp;" so that it still shows as typed.
    const Case cases[] = {
        {"CR LF", "Frage?\r\nA) ja\r\nB) nein\r\nANSWER: B\r\n", ExchangeFormat::Aiken, {q("Frage?", {"ja", "nein"}, 1)}},
        {"lone CR", "Frage?\rA) ja\rB) nein\rANSWER: A\r", ExchangeFormat::Aiken, {q("Frage?", {"ja", "nein"}, 0)}},
        {"UTF-16 as Notepad saves it", utf16("Größe?\r\nA) ja\r\nB) nein\r\nANSWER: B\r\n"), ExchangeFormat::Aiken,
         {q("Größe?", {"ja", "nein"}, 1)}},
        {"no blank", "Hauptstadt?\nA)Paris\nB.Rom\nANSWER: A\n", ExchangeFormat::Aiken,
         {q("Hauptstadt?", {"Paris", "Rom"}, 0)}},
        {"letter names no answer", "Frage?\nA) ja\nB) nein\nANSWER: C\n", ExchangeFormat::Aiken, {},
         {u("Zeile 1: Frage übersprungen: die ANSWER-Zeile (Zeile 4) nennt „C“, es gibt aber nur die Antworten A, B")}},
        {"no letter", "Frage?\nA) ja\nB) nein\nANSWER:\n", ExchangeFormat::Aiken, {},
         {u("Zeile 1: Frage übersprungen: die ANSWER-Zeile (Zeile 4) nennt keine der Antworten")}},
        // Aiken is plain text, as the platforms read it.
        {"plain text", "3 < 5 & <b>?\nA) <i>ja</i>\nB) &amp;\nANSWER: A\n", ExchangeFormat::Aiken,
         {q("3 &lt; 5 & &lt;b>?", {"&lt;i>ja&lt;/i>", "&amp;amp;"}, 0)}},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(ImportRealFiles, GiftMarkersLayoutAndGaps)
{
    // A marker on an answer wins over the question's: after [plain] the first answer is literal,
    // while ~[html] beside it keeps its tags. [foo] is no known marker and stays part of the text.
    // An answer block with text after it leaves "_____" in its place, so "Osten {=auf ~unter}."
    // reads "Osten _____."; a block at the end leaves nothing.
    const Case cases[] = {
        {"markers on answers", "Farbe? {=[plain]blau ~[moodle]rot ~[html]<b>grün</b> ~[markdown]<gelb>}",
         ExchangeFormat::Gift, {q("Farbe?", {"blau", "rot", "<b>grün</b>", "&lt;gelb>"}, 0)}},
        {"answer takes the question's format", "[plain]<b>? {=<i>a</i> ~[html]<i>b</i>}", ExchangeFormat::Gift,
         {q("&lt;b>?", {"&lt;i>a&lt;/i>", "<i>b</i>"}, 0)}},
        {"unknown marker stays", "Frage? {=[foo]a ~b}", ExchangeFormat::Gift, {q("Frage?", {"[foo]a", "b"}, 0)}},
        {"a < in HTML is no tag", "[html]Ist 3 < 5 und 7 > 2? {=ja ~nein}", ExchangeFormat::Gift,
         {q("Ist 3 &lt; 5 und 7 > 2?", {"ja", "nein"}, 0)}},
        {"< and & before a break", "[html]x > 1 & x < 3:<br> {=ja ~nein}", ExchangeFormat::Gift,
         {q("x > 1 & x &lt; 3:<br>", {"ja", "nein"}, 0)}},
        {"gap before punctuation", "Die Sonne geht im Osten {=auf ~unter}.", ExchangeFormat::Gift,
         {q("Die Sonne geht im Osten _____.", {"auf", "unter"}, 0)}},
        {"indented lines", "Welche Farben:\n    orange\n        and green? {\n    =ja\n    ~nein\n}",
         ExchangeFormat::Gift, {q("Welche Farben: orange and green?", {"ja", "nein"}, 0)}},
        {"paragraphs become line breaks", "[html]<p>Eins</p>\n<p>Zwei</p> {=a ~b}", ExchangeFormat::Gift,
         {q("Eins<br>Zwei", {"a", "b"}, 0)}},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(ImportRealFiles, MoodleXmlTextsShowAsInMoodle)
{
    // Two layers are decoded in turn. "&amp;lt;b&amp;gt;" is "&lt;b&gt;" after the XML, which HTML
    // shows as a literal "<b>", so no bold results. "3 &lt; 5" is a bare "<" after the XML, and
    // the blank behind it makes it text. In the last row the answers arrive before the format they
    // inherit is known, so they cannot be converted as soon as they are read.
    const Case cases[] = {
        {"escaped < in HTML",
         moodle("<question type=\"multichoice\"><questiontext format=\"html\"><text>Ist 3 &lt; 5 und 7 &gt; 2?</text>"
                "</questiontext><answer fraction=\"100\"><text>ja</text></answer>"
                "<answer fraction=\"0\"><text>nein</text></answer></question>"),
         ExchangeFormat::MoodleXml, {q("Ist 3 &lt; 5 und 7 > 2?", {"ja", "nein"}, 0)}},
        {"doubly escaped markup stays literal",
         moodle("<question type=\"multichoice\"><questiontext format=\"html\"><text>&amp;lt;b&amp;gt;?</text>"
                "</questiontext><answer fraction=\"100\"><text>ja</text></answer>"
                "<answer fraction=\"0\"><text>nein</text></answer></question>"),
         ExchangeFormat::MoodleXml, {q("&lt;b&gt;?", {"ja", "nein"}, 0)}},
        {"answers without format take the question's",
         moodle("<question type=\"multichoice\"><questiontext format=\"plain_text\"><text>Welches Tag?</text>"
                "</questiontext><answer fraction=\"100\"><text>&lt;p&gt;</text></answer>"
                "<answer fraction=\"0\"><text>&lt;br&gt;</text></answer></question>"),
         ExchangeFormat::MoodleXml, {q("Welches Tag?", {"&lt;p>", "&lt;br>"}, 0)}},
        {"answers come before the question text",
         moodle("<question type=\"multichoice\"><answer fraction=\"100\"><text>&lt;p&gt;</text></answer>"
                "<answer fraction=\"0\"><text>x</text></answer>"
                "<questiontext format=\"plain_text\"><text>Tag?</text></questiontext></question>"),
         ExchangeFormat::MoodleXml, {q("Tag?", {"&lt;p>", "x"}, 0)}},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(ImportRealFiles, PartialCreditIsOneRuleForEveryFormat)
{
    const QString partial = u("Frage mit Teilpunkten (eine Antwort nur zum Teil richtig) übersprungen");
    // Turns "100 50 0" into three answers a1, a2 and a3 with these fractions, the same names as in
    // the GIFT text beside it.
    const auto xml = [](const char *fractions) {
        QByteArray question = "<question type=\"multichoice\"><questiontext><text>Frage?</text></questiontext>";
        int n = 0;
        for (const QByteArray &f : QByteArray(fractions).split(' '))
            question += "<answer fraction=\"" + f + "\"><text>a" + QByteArray::number(++n) + "</text></answer>";
        return moodle(question + "</question>");
    };
    // In GIFT "=" counts as 100. With 100 and 50, or with 50 alone, an answer is only partly right
    // and the question is skipped. Shares that add up to 100 make all their answers right; three
    // times 33.33333 is 99.99999, so the sum needs some tolerance. In "50 -100 50" the wrong
    // answer cancels everything, which sets AllOrNothing, while the -50 beside a single full
    // answer leaves the scoring alone.
    const struct {
        QByteArray gift;
        QByteArray xml;
        QString reason;         // empty: imported with these right answers
        std::vector<int> right; // indices
        Scoring scoring = Scoring::QuizSetting;
    } cases[] = {
        {"Frage? {=a1 ~%50%a2 ~a3}", xml("100 50 0"), partial, {}},
        {"Frage? {~%50%a1 ~a2}", xml("50 0"), partial, {}},
        // Several right answers import now: shares of 100 %, or each at 100 %.
        {"Frage? {~%50%a1 ~%50%a2 ~a3}", xml("50 50 0"), {}, {0, 1}},
        {"Frage? {=a1 =a2 ~a3}", xml("100 100 0"), {}, {0, 1}},
        {"Frage? {~%33.33333%a1 ~%-33.33333%a2 ~%33.33333%a3 ~%33.33333%a4}", xml("33.33333 -33.33333 33.33333 33.33333"),
         {}, {0, 2, 3}},
        // A wrong answer that costs everything: all or nothing.
        {"Frage? {~%50%a1 ~%-100%a2 ~%50%a3}", xml("50 -100 50"), {}, {0, 2}, Scoring::AllOrNothing},
        {"Frage? {=a1 ~%-50%a2 ~a3}", xml("100 -50 0"), {}, {0}},
    };
    for (const auto &c : cases) {
        for (const QByteArray &bytes : {c.gift, c.xml}) {
            const ImportResult r = importQuestions(bytes);
            if (c.reason.isEmpty()) {
                ASSERT_EQ(r.questions.size(), 1u) << bytes.toStdString();
                EXPECT_EQ(rightIndices(r.questions[0]), c.right) << bytes.toStdString();
                // With several right answers the single index holds the first of them. front()
                // needs an entry, so a row without a reason must list at least one.
                EXPECT_EQ(r.questions[0].right, c.right.front());
                EXPECT_EQ(r.questions[0].details.scoring, c.scoring) << bytes.toStdString();
                EXPECT_TRUE(r.skipped.empty());
            } else {
                EXPECT_TRUE(r.questions.empty()) << bytes.toStdString();
                ASSERT_EQ(r.skipped.size(), 1u) << bytes.toStdString();
                EXPECT_EQ(r.skipped[0].reason, c.reason) << bytes.toStdString();
            }
        }
    }
}

TEST(ImportRealFiles, DeepNestingNeitherCrashesNorLosesTheText)
{
    // Deep enough to exhaust the stack of a reader that calls itself once per level. Each level
    // takes 7 characters, so the text has about 700,000 and stays below the million at which it
    // would be skipped for its length.
    const int depth = 100000;
    QByteArray open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<b>";
        close += "</b>";
    }
    // As elements of the XML, and as HTML inside one text (GIFT and CDATA).
    const QByteArray asElements =
        moodle("<question type=\"multichoice\"><questiontext format=\"html\"><text>" + open + "tief" + close +
               "</text></questiontext><answer fraction=\"100\"><text>a</text></answer>"
               "<answer fraction=\"0\"><text>b</text></answer></question>");
    const QByteArray asHtml = "[html]" + open + "tief" + close + " {=a ~b}";
    const QByteArray inCdata =
        moodle("<question type=\"multichoice\"><questiontext format=\"html\"><text><![CDATA[" + open + "tief" + close +
               "]]></text></questiontext><answer fraction=\"100\"><text>a</text></answer>"
               "<answer fraction=\"0\"><text>b</text></answer></question>");
    for (const QByteArray &bytes : {asElements, asHtml, inCdata}) {
        const ImportResult r = importQuestions(bytes);
        ASSERT_EQ(r.questions.size(), 1u);
        EXPECT_EQ(fragmentText(r.questions[0].text), u("tief"));
        // The shortened nesting must be closed properly, or a second reading would change it.
        EXPECT_EQ(safeHtmlFragment(r.questions[0].text), r.questions[0].text);
        // At 7 characters a level plus the 4 of "tief", fewer than 2000 characters means at most
        // 285 levels are kept.
        EXPECT_LT(r.questions[0].text.size(), 2000); // nesting beyond a limit keeps the text, not the tags
    }
}

TEST(ImportRealFiles, CsvCellsAreLiteralTextAndFormulasComeBack)
{
    // A leading apostrophe goes only before "=", "+", "-", "@" or another apostrophe. So "'-2"
    // gives "-2" and "''=x" gives "'=x", but "'Hallo'" keeps both of its own.
    const Case cases[] = {
        {"markup is text", "<script>alert(1)</script>;<b>a</b>;b;A\n", ExchangeFormat::Csv,
         {q("&lt;script>alert(1)&lt;/script>", {"&lt;b>a&lt;/b>", "b"}, 0)}},
        {"guard apostrophe goes", "'=1+1;'-2;'@SUM(A1);'+3;C\n", ExchangeFormat::Csv,
         {q("=1+1", {"-2", "@SUM(A1)", "+3"}, 2)}},
        {"other apostrophes stay", "'Hallo';'';''=x;a;A\n", ExchangeFormat::Csv, {q("'Hallo'", {"'", "'=x", "a"}, 0)}},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(ExportFormulas, CellsASpreadsheetWouldRunGetAnApostrophe)
{
    // The second question holds texts that already begin with an apostrophe. "'=x" and "''y" get
    // one more, since the import would otherwise take one of theirs; "'z" would not lose its own
    // and gets none. The "-" in "a-b" is not in front, so that cell stays as it is.
    const std::vector<GridQuestion> grid{
        {1, q("=cmd|' /C calc'!A0", {"=HYPERLINK(\"http://x\")", "+1+1", "-2+3", "@SUM(A1)"}, 0)},
        {2, q("'=x", {"''y", "'z", "a-b"}, 1)},
    };
    const ExportResult r = exportQuestions(grid, QString(), ExchangeFormat::Csv);
    const QStringList lines = QString::fromUtf8(r.bytes).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1].toStdString(), std::string("'=cmd|' /C calc'!A0;\"'=HYPERLINK(\"\"http://x\"\")\";'+1+1;'-2+3;'@SUM(A1);A"));
    // Three answers leave the fourth answer column empty, hence ";;" before the letter; the import
    // below must not turn it into an answer.
    EXPECT_EQ(lines[2].toStdString(), std::string("''=x;'''y;'z;a-b;;B"));
    const ImportResult back = importQuestions(r.bytes);
    ASSERT_EQ(back.questions.size(), 2u);
    EXPECT_EQ(back.questions[0].text, u("=cmd|' /C calc'!A0"));
    EXPECT_EQ(back.questions[0].answers, QStringList({u("=HYPERLINK(\"http://x\")"), u("+1+1"), u("-2+3"), u("@SUM(A1)")}));
    EXPECT_EQ(back.questions[1].text, u("'=x"));
    EXPECT_EQ(back.questions[1].answers, QStringList({u("''y"), u("'z"), u("a-b")}));
}

TEST(ImportRealFiles, TextsLongerThanAnyQuestionAreSkippedWithAReason)
{
    // Ten characters over the limit, so each long text is refused for its length alone. The row of
    // 2000 semicolons holds no long field and tests the limit on their number instead.
    const QByteArray huge(MaxImportText + 10, 'x');
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"Aiken line", "Frage?\nA) " + huge + "\nB) b\nANSWER: B\n", "Zeile mit mehr als einer Million Zeichen übersprungen"},
        {"CSV field", "Frage;" + huge + ";b;B\n", "Zeile mit einem Feld über eine Million Zeichen oder über 1000 Feldern übersprungen"},
        {"CSV fields", "Frage;a;b" + QByteArray(2000, ';') + "\n", "Zeile mit einem Feld über eine Million Zeichen oder über 1000 Feldern übersprungen"},
        {"Moodle XML text",
         moodle("<question type=\"multichoice\"><questiontext><text>" + huge + "</text></questiontext>"
                "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text></answer></question>"),
         "Frage mit einem Text über eine Million Zeichen übersprungen"},
    };
    for (const auto &c : cases) {
        const ImportResult r = importQuestions(c.bytes);
        EXPECT_TRUE(r.questions.empty()) << c.what;
        QStringList reasons;
        for (const SkippedItem &s : r.skipped)
            reasons << s.reason;
        // Looks for the reason among all of them, because the rest of a broken file may bring
        // messages of its own.
        EXPECT_TRUE(reasons.contains(u(c.reason))) << c.what << ": " << reasons.join(u" | ").toStdString();
    }
}

TEST(ImportRealFiles, FilesAreReadInPiecesThatJoinWhereverTheyEnd)
{
    // Line ends, CR LF pairs and doubled quotes fall on every position
    // around the end of a piece of 64 K characters.
    for (int shift = -3; shift <= 3; ++shift) {
        // With shift 0 the CR after the first CSV record is character 65535, counted from 0, and
        // the last of its piece, while its LF opens the next. In the Aiken text below, shift -2
        // puts the CR after "B) b" there. Taken for two line ends, such a pair would add an empty
        // line and move the count.
        const QByteArray pad(65536 - 12 + shift, 'p');
        const QByteArray csv = "\"" + pad + "\"\"x\";a;b;A\r\nF2;c;d;B\r\n";
        const ImportResult r = importQuestions(csv);
        ASSERT_EQ(r.questions.size(), 2u) << shift;
        EXPECT_EQ(r.questions[0].text, QString::fromLatin1(pad + "\"x")) << shift;
        EXPECT_EQ(r.questions[1].text, u("F2")) << shift;

        // "ANSWER: C" names no answer, so the question is skipped and the reason carries the line
        // number that the check below needs.
        const QByteArray aiken = pad + "?\r\nA) a\r\nB) b\r\nANSWER: C\r\n";
        const ImportResult a = importQuestions(aiken);
        ASSERT_EQ(a.skipped.size(), 1u) << shift;
        EXPECT_TRUE(a.skipped[0].reason.contains(u("(Zeile 4)"))) << shift; // CR LF counted once
    }
}

TEST(ImportRealFiles, AMillionBrokenLinesMakeNoListOfAMillion)
{
    QByteArray csv;
    QByteArray gift;
    for (int i = 0; i < 3000; ++i) {
        // Two fields are too few for a question, so each line is one skipped item. The GIFT
        // question below still imports and only loses its onclick, one removed item each.
        csv += "x;A\n";
        gift += "<b onclick=x>F</b> {=a ~b}\n\n";
    }
    const ImportResult r = importQuestions(csv);
    EXPECT_EQ(r.skipped.size(), MaxNotedItems);
    // The kept items and the counter add up to all 3000, so none goes missing from the total. The
    // loop must run more often than MaxNotedItems for this to hold.
    EXPECT_EQ(r.moreSkipped, 3000 - int(MaxNotedItems));
    const ImportResult g = importQuestions(gift);
    // The limit is on the notes alone; every question is still imported.
    EXPECT_EQ(g.questions.size(), 3000u);
    EXPECT_EQ(g.removed.size(), MaxNotedItems);
    EXPECT_EQ(g.moreRemoved, 3000 - int(MaxNotedItems));
}
