// Imported HTML passes an allow-list; nothing that runs on the quiz page gets
// through, and the import names what was removed. Plain text stays literal.
#include "exchange/HtmlFragment.h"
#include "exchange/QuestionExchange.h"
#include "support/ExchangeQuestions.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::u;

// Feeds literal inputs to safeHtmlFragment, plainTextFragment and fragmentText and compares the
// fragments they give, then sends one Moodle XML and one GIFT text through importQuestions to see
// the names of removed parts arrive in ImportResult. The second argument of safeHtmlFragment
// collects those names; calls that check only the fragment leave it off. Several tables also feed
// the expected fragment back in and want it unchanged, so a text that is cleaned twice must not be
// escaped twice. The tests share no state.
TEST(HtmlFragment, AllowListKeepsFormattingAndDropsWhatRuns)
{
    // An element is named in angle brackets, an attribute by its bare name, a script URL by its
    // scheme. Not every loss is named: the style attribute, the @@PLUGINFILE@@ image, the comment
    // and the PHP part vanish without an entry. Content does not always go with its tag: a and
    // span leave their text behind, while script, style, iframe, object and svg lose theirs too.
    const struct {
        const char *html;
        const char *fragment;
        const char *removed; // as the import names it
    } cases[] = {
        {"<b>fett</b> <i>k</i> H<sub>2</sub>O x<sup>2</sup>", "<b>fett</b> <i>k</i> H<sub>2</sub>O x<sup>2</sup>", ""},
        {"<ul><li>a</li><li>b</li></ul>", "<ul><li>a</li><li>b</li></ul>", ""},
        {"<table><tr><td colspan=\"2\" style=\"x\">a</td></tr></table>", "<table><tr><td colspan=\"2\">a</td></tr></table>", ""},
        {"<img src=\"https://x.de/a.png\" alt='A \"B\"' onerror=\"alert(1)\">",
         "<img src=\"https://x.de/a.png\" alt=\"A &quot;B&quot;\">", "onerror"},
        {"<img src=\"data:image/png;base64,AAAA\">", "<img src=\"data:image/png;base64,AAAA\">", ""},
        {"<img src=\"@@PLUGINFILE@@/a.png\">Bild", "Bild", ""},
        {"a<script>alert(document.cookie)</script>b", "ab", "<script>"},
        {"a<SCRIPT type=x>if (a</b>) x</script >b", "ab", "<script>"},
        {"a<style>*{}</style><iframe src=x>t</iframe><object><b>o</b></object>b", "ab", "<style>, <iframe>, <object>"},
        {"<a href=\"javascript:alert(1)\">Link</a>", "Link", "javascript:"},
        {"<a href=\" java\tscript:x\">L</a>", "L", "javascript:"},
        {"<span onclick=\"x()\" onmouseover=y>t</span>", "t", "onclick, onmouseover"},
        {"<svg><script>x</script><text>t</text></svg>ok", "ok", "<svg>, <script>"},
        {"<b onclick=x>f</b>", "<b>f</b>", "onclick"},
        {"&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;script&gt;alert(1)&lt;/script&gt;", ""},
        {"<p>A</p>  <p>B</p><div>C</div>", "A<br>B<br>C", ""},
        {"<b>offen <i>innen</b> weiter", "<b>offen <i>innen</i></b> weiter", ""},
        {"</i>zu</b>", "zu", ""},
        {"a<!-- <script>x</script> -->b<?php echo 1 ?>c", "abc", ""},
        {"Ende <b", "Ende", ""},
        {"3 < 5 und <3 und a<-b", "3 &lt; 5 und &lt;3 und a&lt;-b", ""},
        {"  viele \n\t Leer  zeichen ", "viele Leer zeichen", ""},
    };
    // In the svg row the whole element goes, yet the script inside it is still named. In the later
    // rows a "<" before a blank, a digit or "-" stays as escaped text, while the unfinished "<b"
    // at the end of the input is dropped.
    for (const auto &c : cases) {
        // Declared inside the loop, so no name from an earlier row can reach the comparison of
        // this one.
        QStringList removed;
        const QString fragment = safeHtmlFragment(u(c.html), &removed);
        EXPECT_EQ(fragment, u(c.fragment)) << c.html;
        // Comparing the joined list also checks order and repeats: "onclick, onmouseover" fails if
        // the two are swapped or one is listed twice.
        EXPECT_EQ(removed.join(QStringLiteral(", ")), u(c.removed)) << c.html;
        EXPECT_EQ(safeHtmlFragment(fragment), fragment) << c.html; // reading it again changes nothing
    }
}

TEST(HtmlFragment, AttributeValuesStayInsideTheirQuotes)
{
    // Every attribute the allow-list keeps, with values that try to end
    // their quotes and add one of their own: a number where a number
    // belongs, else the value goes; where text belongs it stays text.
    const std::pair<const char *, const char *> cases[] = {
        {"<table><tr><td colspan='2\" onmouseover=\"alert(1)'>a</td></tr></table>",
         "<table><tr><td>a</td></tr></table>"},
        {"<table><tr><td rowspan='2\" onmouseover=\"alert(1)'>a</td></tr></table>",
         "<table><tr><td>a</td></tr></table>"},
        {"<table><tr><th colspan='2\"onclick=\"x' rowspan=\"1' x='\">a</th></tr></table>",
         "<table><tr><th>a</th></tr></table>"},
        {"<table><tr><td colspan=2\"onmouseover=\"x\" rowspan=3>a</td></tr></table>",
         "<table><tr><td rowspan=\"3\">a</td></tr></table>"},
        {"<table><tr><td colspan=\"2&quot; onmouseover=&quot;x\">a</td></tr></table>",
         "<table><tr><td>a</td></tr></table>"},
        {"<table><tr><td colspan=\"2&#34;onmouseover=x\" rowspan='4'>a</td></tr></table>",
         "<table><tr><td rowspan=\"4\">a</td></tr></table>"},
        {"<ol start='3\" onclick=\"alert(1)'><li>a</li></ol>", "<ol><li>a</li></ol>"},
        {"<ol type='a\" style=\"x'><li>a</li></ol>", "<ol><li>a</li></ol>"},
        {"<ol type=\"i&quot;onclick=x\" start=\"2\"><li>a</li></ol>", "<ol start=\"2\"><li>a</li></ol>"},
        {"<ol type='I' start='7'><li>a</li></ol>", "<ol type=\"I\" start=\"7\"><li>a</li></ol>"},
        {"<img src='https://x.de/a.png\" onerror=\"alert(1)'>",
         "<img src=\"https://x.de/a.png&quot; onerror=&quot;alert(1)\">"},
        {"<img src=\"https://x.de/a.png\" alt='x\" onerror=\"alert(1)' width='10\" onload=\"x' height=\"5\">",
         "<img src=\"https://x.de/a.png\" alt=\"x&quot; onerror=&quot;alert(1)\" height=\"5\">"},
        {"<img src=\"https://x.de/a.png\" alt=\"&lt;/p&gt;&#39;&amp;\" width=\"7'\" height=5>",
         "<img src=\"https://x.de/a.png\" alt=\"&lt;/p&gt;'&amp;\" height=\"5\">"},
    };
    // In the first row the single quotes enclose 2" onmouseover="alert(1), which is no number, so
    // the whole colspan goes. In the row with the unquoted colspan=2"onmouseover="x" the value
    // runs to the blank, so only it is lost and rowspan=3 survives. An alt text may hold anything,
    // so its inner quotes come out as &quot; instead.
    for (const auto &[html, fragment] : cases) {
        QStringList removed;
        EXPECT_EQ(safeHtmlFragment(u(html), &removed), u(fragment)) << html;
        // The handler names in these rows are part of a value, so reporting them as removed
        // attributes would be a false note to the user.
        EXPECT_EQ(removed, QStringList()) << html; // nothing was an attribute of its own
        // The &quot; written by the first pass must be read as a quote and written as &quot;
        // again, not grow into &amp;quot;.
        EXPECT_EQ(safeHtmlFragment(u(fragment)), u(fragment)) << html;
    }
}

// A reference without ";" ends at the first character that cannot belong to the number:
// &#106avascript is decimal 106, "j", followed by "avascript", and j&#x61vascript is "j", hex 61
// for "a", then "vascript". The scheme can be compared only after decoding and after dropping tabs
// and line breaks, because &#9 adds a tab that was not there before.
TEST(HtmlFragment, ScriptUrlsWrittenWithCharacterReferencesAreNamed)
{
    // As a browser reads them: numeric references with or without ";", and
    // tabs and line breaks inside the scheme, typed or as references.
    const std::pair<const char *, const char *> cases[] = {
        {"<a href=\"&#106;avascript:alert(1)\">L</a>", "L"},
        {"<a href=\"&#x6A;avascript:alert(1)\">L</a>", "L"},
        {"<a href=\"&#X6a;&#X61;vascript:alert(1)\">L</a>", "L"},
        {"<a href=\"&#0000106;avascript:alert(1)\">L</a>", "L"},
        {"<a href=\"&#106avascript:alert(1)\">L</a>", "L"},
        {"<a href=\"j&#x61vascript:alert(1)\">L</a>", "L"},
        {"<a href=\"javascript&#58alert(1)\">L</a>", "L"},
        {"<a href=\"java&#9;script:alert(1)\">L</a>", "L"},
        {"<a href=\"jav&#9ascript:alert(1)\">L</a>", "L"},
        {"<a href=\"java&#x0A;script:alert(1)\">L</a>", "L"},
        {"<a href=\"java&#13;scr&#10;ipt:alert(1)\">L</a>", "L"},
        {"<a href=\"java\nscr\r\nipt:alert(1)\">L</a>", "L"},
        {"<a href='\tJaVa&#x09;ScRiPt:alert(1)'>L</a>", "L"},
        {"<img src=\"&#106;avascript:alert(1)\">Bild", "Bild"},
        {"<img src=\"jav&#x0D;ascript&#x3A;alert(1)\">Bild", "Bild"},
    };
    // A link loses its tag but keeps its text "L"; an image has no text of its own, so only the
    // "Bild" after it remains.
    for (const auto &[html, fragment] : cases) {
        QStringList removed;
        EXPECT_EQ(safeHtmlFragment(u(html), &removed), u(fragment)) << html;
        // Exactly one entry, in the plain lower-case spelling, however the address was written.
        EXPECT_EQ(removed, QStringList{QStringLiteral("javascript:")}) << html;
    }
    // A reference that spells an image's own address keeps the image.
    EXPECT_EQ(safeHtmlFragment(u("<img src=\"&#104;ttps://x.de/a.png\">")), u("<img src=\"https://x.de/a.png\">"));
}

// Only what HTML would misread is escaped. "<" becomes &lt; and ">" stays; "&" stays before a
// blank, as in "5 & 7", but becomes &amp; where it could open a reference, as in "&x".
TEST(HtmlFragment, PlainTextStaysLiteralAndComesBack)
{
    const std::pair<const char *, const char *> cases[] = {
        {"<script>alert(1)</script>", "&lt;script>alert(1)&lt;/script>"},
        {"3 < 5 & 7 > 2", "3 &lt; 5 & 7 > 2"},
        {"&amp; &lt; &#60; &x", "&amp;amp; &amp;lt; &amp;#60; &amp;x"},
        {" a \t\n b ", "a b"},
    };
    for (const auto &[plain, fragment] : cases) {
        EXPECT_EQ(plainTextFragment(u(plain)), u(fragment)) << plain;
        // The way back restores the text only up to its white space: simplified() trims the ends
        // and joins runs, so " a \t\n b " returns as "a b".
        EXPECT_EQ(fragmentText(u(fragment)), plainTextFragment(u(plain)).isEmpty() ? QString() : u(plain).simplified());
        // The HTML reader leaves a bare ">" as it is, so the plain-text spelling "&lt;script>"
        // also holds when it is read as HTML.
        EXPECT_EQ(safeHtmlFragment(u(fragment)), u(fragment)) << plain;
    }
}

TEST(HtmlFragment, TheImportNamesWhatWasRemoved)
{
    // XML decoding comes first. In the html question the escaped script then is a real tag and
    // goes; in the plain_text question the same characters are the text itself and stay.
    const QByteArray xml =
        "<?xml version=\"1.0\"?><quiz>\n"
        "<question type=\"multichoice\"><questiontext format=\"html\">"
        "<text>&lt;script&gt;alert(document.cookie)&lt;/script&gt;Frage</text></questiontext>"
        "<answer fraction=\"100\"><text><![CDATA[<img src=x onerror=alert(1)>ja]]></text></answer>"
        "<answer fraction=\"0\"><text>nein</text></answer></question>\n"
        "<question type=\"multichoice\"><questiontext format=\"plain_text\">"
        "<text>&lt;script&gt;alert(1)&lt;/script&gt;</text></questiontext>"
        "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text></answer></question>"
        "</quiz>";
    const ImportResult r = importQuestions(xml);
    ASSERT_EQ(r.questions.size(), 2u);
    EXPECT_EQ(r.questions[0].text, u("Frage"));
    EXPECT_EQ(r.questions[0].answers[0], u("ja"));
    EXPECT_EQ(r.questions[1].text, u("&lt;script>alert(1)&lt;/script>")); // a plain text shows literally
    // One entry covers the whole question, with finds from its text and its answer together; the
    // plain_text question adds none. The first question starts after the line break behind the
    // quiz tag, hence "Zeile 2".
    ASSERT_EQ(r.removed.size(), 1u);
    EXPECT_EQ(removedItemText(r.removed[0]),
              u("Zeile 2: entfernt, was auf der Quizseite ausgeführt würde: <script>, onerror"));

    const ImportResult gift = importQuestions("Frage <b onmouseover=x>f</b>? {=<script>x</script>a ~b}\n");
    ASSERT_EQ(gift.questions.size(), 1u);
    EXPECT_EQ(gift.questions[0].text, u("Frage <b>f</b>?"));
    ASSERT_EQ(gift.removed.size(), 1u);
    // The names do not follow the source order here: onmouseover stands in the question text,
    // ahead of the answer with the script, yet comes second.
    EXPECT_EQ(gift.removed[0].reason, u("<script>, onmouseover"));
}
