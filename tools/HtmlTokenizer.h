#pragma once
// HTML split into text, tags and comments the way a browser splits it: a
// "<" begins a tag only before a letter ("3 < 5" stays text), a ">" inside a
// quoted attribute value ends nothing, a tag cut off by the end of the text
// is dropped. One pass, no recursion: nesting is for the caller to track.
#include <QString>
#include <QStringView>
#include <vector>

namespace velbo {

struct HtmlAttribute {
    QString name;  // lower case
    QString value; // character references decoded
};

struct HtmlToken {
    enum class Kind { Text, StartTag, EndTag, Other };
    Kind kind = Kind::Other;
    QStringView text;  // Kind::Text: the characters, references not decoded
    QString name;      // tags: lower case
    std::vector<HtmlAttribute> attributes;
    bool selfClosing = false;
};

class HtmlTokenizer {
public:
    explicit HtmlTokenizer(QStringView html) : m_html(html) {}

    // The next token; false at the end of the text.
    bool next(HtmlToken &token);

    // Skips the content of a raw-text element (script, style, ...) up to its
    // end tag, which is consumed too; to the end when there is none.
    void skipRawText(const QString &name);

private:
    bool readTag(HtmlToken &token, bool end);
    qsizetype skipTo(QStringView what); // position after what, or the end

    QStringView m_html;
    qsizetype m_pos = 0;
};

} // namespace velbo
