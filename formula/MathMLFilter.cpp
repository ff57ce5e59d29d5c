/*
 * Builds new markup from the tokens of the old instead of cutting pieces out of it, so a tag
 * reaches the output only by being written here. The stack of open elements steers filterMathML:
 * while it is empty only a <math> tag counts, and once it is empty again the work is done. Names
 * and values pass the check functions first, and text and values are escaped on the way out.
 */
#include "formula/MathMLFilter.h"

#include "tools/HtmlTokenizer.h"

#include <QSet>
#include <vector>

namespace velbo {
namespace {

const QString MathMLNamespace = QStringLiteral("http://www.w3.org/1998/Math/MathML");

// The lookup is exact and case-sensitive. Elements of MathML that can carry foreign markup or
// actions, such as annotation-xml and maction, are not in the set; adding a name here lets it
// through wherever it stands inside <math>.
bool allowedElement(const QString &name)
{
    static const QSet<QString> elements{
        QStringLiteral("math"),      QStringLiteral("semantics"), QStringLiteral("annotation"),
        QStringLiteral("mrow"),      QStringLiteral("mi"),        QStringLiteral("mo"),
        QStringLiteral("mn"),        QStringLiteral("ms"),        QStringLiteral("mtext"),
        QStringLiteral("mspace"),    QStringLiteral("msup"),      QStringLiteral("msub"),
        QStringLiteral("msubsup"),   QStringLiteral("mfrac"),     QStringLiteral("msqrt"),
        QStringLiteral("mroot"),     QStringLiteral("mstyle"),    QStringLiteral("mtable"),
        QStringLiteral("mtr"),       QStringLiteral("mtd"),       QStringLiteral("mover"),
        QStringLiteral("munder"),    QStringLiteral("munderover"), QStringLiteral("mpadded"),
        QStringLiteral("mphantom"),  QStringLiteral("menclose"),  QStringLiteral("mmultiscripts"),
        QStringLiteral("mprescripts"), QStringLiteral("none")};
    return elements.contains(name);
}

// Layout attributes: their values are plain words, numbers, lengths and
// colours, checked by plainValue.
bool allowedLayoutAttribute(const QString &name)
{
    // Names such as href, style, class, id and the "on" handlers are absent, so they are dropped
    // whatever their value. An attribute added here must make do with the characters of
    // plainValue.
    static const QSet<QString> attributes{
        QStringLiteral("mathvariant"),   QStringLiteral("mathcolor"),     QStringLiteral("mathbackground"),
        QStringLiteral("mathsize"),      QStringLiteral("displaystyle"),  QStringLiteral("scriptlevel"),
        QStringLiteral("stretchy"),      QStringLiteral("fence"),         QStringLiteral("separator"),
        QStringLiteral("lspace"),        QStringLiteral("rspace"),        QStringLiteral("minsize"),
        QStringLiteral("maxsize"),       QStringLiteral("symmetric"),     QStringLiteral("largeop"),
        QStringLiteral("movablelimits"), QStringLiteral("accent"),        QStringLiteral("accentunder"),
        QStringLiteral("linethickness"), QStringLiteral("width"),         QStringLiteral("height"),
        QStringLiteral("depth"),         QStringLiteral("voffset"),       QStringLiteral("columnalign"),
        QStringLiteral("rowalign"),      QStringLiteral("columnspacing"), QStringLiteral("rowspacing"),
        QStringLiteral("columnlines"),   QStringLiteral("rowlines"),      QStringLiteral("frame"),
        QStringLiteral("framespacing"),  QStringLiteral("notation"),      QStringLiteral("form")};
    return attributes.contains(name);
}

// Letters, digits, blanks and ". # % + -": no parenthesis, colon,
// semicolon or quote, so no URL and no style can hide in the value.
bool plainValue(const QString &value)
{
    // A value of exactly 100 characters still passes, and so does an empty one.
    if (value.size() > 100)
        return false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // ASCII only: "-0.25em" and "#ff0000" pass, "url(x)" fails at its parenthesis.
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u' ' || u == u'.' || u == u'#' || u == u'%' || u == u'+' || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

bool allowedAttribute(const QString &element, const HtmlAttribute &attribute)
{
    // These two are tied to <math> and to fixed values, because the namespace holds colons and
    // slashes that plainValue would refuse. Other attributes of <math> go on to the layout check
    // below.
    if (element == u"math") {
        if (attribute.name == u"xmlns")
            return attribute.value == MathMLNamespace;
        if (attribute.name == u"display")
            return attribute.value == u"block" || attribute.value == u"inline";
    }
    if (element == u"annotation" && attribute.name == u"encoding")
        return attribute.value == u"application/x-tex";
    return allowedLayoutAttribute(attribute.name) && plainValue(attribute.value);
}

// The values allowedAttribute lets through hold none of these four characters; the escaping keeps
// the quotes closed even if the allowed characters grow.
void appendEscapedValue(QString &out, const QString &value)
{
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
}

bool isReferenceChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'#';
}

// Text as it was, its "<" and ">" escaped, an "&" that begins no character
// reference as "&amp;".
void appendEscapedText(QString &out, QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'<') {
            out += QLatin1String("&lt;");
        } else if (c == u'>') {
            out += QLatin1String("&gt;");
        } else if (c == u'&') {
            // Looks ahead over at most 32 characters, so a long run without a semicolon costs
            // little for each "&".
            qsizetype j = i + 1;
            while (j < n && j - i <= 32 && isReferenceChar(text[j]))
                ++j;
            // Needs at least one character and then the semicolon: "&lt;" keeps its "&", while "a
            // & b" and "&;" get "&amp;". As "&amp;" is itself a reference, filtering the output
            // again does not escape it twice.
            const bool reference = j > i + 1 && j < n && text[j] == u';';
            out += reference ? QStringView(u"&") : QStringView(u"&amp;");
        } else {
            out += c;
        }
    }
}

} // namespace

QString filterMathML(QStringView markup)
{
    HtmlTokenizer tokenizer(markup);
    HtmlToken token;
    std::vector<QString> open; // the elements open inside <math>, outermost first
    QString out;
    bool done = false;
    while (!done && tokenizer.next(token)) {
        switch (token.kind) {
        case HtmlToken::Kind::StartTag: {
            // Has to come before the list check: other unlisted elements lose only their tags, and
            // the script or style source would then stay behind as visible text.
            if (token.name == u"script" || token.name == u"style") {
                tokenizer.skipRawText(token.name);
                break;
            }
            // Outside, only <math> may open; inside, a further <math> is dropped, so the output
            // never nests one in another.
            if (!allowedElement(token.name) || (open.empty() != (token.name == u"math")))
                break;
            out += QLatin1Char('<') + token.name;
            for (const HtmlAttribute &attribute : token.attributes) {
                if (!allowedAttribute(token.name, attribute))
                    continue;
                out += QLatin1Char(' ') + attribute.name + QLatin1String("=\"");
                appendEscapedValue(out, attribute.value);
                out += QLatin1Char('"');
            }
            out += QLatin1Char('>');
            // Written as a pair and not put on the stack, since no end tag will follow:
            // "<mspace/>" becomes "<mspace></mspace>".
            if (token.selfClosing) {
                out += QLatin1String("</") + token.name + QLatin1Char('>');
                done = open.empty(); // a <math/> of its own
            } else {
                open.push_back(token.name);
            }
            break;
        }
        case HtmlToken::Kind::EndTag: {
            // Searches from the innermost element outwards; the index is signed because it runs
            // down to -1 when nothing matches.
            qsizetype at = qsizetype(open.size()) - 1;
            while (at >= 0 && open[size_t(at)] != token.name)
                --at;
            if (at < 0)
                break; // nothing of that name is open
            // Closes whatever is still open inside the element, then the element itself:
            // "<mrow><mi>x</mrow>" becomes "<mrow><mi>x</mi></mrow>".
            while (qsizetype(open.size()) > at) {
                out += QLatin1String("</") + open.back() + QLatin1Char('>');
                open.pop_back();
            }
            // With <math> closed the loop ends, so text or a second <math> after it is not read.
            done = open.empty();
            break;
        }
        // Text before <math> is dropped; inside, it is kept even when the tags around it were not.
        case HtmlToken::Kind::Text:
            if (!open.empty())
                appendEscapedText(out, token.text);
            break;
        case HtmlToken::Kind::Other:
            break;
        }
    }
    // Reached with open elements only when the markup ends early: "<math><mi>x" still gets
    // "</mi></math>".
    while (!open.empty()) {
        out += QLatin1String("</") + open.back() + QLatin1Char('>');
        open.pop_back();
    }
    return out;
}

} // namespace velbo
