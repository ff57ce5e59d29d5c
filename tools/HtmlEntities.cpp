/*
 * Replaces character references in one pass from left to right. At each "&" the numeric form is
 * tried first, then a name from a table built once; when both fail, the "&" is copied as plain
 * text. Decoded characters go straight to the output and are not scanned again, so "&amp;lt;"
 * becomes "&lt;" and not "<".
 */
#include "tools/HtmlEntities.h"

#include <QHash>

#include <algorithm>

namespace velbo {

namespace {

// Built on the first call and shared by later ones. The keys keep their case, because "Auml" and
// "auml" are different characters.
const QHash<QString, char16_t> &namedEntities()
{
    static const QHash<QString, char16_t> table = [] {
        QHash<QString, char16_t> t{
            {QStringLiteral("amp"), u'&'},     {QStringLiteral("lt"), u'<'},      {QStringLiteral("gt"), u'>'},
            {QStringLiteral("quot"), u'"'},    {QStringLiteral("apos"), u'\''},   {QStringLiteral("nbsp"), u' '},
            {QStringLiteral("ndash"), u'\u2013'}, {QStringLiteral("mdash"), u'\u2014'},
            {QStringLiteral("lsquo"), u'\u2018'}, {QStringLiteral("rsquo"), u'\u2019'},
            {QStringLiteral("sbquo"), u'\u201a'}, {QStringLiteral("ldquo"), u'\u201c'},
            {QStringLiteral("rdquo"), u'\u201d'}, {QStringLiteral("bdquo"), u'\u201e'},
            {QStringLiteral("hellip"), u'\u2026'}, {QStringLiteral("euro"), u'\u20ac'},
            {QStringLiteral("bull"), u'\u2022'}, {QStringLiteral("trade"), u'\u2122'},
        };
        // The Latin-1 entities of HTML 4, from U+00A1 on, in code order.
        static const char *const latin1[] = {
            "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo", "not",
            "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot", "cedil",
            "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",
            "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave",
            "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times",
            "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute",
            "acirc", "atilde", "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave",
            "iacute", "icirc", "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide",
            "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"};
        // The code follows from the position in the list: "iexcl" is A1, "cent" A2, and so on to
        // "yuml" at FF. A name added, dropped or moved in the middle would shift the ones after
        // it.
        char16_t code = 0xA1;
        for (const char *name : latin1)
            t.insert(QString::fromLatin1(name), code++);
        return t;
    }();
    return table;
}

// The character of a named reference between & and ; or none.
bool decodeNamedReference(QStringView name, QString &out)
{
    const auto it = namedEntities().constFind(name.toString());
    if (it == namedEntities().constEnd())
        return false;
    out += QChar(*it);
    return true;
}

// A numeric reference at `at` as a browser reads it: "&#" and decimal
// digits or "&#x" and hex digits, the ";" after them optional. Its length,
// with its character appended to out; 0 when there is none, or it names no
// character a text may hold (control characters but blanks).
qsizetype decodeNumericReference(QStringView text, qsizetype at, QString &out)
{
    qsizetype i = at + 2;
    // With i = at + 2 no greater than the size, text[at + 1] exists; a "&" at the very end stops
    // here.
    if (i > text.size() || text[at + 1] != u'#')
        return 0;
    const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
    if (hex)
        ++i;
    const qsizetype digits = i;
    char32_t code = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int value = -1;
        if (c >= u'0' && c <= u'9')
            value = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            value = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            value = c - u'A' + 10;
        if (value < 0)
            break;
        // The cap keeps a long row of digits from wrapping round to a valid code. A capped value
        // can only stay at 110000 hex, which the range test below refuses.
        code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(value), 0x110000);
    }
    // "&#;" and "&#x;" have no digits and stay text.
    if (i == digits)
        return 0;
    const bool blank = code == u'\t' || code == u'\n' || code == u'\f' || code == u'\r';
    // Surrogate codes are refused because they are halves of a pair and no characters by
    // themselves.
    if ((code < 0x20 && !blank) || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    // A code above FFFF is appended as two QChars, so out may grow by more than one.
    out += QString::fromUcs4(&code, 1);
    if (i < text.size() && text[i] == u';')
        ++i;
    return i - at;
}

} // namespace

QString decodeEntities(const QString &text)
{
    // Text without "&" is returned as it is, without building a new string.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    // A reference is longer than what it decodes to, so the output fits in the size of the input.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (const qsizetype length = decodeNumericReference(text, i, out)) {
                // The loop adds the last step: "&#228;" at 10 has length 6, so i becomes 15 here
                // and 16 for the next character.
                i += length - 1;
                continue;
            }
            // A named reference is short: look for its ";" a few characters on only.
            const qsizetype semi = QStringView(text).mid(i + 1, 12).indexOf(QLatin1Char(';')) + i + 1;
            // Without a ";" in the window indexOf gives -1 and semi equals i; for "&;" it equals i
            // + 1. Both fail this test. For "&auml;" at 0, semi is 5 and the name has 4
            // characters.
            if (semi > i + 1 && decodeNamedReference(QStringView(text).mid(i + 1, semi - i - 1), out)) {
                i = semi;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace velbo
