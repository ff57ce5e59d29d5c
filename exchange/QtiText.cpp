/*
 * Turns a list of text pieces into one well-formed XHTML string. MathML pieces are copied as they
 * are, while HTML pieces are tokenized and rewritten tag by tag through small lookup tables that
 * decide which elements and attributes stay. A list of open elements is shared by all pieces, so
 * nesting carries on across a formula and is closed at the end. Text and attribute values go
 * through the same escaping, which is also offered to callers on its own.
 */
#include "exchange/QtiText.h"

#include "tools/HtmlTokenizer.h"
#include "exchange/ImportText.h"
#include "tools/HtmlEntities.h"

#include <QSet>

#include <algorithm>

namespace velbo {
namespace {

// The elements of QTI's XHTML a fragment of ours uses, and the attributes each may keep.
QStringList keptAttributes(const QString &name, bool &known)
{
    static const QSet<QString> plain{
        QStringLiteral("b"),     QStringLiteral("strong"), QStringLiteral("i"),     QStringLiteral("em"),
        QStringLiteral("sub"),   QStringLiteral("sup"),    QStringLiteral("small"), QStringLiteral("big"),
        QStringLiteral("code"),  QStringLiteral("tt"),     QStringLiteral("kbd"),   QStringLiteral("var"),
        QStringLiteral("samp"),  QStringLiteral("cite"),   QStringLiteral("q"),     QStringLiteral("abbr"),
        QStringLiteral("ul"),    QStringLiteral("ol"),     QStringLiteral("li"),    QStringLiteral("dl"),
        QStringLiteral("dt"),    QStringLiteral("dd"),     QStringLiteral("table"), QStringLiteral("thead"),
        QStringLiteral("tbody"), QStringLiteral("tfoot"),  QStringLiteral("tr"),    QStringLiteral("caption"),
        QStringLiteral("p"),     QStringLiteral("div"),    QStringLiteral("span"),  QStringLiteral("pre"),
        QStringLiteral("blockquote"), QStringLiteral("br"), QStringLiteral("hr"),
    };
    // An empty list can mean an element kept without attributes or one that is dropped, so known
    // has to tell the two apart.
    known = true;
    if (plain.contains(name))
        return {};
    if (name == QLatin1String("td") || name == QLatin1String("th"))
        return {QStringLiteral("colspan"), QStringLiteral("rowspan")};
    if (name == QLatin1String("img"))
        return {QStringLiteral("src"), QStringLiteral("alt"), QStringLiteral("width"), QStringLiteral("height")};
    known = false;
    return {};
}

// Elements of ours QTI does not have, shown as a span.
bool becomesSpan(const QString &name)
{
    static const QSet<QString> names{QStringLiteral("u"),   QStringLiteral("s"),   QStringLiteral("strike"),
                                     QStringLiteral("del"), QStringLiteral("ins"), QStringLiteral("mark")};
    // The caller swaps the name before asking keptAttributes, which does not list these elements
    // and would drop their tags.
    return names.contains(name);
}

bool isVoid(const QString &name)
{
    // These are written as "<br/>" and never enter the list of open elements, so a stray "</br>"
    // finds nothing to close.
    return name == QLatin1String("br") || name == QLatin1String("hr") || name == QLatin1String("img");
}

} // namespace

QString xmlEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // Works on UTF-16 units and copies surrogate pairs through unchanged. A carriage return counts
    // among the control characters and becomes a blank, while tab and newline stay.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF)
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    return out;
}

QString qtiXhtml(const std::vector<TextPiece> &pieces)
{
    // For the pieces "<b>x", a formula and "y</b>" the b element stays open around the MathML,
    // because open outlives each piece.
    QString out;
    QStringList open; // the elements written and not yet closed
    for (const TextPiece &piece : pieces) {
        if (piece.mathml) {
            out += piece.text;
            continue;
        }
        HtmlTokenizer tokens(piece.text);
        HtmlToken token;
        while (tokens.next(token)) {
            if (token.kind == HtmlToken::Kind::Text) {
                // Entities are decoded before escaping: "&lt;" becomes "<" and then "&lt;" again,
                // whereas escaping alone would give "&amp;lt;". HTML names that plain XML does not
                // define end up as characters.
                out += xmlEscaped(decodeEntities(token.text.toString()));
                continue;
            }
            if (token.kind != HtmlToken::Kind::StartTag && token.kind != HtmlToken::Kind::EndTag)
                continue;
            const QString name = becomesSpan(token.name) ? QStringLiteral("span") : token.name;
            bool known = false;
            const QStringList attributes = keptAttributes(name, known);
            if (!known)
                continue;
            if (token.kind == HtmlToken::Kind::EndTag) {
                // Closes everything opened since the matching start tag, innermost first:
                // "<b><i>x</b>" gives "<b><i>x</i></b>", and a later "</i>" is ignored. The check
                // on at keeps an unmatched end tag from emptying the list.
                const qsizetype at = open.lastIndexOf(name);
                while (at >= 0 && open.size() > at)
                    out += QStringLiteral("</%1>").arg(open.takeLast());
                continue;
            }
            if (name == QLatin1String("img") &&
                std::none_of(token.attributes.cbegin(), token.attributes.cend(), [](const HtmlAttribute &a) {
                    return a.name == QLatin1String("src") && !a.value.trimmed().isEmpty();
                }))
                continue; // QTI demands a source
            out += QLatin1Char('<') + name;
            bool hasAlt = false;
            for (const HtmlAttribute &a : token.attributes)
                if (attributes.contains(a.name)) {
                    // Both values go into one arg call, so a "%1" inside an attribute value is not
                    // taken for a placeholder.
                    out += QStringLiteral(" %1=\"%2\"").arg(a.name, xmlEscaped(a.value));
                    hasAlt = hasAlt || a.name == QLatin1String("alt");
                }
            // The alt attribute is mandatory on an XHTML img, so an empty one is added where the
            // source has none.
            if (name == QLatin1String("img") && !hasAlt)
                out += QStringLiteral(" alt=\"\"");
            if (isVoid(name)) {
                out += QStringLiteral("/>");
            } else {
                out += QLatin1Char('>');
                open << name;
            }
        }
    }
    while (!open.isEmpty())
        out += QStringLiteral("</%1>").arg(open.takeLast());
    return out;
}

} // namespace velbo
