#pragma once
// Texts of this program are HTML fragments: what is typed goes into the quiz
// page as it stands. Imported texts become fragments that show as they showed
// where they came from, and never carry anything that runs on the page.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace velbo {

// HTML from another program as a fragment of ours: text formatting, line
// breaks, lists, sub/sup, tables and images with http(s) or data URLs stay;
// paragraphs become line breaks; other tags go and their text stays;
// script, style, iframe, object and the like go with their content, and so
// do event attributes ("on...") and javascript: URLs. Blanks are joined,
// the ends trimmed, control characters become blanks. What went because it
// could run on the page is added to removed ("<script>", "onclick", ...),
// each name once. Reading the result again gives the same result.
QString safeHtmlFragment(QStringView html, QStringList *removed = nullptr);

// Plain text as a fragment that shows it literally: "<" becomes "&lt;", an
// "&" that would begin a character reference "&amp;"; blanks joined and the
// ends trimmed, control characters become blanks.
QString plainTextFragment(QStringView text);

// What a fragment shows, as plain text: tags dropped (a line break, a
// paragraph or a cell leaves a blank), character references decoded,
// blanks joined. For formats that carry no markup (Aiken, CSV).
QString fragmentText(QStringView fragment);

// Whether a fragment holds markup or character references, i.e. would read
// differently as plain text.
bool holdsMarkup(QStringView fragment);

} // namespace velbo
