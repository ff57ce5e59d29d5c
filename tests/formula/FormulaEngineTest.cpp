// LaTeX to MathML with KaTeX in the JavaScript engine: what comes out, what
// is refused, and that hostile formulas end in bounded time.
#include "formula/FormulaCache.h"
#include "formula/FormulaEngine.h"

#include <QSet>
#include <QXmlStreamReader>
#include <atomic>
#include <vector>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

// One engine for the tests that need no limits of their own: starting
// KaTeX is the slow part.
FormulaEngine &engine()
{
    // Built at the first call and kept until the program ends. Tests that use it share its state,
    // so a test that needs other limits builds an engine of its own.
    static FormulaEngine shared;
    return shared;
}

// The markup read as XML: well-formed, only MathML elements, no attribute
// that could link, style or run anything. Empty when all is well.
std::string xmlProblems(const QString &mathml)
{
    // This is a list of what is allowed, so an attribute that is not named here counts as a
    // problem. If KaTeX starts to write a new harmless attribute, it has to be added here, or the
    // tests that use this check fail.
    static const QSet<QString> allowedAttributes{
        QStringLiteral("xmlns"), QStringLiteral("display"), QStringLiteral("encoding"),
        QStringLiteral("mathvariant"), QStringLiteral("mathcolor"), QStringLiteral("mathbackground"),
        QStringLiteral("mathsize"), QStringLiteral("stretchy"), QStringLiteral("fence"),
        QStringLiteral("separator"), QStringLiteral("lspace"), QStringLiteral("rspace"),
        QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("depth"),
        QStringLiteral("scriptlevel"), QStringLiteral("displaystyle"), QStringLiteral("linethickness"),
        QStringLiteral("accent"), QStringLiteral("accentunder"), QStringLiteral("minsize"),
        QStringLiteral("maxsize"), QStringLiteral("symmetric"), QStringLiteral("largeop"),
        QStringLiteral("movablelimits"), QStringLiteral("columnalign"), QStringLiteral("rowspacing"),
        QStringLiteral("columnspacing"), QStringLiteral("rowalign"), QStringLiteral("columnlines"),
        QStringLiteral("rowlines"), QStringLiteral("frame"), QStringLiteral("voffset"),
        QStringLiteral("notation"), QStringLiteral("form"), QStringLiteral("framespacing")};
    QXmlStreamReader xml(mathml);
    std::string problems;
    int roots = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.namespaceUri() != u"http://www.w3.org/1998/Math/MathML")
            problems += "element outside MathML: " + xml.name().toString().toStdString() + "; ";
        // Counted at any depth, so a math element nested in another makes two and is reported
        // below, just like markup without any.
        if (xml.name() == u"math")
            ++roots;
        for (const QXmlStreamAttribute &a : xml.attributes()) {
            if (!allowedAttributes.contains(a.name().toString()))
                problems += "attribute " + a.name().toString().toStdString() + "; ";
            // An allowed attribute could still carry an address such as "javascript:..." or
            // "http:...", and these have a colon in common.
            if (a.value().contains(u':') && a.name() != u"xmlns")
                problems += "value with a colon: " + a.value().toString().toStdString() + "; ";
        }
    }
    // A syntax error also ends the loop above, so it has to be asked for afterwards. Problems
    // found before the error stay in the text.
    if (xml.hasError())
        problems += "not well-formed: " + xml.errorString().toStdString() + "; ";
    if (roots != 1)
        problems += "not one math element; ";
    return problems;
}

} // namespace

TEST(FormulaToMathML, TableOfFormulas)
{
    // The strings in holds are looked for one by one from the start of the markup, so they may
    // stand in any order and need not cover all of it.
    const struct {
        const char *tex;
        bool display;
        std::vector<const char *> holds;
    } cases[] = {
        {"x^2", false,
         {R"~(<math xmlns="http://www.w3.org/1998/Math/MathML"><semantics>)~", "<msup><mi>x</mi><mn>2</mn></msup>",
          R"~(<annotation encoding="application/x-tex">x^2</annotation></semantics></math>)~"}},
        {"\\frac{1}{2}", true,
         {R"~(<math xmlns="http://www.w3.org/1998/Math/MathML" display="block">)~",
          "<mfrac><mn>1</mn><mn>2</mn></mfrac>"}},
        {"\\sqrt{2}", false, {"<msqrt><mn>2</mn></msqrt>"}},
        {"\\sqrt[3]{x}", false, {"<mroot><mi>x</mi><mn>3</mn></mroot>"}},
        {"a_i", false, {"<msub><mi>a</mi><mi>i</mi></msub>"}},
        {"a_i^2", false, {"<msubsup><mi>a</mi><mi>i</mi><mn>2</mn></msubsup>"}},
        {"\\text{Größe} g", false, {"<mtext>Größe</mtext>", "<mi>g</mi>"}},
        // "<" and "&" escaped in the MathML and in the annotation.
        {"a < b \\& c", false,
         {"<mo>&lt;</mo>", "&amp;</m", R"~(<annotation encoding="application/x-tex">a &lt; b \&amp; c</annotation>)~"}},
        {"\\begin{pmatrix} 1 & 0 \\\\ 0 & 1 \\end{pmatrix}", true, {"<mtable", "<mtr><mtd>"}},
    };
    for (const auto &c : cases) {
        const FormulaResult r = engine().toMathML(QString::fromUtf8(c.tex), c.display);
        // Ends the whole table at the first refused formula, since the checks below need its
        // markup.
        ASSERT_TRUE(r.ok()) << c.tex << ": " << r.problem.toStdString();
        const std::string mathml = r.mathml.toStdString();
        for (const char *part : c.holds)
            EXPECT_NE(mathml.find(part), std::string::npos) << c.tex << " lacks " << part << " in " << mathml;
        EXPECT_EQ(xmlProblems(r.mathml), "") << c.tex << ": " << mathml;
        // An inline formula must not have the attribute at all, not even with another value. The
        // search includes the "=", so "displaystyle=" does not match.
        if (!c.display) {
            EXPECT_EQ(mathml.find("display="), std::string::npos) << mathml;
        }
    }
}

TEST(FormulaToMathML, FormulasThatCannotBeReadSayWhyInGerman)
{
    const struct {
        const char *tex;
        const char *problem;
    } cases[] = {
        {"\\frac{1}{", "es fehlt „}“ vor dem Ende der Formel"},
        {"\\frac{1}{2}}", "„}“ ist zu viel"},
        {"\\newcommand{\\c}{x}", "den Befehl „\\c“ gibt es schon (\\renewcommand ersetzt ihn)"},
        {"\\foo{x}", "den Befehl „\\foo“ gibt es nicht"},
        {"x^2^3", "zwei Hochstellungen „^“ hintereinander"},
        {"x_1_2", "zwei Tiefstellungen „_“ hintereinander"},
        {"x^", "nach „^“ fehlt etwas"},
        {"\\left( x", "es fehlt „\\right“ vor dem Ende der Formel"},
        {"\\begin{matrix} a \\end{pmatrix}", "„\\begin{matrix}“ endet mit „\\end{pmatrix}“"},
    };
    for (const auto &c : cases) {
        const FormulaResult r = engine().toMathML(QString::fromUtf8(c.tex), false);
        EXPECT_FALSE(r.ok()) << c.tex;
        // The whole message is compared, so a change to the German wording has to be made in this
        // table too.
        EXPECT_EQ(r.problem.toStdString(), c.problem) << c.tex;
        EXPECT_TRUE(r.mathml.isEmpty());
        EXPECT_FALSE(r.timedOut);
    }
}

TEST(FormulaToMathML, TooLongFormulaIsRefusedUnread)
{
    // Tests both sides of the limit: 2000 characters are still converted, 2001 are refused. The
    // formula is a plain row of letters, so that its length is the one reason for refusing it.
    const QString longest = QStringLiteral("x").repeated(2000);
    EXPECT_TRUE(engine().toMathML(longest, false).ok());
    const FormulaResult r = engine().toMathML(longest + QStringLiteral("x"), false);
    EXPECT_EQ(r.problem.toStdString(), "sie ist länger als 2.000 Zeichen");
}

TEST(FormulaToMathML, MacroLoopsEndWithAnError)
{
    // The loops differ in what they leave behind: "\a" replaced by "\a" keeps its length, "\a\a"
    // and "\b x" grow with each replacement. All of them have to end with the same message.
    const char *const expansions = "zu viele Ersetzungen (ruft sich ein Befehl selbst auf?)";
    const struct {
        const char *tex;
        const char *problem;
    } cases[] = {
        {"\\def\\a{\\a}\\a", expansions},
        {"\\def\\a{\\a\\a}\\a", expansions},
        {"\\gdef\\b{\\b x}\\b", expansions},
        {"\\newcommand{\\q}{\\q}\\q", expansions},
    };
    for (const auto &c : cases) {
        const FormulaResult r = engine().toMathML(QString::fromUtf8(c.tex), true);
        EXPECT_FALSE(r.ok()) << c.tex;
        EXPECT_FALSE(r.timedOut) << c.tex << ": KaTeX's own limits should stop it first";
        EXPECT_EQ(r.problem.toStdString(), c.problem) << c.tex;
    }
    // The engine goes on working.
    EXPECT_TRUE(engine().toMathML(u"y", false).ok());
}

TEST(FormulaToMathML, MacrosThatDoubleTheirArgumentEndWithAnError)
{
    // Few expansions, but each doubles (or quadruples) the argument: KaTeX
    // runs out of stack after some seconds, or the watchdog stops it first.
    FormulaLimits limits;
    // The limit shows up in the expected message as "2 Sekunden", so the two have to be changed
    // together.
    limits.timeLimit = std::chrono::milliseconds(2000);
    FormulaEngine bounded(limits);
    for (const char *tex : {"\\def\\a#1{\\a{#1#1}}\\a{x}", "\\def\\a#1{\\a{#1#1#1#1}}\\a{x}"}) {
        const FormulaResult r = bounded.toMathML(QString::fromUtf8(tex), false);
        EXPECT_FALSE(r.ok()) << tex;
        const std::string problem = r.problem.toStdString();
        // Which of the two comes first depends on the speed of the machine, so both messages are
        // accepted, but no other.
        EXPECT_TRUE(problem == "sie ist zu tief verschachtelt (ruft sich ein Befehl selbst auf?)" ||
                    problem == "sie braucht zu lange (mehr als 2 Sekunden)")
            << tex << ": " << problem;
    }
    // Whichever way the formulas above ended, the same engine object must still convert a simple
    // one.
    EXPECT_TRUE(bounded.toMathML(u"y", false).ok());
}

TEST(FormulaToMathML, WatchdogStopsALoopTheExpansionLimitLetsThrough)
{
    // Without KaTeX's limit only the watchdog ends this loop.
    FormulaLimits limits;
    // Lifts the limit on expansions as far as an int allows. The macro is replaced by itself, so
    // the input does not grow and the loop would not run out of room soon either.
    limits.maxExpand = std::numeric_limits<int>::max();
    // Kept short because the test waits this long in full. The message gives it in seconds with a
    // German decimal comma: 300 ms become "0,3".
    limits.timeLimit = std::chrono::milliseconds(300);
    FormulaEngine unlimited(limits);
    const FormulaResult r = unlimited.toMathML(u"\\def\\a{\\a}\\a", false);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.problem.toStdString(), "sie braucht zu lange (mehr als 0,3 Sekunden)");
    // A fresh engine takes the next formula.
    const FormulaResult next = unlimited.toMathML(u"\\frac{a}{b}", false);
    EXPECT_TRUE(next.ok()) << next.problem.toStdString();
    EXPECT_NE(next.mathml.indexOf(QStringLiteral("<mfrac>")), -1);
}

TEST(FormulaToMathML, HostileFormulasYieldOnlyMathML)
{
    // A formula here may be refused or converted, as both are fine. If it is converted, the markup
    // must pass the checks below.
    const char *const hostile[] = {
        "</math><script>alert(1)</script>",
        "\\text{</math><script>alert(1)</script>}",
        "\\text{<img src=x onerror=alert(1)>}",
        "\\href{javascript:alert(1)}{x}",
        "\\url{javascript:alert(1)}",
        "\\htmlClass{evil}{x}",
        "\\htmlId{evil}{x}",
        "\\htmlStyle{background:url(javascript:alert(1))}{x}",
        "\\htmlData{onclick=alert(1)}{x}",
        "\\includegraphics[height=1em]{http://example.org/a.png}",
        "\\color{red}{x}\\colorbox{#ff0000}{y}",
        "\\rule{100000em}{100000em}",
        "\\mathrm{\\\"{o}}\\ \\text{\"><svg onload=alert(1)>}",
    };
    for (const char *tex : hostile) {
        const FormulaResult r = engine().toMathML(QString::fromUtf8(tex), false);
        if (!r.ok())
            continue; // refused: nothing reaches the page
        EXPECT_EQ(xmlProblems(r.mathml), "") << tex << ": " << r.mathml.toStdString();
        // The source of the formula comes back in the annotation, where "<" is written as "&lt;".
        // A literal "<script" would therefore be a real tag and not quoted text.
        EXPECT_FALSE(r.mathml.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << tex;
        EXPECT_FALSE(r.mathml.contains(QStringLiteral("<img"), Qt::CaseInsensitive)) << tex;
        EXPECT_FALSE(r.mathml.contains(QStringLiteral("<svg"), Qt::CaseInsensitive)) << tex;
        EXPECT_FALSE(r.mathml.contains(QStringLiteral("href="), Qt::CaseInsensitive)) << tex;
    }
}

TEST(FormulaToMathML, DeeplyNestedFormulaEndsWithoutCrashing)
{
    for (const char *open : {"{", "\\sqrt{", "\\frac{1}{", "\\left("}) {
        QString tex;
        // Wrapped in a QByteArray to compare the characters; two plain char pointers would be
        // compared by address.
        const char *close = QByteArray(open) == "\\left(" ? "\\right)" : "}";
        // Stops at the first length of 1500 or more: "{" fits 1500 times, "\sqrt{" 250 times, and
        // "\frac{1}{" 167 times, which makes 1503 characters.
        while (tex.size() < 1500)
            tex += QString::fromUtf8(open);
        const qsizetype depth = tex.size() / qsizetype(strlen(open));
        tex = tex.left(depth * qsizetype(strlen(open)));
        // Closes as many levels as fit into 2000 characters, since a longer formula would be
        // refused before its nesting is read. "\sqrt{" gets all its 250 braces, but "\left(" gets
        // 71 of 250: 1500 + 71 * 7 = 1997, and one more would make 2004. Such a formula stays
        // unclosed.
        for (qsizetype i = 0; i < depth && tex.size() + qsizetype(strlen(close)) <= 2000; ++i)
            tex += QString::fromUtf8(close);
        const FormulaResult r = engine().toMathML(tex, false);
        // Deep nesting may be converted or refused, but a refusal has to give its reason.
        if (r.ok()) {
            EXPECT_EQ(xmlProblems(r.mathml), "") << open;
        } else {
            EXPECT_FALSE(r.problem.isEmpty()) << open;
        }
    }
    EXPECT_TRUE(engine().toMathML(u"z", false).ok());
}

TEST(FormulaCache, StartsTheEngineWithTheFirstFormulaAndConvertsEachOnce)
{
    FormulaCache cache;
    EXPECT_FALSE(cache.started());
    const FormulaResult &first = cache.render(u"x^2", false);
    EXPECT_TRUE(cache.started());
    EXPECT_TRUE(first.ok());
    // The same address shows that the stored result was handed out again. The display flag is part
    // of what is looked up, so the block form below gets an entry of its own.
    EXPECT_EQ(&cache.render(u"x^2", false), &first);
    const FormulaResult &display = cache.render(u"x^2", true);
    EXPECT_NE(&display, &first);
    EXPECT_NE(display.mathml.indexOf(QStringLiteral("display=\"block\"")), -1);
}

TEST(FormulaCache, KeepsWhatTheLastRunConvertedForTheNext)
{
    FormulaCache cache;
    const auto run = [&cache](const std::vector<const char16_t *> &formulas) {
        for (const char16_t *tex : formulas)
            cache.render(QStringView(tex), false);
        // Read before endRun, which stops the engine and would make the answer false for every
        // run.
        const bool started = cache.started();
        cache.endRun();
        EXPECT_FALSE(cache.started()) << "the engine outlived its run";
        return started;
    };
    struct Step {
        std::vector<const char16_t *> formulas;
        bool converts; // whether the run had to start the engine
    };
    // The steps share one cache and build on each other, so their order matters. "b^2" is
    // converted in run 0 and left out of runs 1 to 3, so run 4 needs the engine again. Runs 5 and
    // 6 show that a failed result is not carried over.
    const Step steps[] = {
        {{u"a^2", u"b^2"}, true},
        {{u"a^2"}, false},            // from the run before
        {{u"a^2", u"c^2"}, true},     // one new formula
        {{u"c^2", u"a^2"}, false},
        {{u"b^2"}, true},             // not used by the runs since: let go
        {{u"\\frac{1}{"}, true},   // cannot be read
        {{u"\\frac{1}{"}, true},   // and is tried again
    };
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(run(steps[i].formulas), steps[i].converts) << "run " << i;
}

namespace {

// Formulas enough for several engines, some twice and some as blocks.
std::vector<FormulaCache::Formula> manyFormulas(int count)
{
    std::vector<FormulaCache::Formula> formulas;
    for (int i = 0; i < count; ++i) {
        // Both "%1" are filled by the first arg, so i = 3 gives "\frac{3}{4}" with "x_{3}" under
        // the root. The number makes the formulas differ from each other.
        formulas.push_back({QStringLiteral("\\frac{%1}{%2} + \\sqrt{x_{%1}^2} \\le \\text{Größe}").arg(i).arg(i + 1),
                            i % 7 == 0});
        // Repeats the formula for i = 0, 5, 10 and so on, with the same display flag. A count of
        // 10 thus returns 12 formulas.
        if (i % 5 == 0)
            formulas.push_back(formulas.back());
    }
    return formulas;
}

} // namespace

TEST(FormulaCache, ConvertsOnSeveralEnginesWhatOneEngineWouldInTurn)
{
    const std::vector<FormulaCache::Formula> formulas = manyFormulas(int(3 * FormulaCache::FormulasPerEngine));
    FormulaCache cache;
    cache.setMaxEngines(3);
    qsizetype lastDone = -1, lastTotal = -1;
    bool counting = true;
    FormulaCache::Progress progress;
    progress.onProgress = [&](qsizetype done, qsizetype total) {
        // Once false, counting stays false, so one bad report is enough to fail. The same number
        // may be reported twice, but it must not fall or pass the total.
        counting = counting && done >= lastDone && done <= total;
        lastDone = done;
        lastTotal = total;
    };
    cache.convertAll(formulas, progress);
    EXPECT_TRUE(counting);
    EXPECT_EQ(lastTotal, qsizetype(formulas.size())) << "each formula given counts";
    EXPECT_EQ(lastDone, lastTotal);
    // The yardstick: a single engine converts the formulas in turn, and the markup from the cache
    // must be equal to its markup, character for character.
    FormulaEngine one;
    for (const FormulaCache::Formula &formula : formulas) {
        const FormulaResult &result = cache.render(formula.tex, formula.display);
        const FormulaResult alone = one.toMathML(formula.tex, formula.display);
        ASSERT_TRUE(alone.ok()) << alone.problem.toStdString();
        ASSERT_EQ(result.mathml, alone.mathml) << formula.tex.toStdString();
    }
    // render starts an engine in the cache when a result is not there yet, so this shows that
    // convertAll had stored them all.
    EXPECT_FALSE(cache.started()) << "a formula was left for the engine of the run's thread";
}

TEST(FormulaCache, ConvertingAllStopsAtAnUnreadableFormulaOrWhenAsked)
{
    const qsizetype count = 3 * FormulaCache::FormulasPerEngine;
    for (const int engines : {1, 3}) {
        SCOPED_TRACE(engines);
        std::atomic<qsizetype> done = 0, total = 0; // the stop is asked on the engines' threads
        FormulaCache::Progress progress;
        progress.onProgress = [&](qsizetype d, qsizetype t) {
            done = d;
            total = t;
        };
        std::vector<FormulaCache::Formula> formulas = manyFormulas(int(count));
        // Put second, so that the conversion meets it early and nearly all formulas come after it.
        formulas.insert(formulas.begin() + 1, {QStringLiteral("\\frac{1}{"), false});
        FormulaCache broken;
        broken.setMaxEngines(engines);
        broken.convertAll(formulas, progress);
        EXPECT_EQ(total, qsizetype(formulas.size()));
        // Engines may finish some formulas before they notice the stop, so no exact number is
        // expected. Half of count is 1.5 times FormulasPerEngine.
        EXPECT_LT(done, count / 2) << "the formulas after the unreadable one were converted";
        EXPECT_EQ(broken.render(u"\\frac{1}{", false).problem.toStdString(), "es fehlt „}“ vor dem Ende der Formel");
        // The last formula lies far behind the unreadable one. Stopping early must not keep render
        // from converting it later.
        EXPECT_TRUE(broken.render(formulas.back().tex, formulas.back().display).ok()) << "converted when asked for";

        // The callback and the stop below share these counters. With a done left over from the
        // first half, the stop could be true before the first formula.
        done = 0;
        total = 0;
        FormulaCache stopped;
        stopped.setMaxEngines(engines);
        // Set only now, so the first half ran without a stop. It reads the number that onProgress
        // stores, so both have to stay in the same progress object.
        progress.stop = [&done] { return done >= 5; };
        stopped.convertAll(manyFormulas(int(count)), progress);
        EXPECT_EQ(total, qsizetype(manyFormulas(int(count)).size()));
        EXPECT_LT(done, count / 2) << "the conversion went on after the stop";
    }
}
