// Where texts hold formulas: delimiters, escapes, unclosed ones, tags.
#include "formula/FormulaText.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace velbo;

namespace {

struct Found {
    std::string tex;
    bool display;
    bool operator==(const Found &) const = default;
};

void PrintTo(const Found &f, std::ostream *os)
{
    *os << (f.display ? "\\[" : "\\(") << f.tex << (f.display ? "\\]" : "\\)");
}

std::vector<Found> formulasIn(const QString &text)
{
    std::vector<Found> found;
    FormulaSpan span;
    for (qsizetype from = 0; nextFormula(text, from, span); from = span.end) {
        EXPECT_EQ(text.mid(span.begin, 2), span.display ? QStringLiteral("\\[") : QStringLiteral("\\("));
        EXPECT_EQ(text.mid(span.end - 2, 2), span.display ? QStringLiteral("\\]") : QStringLiteral("\\)"));
        found.push_back({span.tex.toString().toStdString(), span.display});
    }
    return found;
}

} // namespace

TEST(FormulaText, FindsInlineAndDisplayFormulasAndLeavesTheRest)
{
    const struct {
        const char *text;
        std::vector<Found> formulas;
    } cases[] = {
        {R"~(Was ist \(x^2\) für \(x=3\)?)~", {{"x^2", false}, {"x=3", false}}},
        {R"~(\[\frac{1}{2}\] und \(b\))~", {{"\\frac{1}{2}", true}, {"b", false}}},
        {R"~(Ohne Formel)~", {}},
        {R"~(Nur ein Backslash \ und Klammern (a) [b])~", {}},
        // A backslash escapes the next one: "\\(" is text.
        {R"~(Kein \\(x\) hier)~", {}},
        {R"~(Doch \\\(x\) hier)~", {{"x", false}}},
        // Without its closing delimiter the opening one is text.
        {R"~(Offen \(x und \[y)~", {}},
        {R"~(Offen \(x, dann \(y\))~", {{"x, dann \\(y", false}}},
        // "\\" inside is LaTeX's line break: "\\)" does not close.
        {R"~(\[a \\) b\])~", {{"a \\\\) b", true}}},
        {R"~(\(a\] b\))~", {{"a\\] b", false}}},
        {R"~(\(a \\) b\) c)~", {{"a \\\\) b", false}}},
        {R"~(\(\))~", {{"", false}}},
        // Inside a tag there is no formula; a "<" before a digit is text.
        {R"~(<img alt="\(x\)" src="a.png"> \(y\))~", {{"y", false}}},
        {R"~(<b title='\[z\]'>\[w\]</b>)~", {{"w", true}}},
        {R"~(3 < 5 \(z\))~", {{"z", false}}},
        {R"~(<b \(x\))~", {}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(formulasIn(text), c.formulas) << c.text;
        if (!c.formulas.empty()) {
            EXPECT_TRUE(mayHoldFormula(text)) << c.text;
        }
    }
    EXPECT_FALSE(mayHoldFormula(u"Nur ein Backslash \\ und Klammern (a) [b] \\"));
}
