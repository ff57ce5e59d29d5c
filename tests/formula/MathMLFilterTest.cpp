// The allow-list for the MathML of formulas, on markup made up to break it.
#include "formula/MathMLFilter.h"

#include <gtest/gtest.h>

using namespace velbo;

TEST(FormulaMathMLFilter, KeepsMathMLAndRemovesEverythingElse)
{
    const struct {
        const char *markup;
        const char *filtered;
    } cases[] = {
        // KaTeX's wrapper goes, the math element stays whole.
        {R"~(<span class="katex"><math xmlns="http://www.w3.org/1998/Math/MathML" display="block"><semantics><mrow><mi>x</mi></mrow><annotation encoding="application/x-tex">x</annotation></semantics></math></span>)~",
         R"~(<math xmlns="http://www.w3.org/1998/Math/MathML" display="block"><semantics><mrow><mi>x</mi></mrow><annotation encoding="application/x-tex">x</annotation></semantics></math>)~"},
        // Event handlers, links, classes and styles go; plain layout stays.
        {R"~(<math><mi onclick="alert(1)" href="javascript:alert(1)" class="c" style="color:red" mathvariant="normal">x</mi></math>)~",
         R"~(<math><mi mathvariant="normal">x</mi></math>)~"},
        // A value that could hold a URL or a style goes.
        {R"~(<math><mstyle mathcolor="url(javascript:x)" mathbackground="#cc0000"><mi>y</mi></mstyle></math>)~",
         R"~(<math><mstyle mathbackground="#cc0000"><mi>y</mi></mstyle></math>)~"},
        // Scripts go with their content, other tags leave their text.
        {R"~(<math><mi>a</mi><script>alert(1)</script><img src=x onerror=alert(1)><b>b</b></math>)~",
         R"~(<math><mi>a</mi>b</math>)~"},
        // Only the first math element, and nothing after it.
        {R"~(<math><mn>1</mn></math><script>alert(1)</script><math><mn>2</mn></math>)~", R"~(<math><mn>1</mn></math>)~"},
        // Open elements are closed, stray end tags dropped, a nested math goes.
        {R"~(<math><mrow><mi>a</mtext></mi><math><mi>b</mi></math>)~", R"~(<math><mrow><mi>a</mi><mi>b</mi></mrow></math>)~"},
        // Only the MathML namespace, only the TeX annotation.
        {R"~(<math xmlns="http://www.w3.org/1999/xhtml"><annotation encoding="text/html">&lt;b&gt;</annotation></math>)~",
         R"~(<math><annotation>&lt;b&gt;</annotation></math>)~"},
        // Text stays text: "<" and a lone "&" escaped, references kept.
        {R"~(<math><mo>&lt;</mo><mi>&amp;</mi><mtext>a & b < c</mtext><mo>&#x27;</mo></math>)~",
         R"~(<math><mo>&lt;</mo><mi>&amp;</mi><mtext>a &amp; b &lt; c</mtext><mo>&#x27;</mo></math>)~"},
        // Attribute values come back escaped.
        {R"~(<math><mspace width="1em" /><mi>z</mi></math>)~", R"~(<math><mspace width="1em"></mspace><mi>z</mi></math>)~"},
        // An empty math element is the first one too (found by fuzzing).
        {R"~(<math display="block"/><math><mi>x</mi></math>)~", R"~(<math display="block"></math>)~"},
        {R"~(<p>no math</p>)~", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(filterMathML(QString::fromUtf8(c.markup)).toStdString(), c.filtered) << c.markup;
}

TEST(FormulaMathMLFilter, DeepNestingNeedsNoRecursion)
{
    QString markup = QStringLiteral("<math>");
    constexpr int Depth = 200000;
    for (int i = 0; i < Depth; ++i)
        markup += QStringLiteral("<mrow>");
    markup += QStringLiteral("<mi>x</mi>");
    const QString filtered = filterMathML(markup);
    EXPECT_EQ(filtered.count(QStringLiteral("<mrow>")), Depth);
    EXPECT_EQ(filtered.count(QStringLiteral("</mrow>")), Depth);
    EXPECT_TRUE(filtered.endsWith(QStringLiteral("</mrow></math>")));
}
