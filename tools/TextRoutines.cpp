/*
 * Replaces single characters by longer texts; the HTML conversion is that replacement run once for
 * each letter in its table.
 */
#include "tools/TextRoutines.h"

namespace velbo {

QString ReplaceCharWith(QChar ch, const QString &replacement, const QString &text)
{
    if (!text.contains(ch))
        return text;
    QString out;
    out.reserve(text.size() + replacement.size() * 4);
    for (const QChar c : text) {
        if (c == ch)
            out += replacement;
        else
            out += c;
    }
    return out;
}

QString UmlautsToHTML(const QString &text)
{
    struct Entity {
        char16_t ch;
        const char *entity;
    };
    static constexpr Entity table[] = {
        {u'ä', "&auml;"}, {u'ö', "&ouml;"}, {u'ü', "&uuml;"}, {u'Ä', "&Auml;"},
        {u'Ö', "&Ouml;"}, {u'Ü', "&Uuml;"}, {u'ß', "&szlig;"},
    };
    QString result = text;
    // No pass can spoil an earlier one: the entities hold only ASCII, so no later letter matches
    // inside them. An "&" in the text stays as it is.
    for (const Entity &e : table)
        result = ReplaceCharWith(QChar(e.ch), QString::fromLatin1(e.entity), result);
    return result;
}

} // namespace velbo
