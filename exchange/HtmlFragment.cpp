/*
 * Turns foreign HTML or plain text into one-line fragments with a small set of tags, and fragments
 * back into bare text. safeHtmlFragment goes through the tokens once, looks up each element in
 * rules() and builds the kept tags anew from the element name and the listed attributes;
 * everything else in a tag is lost. plainTextFragment keeps all visible characters and escapes
 * those that could be read as markup. All three conversions write through TextOut, which joins
 * blanks, so line breaks and indentation of the source do not survive.
 */
#include "exchange/HtmlFragment.h"

#include "tools/HtmlEntities.h"
#include "tools/HtmlTokenizer.h"

#include <QHash>
#include <QSet>

namespace velbo {
namespace {

// Blanks and the characters a text of ours cannot hold (they become blanks).
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 0x20 || u == 0x7F || u == 0xFFFE || u == 0xFFFF;
}

// Appends text, joining blanks; nothing before the first visible character.
class TextOut {
public:
    QString out;
    // True while a further blank would add nothing. markup() clears it, so a blank before a tag
    // and another one after it are both kept.
    bool lastBlank = true; // at the start, a blank would be trimmed anyway

    void character(QChar c)
    {
        // Dropped without touching lastBlank, so a mark inside a word does not split it and one
        // between blanks does not double them.
        if (c.unicode() == 0xFEFF)
            return;
        if (isBlank(c)) {
            if (!lastBlank)
                out += QLatin1Char(' ');
            lastBlank = true;
            return;
        }
        out += c;
        lastBlank = false;
    }
    void markup(QStringView s)
    {
        out += s;
        lastBlank = false;
    }
    // The text without blanks at its ends, holding no more memory than it needs
    // (a question bank of a million texts would otherwise keep the slack of each).
    QString finished()
    {
        QString text = std::move(out).trimmed();
        text.squeeze();
        return text;
    }
};

// Keep writes the tag and sees to its end tag; Void writes it without one. Break turns the tag
// into a line break between contents. DropWithContent still reads the tokens inside to find the
// end by counting, while RawText lets the tokenizer jump over the content, since what looks like a
// tag in a script is none.
enum class Kind { Keep, Void, Break, DropWithContent, RawText };

struct Rule {
    Kind kind = Kind::Keep;
    // An empty list means that the element is written without any attribute.
    QStringList attributes; // that may stay
};

// Built on the first call and shared from then on. Names are looked up as they are, in lower case.
// An element missing here loses its tag but keeps its text, so one whose content must not show has
// to be listed.
const QHash<QString, Rule> &rules()
{
    static const QHash<QString, Rule> table = [] {
        QHash<QString, Rule> t;
        for (const char *name : {"b", "strong", "i", "em", "u", "s", "strike", "del", "ins", "sub", "sup", "small",
                                 "big", "mark", "code", "tt", "kbd", "var", "samp", "cite", "q", "abbr", "ul", "li",
                                 "dl", "dt", "dd", "table", "thead", "tbody", "tfoot", "tr", "caption"})
            t.insert(QString::fromLatin1(name), {Kind::Keep, {}});
        t.insert(QStringLiteral("ol"), {Kind::Keep, {QStringLiteral("start"), QStringLiteral("type")}});
        t.insert(QStringLiteral("td"), {Kind::Keep, {QStringLiteral("colspan"), QStringLiteral("rowspan")}});
        t.insert(QStringLiteral("th"), {Kind::Keep, {QStringLiteral("colspan"), QStringLiteral("rowspan")}});
        t.insert(QStringLiteral("br"), {Kind::Void, {}});
        t.insert(QStringLiteral("hr"), {Kind::Void, {}});
        t.insert(QStringLiteral("img"),
                 {Kind::Void, {QStringLiteral("src"), QStringLiteral("alt"), QStringLiteral("width"),
                               QStringLiteral("height")}});
        for (const char *name : {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "pre", "address",
                                 "section", "article", "header", "footer"})
            t.insert(QString::fromLatin1(name), {Kind::Break, {}});
        for (const char *name : {"object", "applet", "embed", "svg", "math", "template", "select", "head", "frameset",
                                 "frame", "audio", "video", "canvas", "form", "button", "input", "base", "link",
                                 "meta"})
            t.insert(QString::fromLatin1(name), {Kind::DropWithContent, {}});
        for (const char *name : {"script", "style", "iframe", "noscript", "noembed", "noframes", "xmp", "textarea",
                                 "title", "plaintext"})
            t.insert(QString::fromLatin1(name), {Kind::RawText, {}});
        return t;
    }();
    return table;
}

// Elements whose content is not shown but which run nothing either.
bool isQuietDrop(const QString &name)
{
    return name == QLatin1String("title") || name == QLatin1String("head") || name == QLatin1String("textarea") ||
           name == QLatin1String("select") || name == QLatin1String("xmp") || name == QLatin1String("noscript") ||
           name == QLatin1String("noembed") || name == QLatin1String("noframes") || name == QLatin1String("plaintext");
}

// Elements that cannot hold content.
bool isVoidElement(const QString &name)
{
    static const QSet<QString> names{QStringLiteral("embed"), QStringLiteral("frame"), QStringLiteral("input"),
                                     QStringLiteral("base"), QStringLiteral("link"), QStringLiteral("meta")};
    return names.contains(name);
}

// Lists what may pass instead of what may not, so relative paths, unknown schemes and an empty
// source all fail, and the image goes.
bool safeImageSource(const QString &src)
{
    const QString s = src.trimmed().toLower();
    return s.startsWith(QLatin1String("http://")) || s.startsWith(QLatin1String("https://")) ||
           s.startsWith(QLatin1String("data:image/"));
}

// Whether a URL would run script: "javascript:" (also with blanks or
// control characters inside, as browsers skip them), "vbscript:", or a
// data URL that is not an image.
bool isActiveUrl(const QString &url)
{
    QString s;
    for (const QChar c : url)
        if (!isBlank(c))
            s += c.toLower();
    return s.startsWith(QLatin1String("javascript:")) || s.startsWith(QLatin1String("vbscript:")) ||
           (s.startsWith(QLatin1String("data:")) && !s.startsWith(QLatin1String("data:image/")));
}

// Makes the value fit between double quotes and keeps it on one line: 5" wide becomes 5&quot;
// wide. Blanks are replaced one by one, not joined.
QString attributeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('"'))
            out += QStringLiteral("&quot;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else if (isBlank(c))
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

// One to six digits and nothing else: "120" passes, while "50%", "-1" and "1.5" do not. A value
// that passes needs no escaping in a tag.
bool isNumber(const QString &value)
{
    if (value.isEmpty() || value.size() > 6)
        return false;
    for (const QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Names each thing once and stops at 20, so a page full of handlers does not make an endless
// message. A null list is allowed when the caller does not want the names.
void note(QStringList *removed, const QString &what)
{
    if (removed && !removed->contains(what) && removed->size() < 20)
        *removed << what;
}

// Nesting deeper than this keeps the text but drops the tags.
constexpr int maxDepth = 100;

} // namespace

// The tags written are balanced whatever the source looks like: open holds the elements written
// and not yet closed, and everything left in it is closed at the end. The order of the checks
// inside the loop matters: raw text comes first, then dropped elements, then the naming of
// attributes, and only then what is written.
QString safeHtmlFragment(QStringView html, QStringList *removed)
{
    TextOut out;
    out.out.reserve(html.size());
    std::vector<QString> open;             // the elements that are open, innermost last
    QHash<QString, int> tooDeep;           // opened beyond maxDepth, tags dropped
    int dropping = 0;                      // inside elements whose content goes
    bool breakPending = false;             // a paragraph ended: a line break before more content
    bool hasContent = false;
    // Called before visible text or a void element is written. Ends of paragraphs only set the
    // flag, so two paragraphs "a" and "b" give one line break between them, none before "a" and
    // none after "b", however many block tags lie between.
    auto content = [&] {
        if (breakPending && hasContent)
            out.markup(u"<br>");
        breakPending = false;
        hasContent = true;
    };

    HtmlTokenizer tokens(html);
    HtmlToken token;
    while (tokens.next(token)) {
        if (token.kind == HtmlToken::Kind::Other)
            continue;
        if (token.kind == HtmlToken::Kind::Text) {
            if (dropping > 0)
                continue;
            for (const QChar c : token.text) {
                if (isBlank(c) || c.unicode() == 0xFEFF) {
                    // Blanks between two paragraphs are layout of the source and would otherwise
                    // show up beside the line break.
                    if (!breakPending)
                        out.character(c);
                    continue;
                }
                content();
                // A "<" that the tokenizer left in the text must not begin a tag when the fragment
                // is read again. An "&" passes as it is, so references of the source stay
                // references.
                if (c == QLatin1Char('<'))
                    out.markup(u"&lt;");
                else
                    out.character(c);
            }
            continue;
        }
        const auto rule = rules().constFind(token.name);
        const Kind kind = rule == rules().constEnd() ? Kind::Keep : rule->kind;
        // Without a rule the iterator is the end and must not be followed. The test of known
        // further down comes before every later use of rule->attributes.
        const bool known = rule != rules().constEnd();
        if (kind == Kind::RawText) {
            if (token.kind == HtmlToken::Kind::StartTag) {
                if (!isQuietDrop(token.name))
                    note(removed, QLatin1Char('<') + token.name + QLatin1Char('>'));
                // Everything after plaintext is raw to the end of the input, so reading stops;
                // elements still open are closed below. This also applies inside a dropped
                // element, where a script's content could otherwise contain what looks like an end
                // tag.
                if (token.name != QLatin1String("plaintext"))
                    tokens.skipRawText(token.name);
                else
                    break;
            }
            continue;
        }
        if (kind == Kind::DropWithContent) {
            if (!isQuietDrop(token.name))
                note(removed, QLatin1Char('<') + token.name + QLatin1Char('>'));
            if (isVoidElement(token.name))
                continue;
            // Counts depth without regard to names: math inside svg goes 1, 2, 1, 0, and the text
            // after it shows again. A stray end tag is ignored at zero, so the count never turns
            // negative.
            if (token.kind == HtmlToken::Kind::StartTag && !token.selfClosing)
                ++dropping;
            else if (token.kind == HtmlToken::Kind::EndTag && dropping > 0)
                --dropping;
            continue;
        }
        // Attributes that would run script are named even when the tag goes.
        if (token.kind == HtmlToken::Kind::StartTag)
            for (const HtmlAttribute &a : token.attributes) {
                if (a.name.startsWith(QLatin1String("on")))
                    note(removed, a.name);
                else if ((a.name == QLatin1String("href") || a.name == QLatin1String("src") ||
                          a.name == QLatin1String("action") || a.name == QLatin1String("formaction") ||
                          a.name == QLatin1String("xlink:href") || a.name == QLatin1String("data")) &&
                         isActiveUrl(a.value))
                    note(removed, QStringLiteral("javascript:"));
            }
        if (dropping > 0)
            continue;
        if (kind == Kind::Break) {
            breakPending = true;
            continue;
        }
        if (!known) // span, a, font, ...: the tag goes, its text stays
            continue;
        if (kind == Kind::Void) {
            if (token.kind == HtmlToken::Kind::EndTag)
                continue;
            QString tag = QLatin1Char('<') + token.name;
            if (token.name == QLatin1String("img")) {
                QString src;
                for (const HtmlAttribute &a : token.attributes)
                    if (a.name == QLatin1String("src") && src.isEmpty())
                        src = a.value;
                // Without an accepted source the whole image goes, its alt text included.
                if (!safeImageSource(src))
                    continue;
                QStringList seen;
                for (const HtmlAttribute &a : token.attributes) {
                    if (!rule->attributes.contains(a.name) || seen.contains(a.name))
                        continue;
                    // A size with a unit or percent sign loses only this attribute; the image
                    // stays.
                    if ((a.name == QLatin1String("width") || a.name == QLatin1String("height")) && !isNumber(a.value))
                        continue;
                    seen << a.name;
                    tag += QLatin1Char(' ') + a.name + QStringLiteral("=\"") + attributeValue(a.value) + QLatin1Char('"');
                }
            }
            content();
            out.markup(QString(tag + QLatin1Char('>')));
            continue;
        }
        // An element that holds content.
        if (token.kind == HtmlToken::Kind::StartTag) {
            if (int(open.size()) >= maxDepth) {
                // The dropped tag is counted by name so that its end tag is dropped too. With 100
                // elements b open, the next b only counts, and the first end tag for b takes the
                // count back instead of closing the hundredth.
                ++tooDeep[token.name];
                continue;
            }
            QString tag = QLatin1Char('<') + token.name;
            QStringList seen;
            for (const HtmlAttribute &a : token.attributes) {
                if (!rule->attributes.contains(a.name) || seen.contains(a.name))
                    continue;
                // Numbers pass, and for type also one of the list styles 1, a, A, i and I. Nothing
                // else gets through, which is why the value is written below without
                // attributeValue.
                if (!isNumber(a.value) && !(a.name == QLatin1String("type") && a.value.size() == 1 &&
                                            QStringLiteral("1aAiI").contains(a.value[0])))
                    continue;
                seen << a.name;
                tag += QLatin1Char(' ') + a.name + QStringLiteral("=\"") + a.value + QLatin1Char('"');
            }
            open.push_back(token.name);
            out.markup(QString(tag + QLatin1Char('>')));
            continue;
        }
        auto deep = tooDeep.find(token.name);
        if (deep != tooDeep.end() && *deep > 0) {
            --*deep;
            continue;
        }
        // Close up to the matching element; a closing tag that matches none goes.
        qsizetype match = qsizetype(open.size()) - 1;
        while (match >= 0 && open[size_t(match)] != token.name)
            --match;
        if (match < 0)
            continue;
        while (qsizetype(open.size()) > match) {
            out.markup(QString(QStringLiteral("</") + open.back() + QLatin1Char('>')));
            open.pop_back();
        }
    }
    while (!open.empty()) {
        out.markup(QString(QStringLiteral("</") + open.back() + QLatin1Char('>')));
        open.pop_back();
    }
    return out.finished();
}

// Nothing is removed but byte-order marks and surplus blanks; a tag in the text stays readable as
// characters.
QString plainTextFragment(QStringView text)
{
    TextOut out;
    out.out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('<')) {
            out.markup(u"&lt;");
        } else if (c == QLatin1Char('&')) {
            // What follows once the dropped byte-order marks are gone decides
            // whether the "&" could be read as the start of a reference.
            qsizetype next = i + 1;
            while (next < text.size() && text[next].unicode() == 0xFEFF)
                ++next;
            // R&D becomes R&amp;D, since a letter follows, while the "&" in "A & B" stays as it
            // is.
            if (next < text.size() && (text[next].isLetterOrNumber() || text[next] == QLatin1Char('#')))
                out.markup(u"&amp;");
            else
                out.character(c);
        } else {
            out.character(c);
        }
    }
    return out.finished();
}

QString fragmentText(QStringView fragment)
{
    // These tags part words, so they leave a blank: a line break between "a" and "b" gives "a b",
    // while b or i around a letter adds nothing. Start and end tag may both add one; TextOut joins
    // them.
    static const QSet<QString> breaking{QStringLiteral("br"), QStringLiteral("p"),  QStringLiteral("div"),
                                        QStringLiteral("li"), QStringLiteral("tr"), QStringLiteral("td"),
                                        QStringLiteral("th"), QStringLiteral("hr"), QStringLiteral("img")};
    QString plain;
    plain.reserve(fragment.size());
    HtmlTokenizer tokens(fragment);
    HtmlToken token;
    while (tokens.next(token)) {
        if (token.kind == HtmlToken::Kind::Text) {
            plain += token.text;
        } else if (token.kind != HtmlToken::Kind::Other) {
            // A name without a rule gives the default, Keep, so only raw text elements are jumped
            // over; otherwise the source of a script would appear in the text.
            if (token.kind == HtmlToken::Kind::StartTag && rules().value(token.name).kind == Kind::RawText)
                tokens.skipRawText(token.name);
            if (breaking.contains(token.name))
                plain += QLatin1Char(' ');
        }
    }
    // Decoded only after all tags are gone, so a "<" that stood as a reference is text and is not
    // taken for a tag. Blanks are joined after that, which covers decoded line breaks too.
    const QString decoded = decodeEntities(plain);
    TextOut out;
    out.out.reserve(decoded.size());
    for (const QChar c : decoded)
        out.character(c);
    return out.finished();
}

// Looks for the two characters, not for real tags, so "A & B" counts as well. That suits a
// fragment, where a literal "<" is held as a reference and also has to be read as HTML.
bool holdsMarkup(QStringView fragment)
{
    return fragment.contains(QLatin1Char('<')) || fragment.contains(QLatin1Char('&'));
}

} // namespace velbo
