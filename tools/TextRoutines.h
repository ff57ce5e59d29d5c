#pragma once
#include <QString>

namespace velbo {

// The text with every occurrence of ch replaced by replacement; the inserted
// text is not scanned again.
QString ReplaceCharWith(QChar ch, const QString &replacement, const QString &text);

// The seven German special letters (ä ö ü Ä Ö Ü ß) as HTML entities; nothing
// else is touched.
QString UmlautsToHTML(const QString &text);

} // namespace velbo
