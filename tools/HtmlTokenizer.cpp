/*
 * Walks m_pos once through the text and hands out one token per call of next(), which looks at the
 * characters after a "<" to choose between tag, comment and plain text. readTag() and skipTo()
 * move m_pos past what they consume, or to the end when the closing part is missing, so the loop
 * always gets on. The tokenizer and its text tokens are views, so the caller's characters must
 * outlive them. next() does not treat script or style specially: the caller calls skipRawText()
 * right after such a start tag.
 */
#include "tools/HtmlTokenizer.h"

#include "tools/HtmlEntities.h"

namespace velbo {
namespace {

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isHtmlSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

// Folds A to Z only, as HTML compares names; other letters, such as "Ä", stay unchanged.
QString lowerAscii(QStringView s)
{
    QString out = s.toString();
    for (QChar &c : out)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + 32));
    return out;
}

} // namespace

qsizetype HtmlTokenizer::skipTo(QStringView what)
{
    const qsizetype at = m_html.indexOf(what, m_pos);
    m_pos = at < 0 ? m_html.size() : at + what.size();
    return m_pos;
}

void HtmlTokenizer::skipRawText(const QString &name)
{
    const QString end = QStringLiteral("</") + name;
    for (;;) {
        const qsizetype at = m_html.indexOf(end, m_pos, Qt::CaseInsensitive);
        if (at < 0) {
            m_pos = m_html.size();
            return;
        }
        // Moved past the match before the test, so that the next round searches on and does not
        // find the same place again.
        m_pos = at + end.size();
        // "</scripts" is not the end of a script.
        if (m_pos < m_html.size() && !isHtmlSpace(m_html[m_pos]) && m_html[m_pos] != QLatin1Char('/') &&
            m_html[m_pos] != QLatin1Char('>'))
            continue;
        skipTo(u">");
        return;
    }
}

// Expects m_pos on the first letter of the name, behind "<" or "</". False means that the text
// ended inside the tag; m_pos is then at the end and the token is only partly filled.
bool HtmlTokenizer::readTag(HtmlToken &token, bool end)
{
    const qsizetype n = m_html.size();
    qsizetype i = m_pos;
    const qsizetype nameStart = i;
    while (i < n && !isHtmlSpace(m_html[i]) && m_html[i] != QLatin1Char('/') && m_html[i] != QLatin1Char('>'))
        ++i;
    token.name = lowerAscii(m_html.mid(nameStart, i - nameStart));
    token.attributes.clear();
    token.selfClosing = false;
    for (;;) {
        while (i < n && (isHtmlSpace(m_html[i]) || m_html[i] == QLatin1Char('/'))) {
            // The last character of the run decides: "<br/>" is self-closing, "<br/ >" is not.
            token.selfClosing = m_html[i] == QLatin1Char('/');
            ++i;
        }
        if (i >= n) { // cut off by the end: a browser drops it
            m_pos = n;
            return false;
        }
        if (m_html[i] == QLatin1Char('>')) {
            m_pos = i + 1;
            token.kind = end ? HtmlToken::Kind::EndTag : HtmlToken::Kind::StartTag;
            return true;
        }
        token.selfClosing = false;
        const qsizetype attrStart = i;
        ++i; // the first character belongs to the name, even "="
        while (i < n && !isHtmlSpace(m_html[i]) && m_html[i] != QLatin1Char('/') && m_html[i] != QLatin1Char('>') &&
               m_html[i] != QLatin1Char('='))
            ++i;
        HtmlAttribute attribute;
        attribute.name = lowerAscii(m_html.mid(attrStart, i - attrStart));
        // j looks ahead over blanks for a "=". Without one, i stays put, so "<input checked
        // disabled>" gives two attributes with empty values.
        qsizetype j = i;
        while (j < n && isHtmlSpace(m_html[j]))
            ++j;
        if (j < n && m_html[j] == QLatin1Char('=')) {
            ++j;
            while (j < n && isHtmlSpace(m_html[j]))
                ++j;
            if (j < n && (m_html[j] == QLatin1Char('"') || m_html[j] == QLatin1Char('\''))) {
                // Only the same kind of quote closes the value, so a ">" or the other quote may
                // stand inside.
                const qsizetype close = m_html.indexOf(m_html[j], j + 1);
                if (close < 0) {
                    m_pos = n;
                    return false;
                }
                attribute.value = decodeEntities(m_html.mid(j + 1, close - j - 1).toString());
                i = close + 1;
            } else {
                const qsizetype valueStart = j;
                // A "/" belongs to an unquoted value: "<a href=dir/>" has the value "dir/" and is
                // not self-closing.
                while (j < n && !isHtmlSpace(m_html[j]) && m_html[j] != QLatin1Char('>'))
                    ++j;
                attribute.value = decodeEntities(m_html.mid(valueStart, j - valueStart).toString());
                i = j;
            }
        }
        // An end tag's attributes are read only to find its real ">", then dropped. A repeated
        // name is kept each time, in order.
        if (!end)
            token.attributes.push_back(std::move(attribute));
    }
}

// Sets only the fields that belong to the token's kind; the others may still hold values of an
// earlier token when the caller reuses it.
bool HtmlTokenizer::next(HtmlToken &token)
{
    const qsizetype n = m_html.size();
    while (m_pos < n) {
        if (m_html[m_pos] != QLatin1Char('<')) {
            qsizetype end = m_html.indexOf(QLatin1Char('<'), m_pos);
            if (end < 0)
                end = n;
            token.kind = HtmlToken::Kind::Text;
            token.text = m_html.mid(m_pos, end - m_pos);
            m_pos = end;
            return true;
        }
        // At the end of the text this is a null character, which matches no case below, so a last
        // "<" comes out as text.
        const QChar after = m_pos + 1 < n ? m_html[m_pos + 1] : QChar();
        if (isAsciiLetter(after)) {
            m_pos += 1;
            if (readTag(token, false))
                return true;
            continue;
        }
        if (after == QLatin1Char('/')) {
            const QChar first = m_pos + 2 < n ? m_html[m_pos + 2] : QChar();
            if (isAsciiLetter(first)) {
                m_pos += 2;
                if (readTag(token, true))
                    return true;
                continue;
            }
            if (m_pos + 2 >= n) { // "</" at the very end stays text
                token.kind = HtmlToken::Kind::Text;
                token.text = m_html.mid(m_pos);
                m_pos = n;
                return true;
            }
            skipTo(u">"); // "</>" and "</ x>" vanish
            token.kind = HtmlToken::Kind::Other;
            return true;
        }
        if (after == QLatin1Char('!')) {
            if (m_html.mid(m_pos + 2).startsWith(u"--")) {
                // Only "<!" is skipped, so the search may use the opening dashes too: "<!-->" is a
                // complete comment.
                m_pos += 2;
                skipTo(u"-->");
            } else {
                skipTo(u">");
            }
            token.kind = HtmlToken::Kind::Other;
            return true;
        }
        if (after == QLatin1Char('?')) {
            skipTo(u">");
            token.kind = HtmlToken::Kind::Other;
            return true;
        }
        // A "<" that begins no tag is text.
        token.kind = HtmlToken::Kind::Text;
        // The "<" is a token of its own: "3 < 5" arrives as "3 ", "<" and " 5", which the caller
        // has to join.
        token.text = m_html.mid(m_pos, 1);
        m_pos += 1;
        return true;
    }
    return false;
}

} // namespace velbo
