#pragma once
// The character references of HTML: named ("&auml;"), decimal ("&#228;")
// and hexadecimal ("&#xE4;").
#include <QString>

namespace velbo {

// Decodes &name; &#123; &#x7B; in text; unknown names stay as they are.
QString decodeEntities(const QString &text);

} // namespace velbo
