#pragma once
// Text of a file from another program: its encoding, its lines, and HTML
// question texts as plain text.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace velbo {

// The bytes as text: UTF-8 or UTF-16 by their byte-order mark, else UTF-8
// when the bytes are valid UTF-8, else Windows-1252 (as spreadsheets and
// older editors save it).
QString decodeImportText(QByteArrayView bytes);

// The lines of a text; a line ends at CR LF, a lone CR or a lone LF.
QStringList splitLines(const QString &text);


// HTML as plain text: tags removed (a line break or paragraph becomes a
// blank), character references and the common named entities decoded, a
// "<" that begins no tag kept.
QString htmlToText(const QString &html);

} // namespace velbo
