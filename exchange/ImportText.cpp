/*
 * Gives whole texts at once: the decoded pieces joined into one string, a string cut into a list
 * of lines, and HTML reduced to its plain text.
 */
#include "exchange/ImportText.h"

#include "exchange/HtmlFragment.h"
#include "exchange/ImportPieces.h"
#include "tools/Ansi1252.h"

#include <QStringDecoder>

namespace velbo {

QString decodeImportText(QByteArrayView bytes)
{
    // The same decoding as a piece at a time, so both read alike.
    QString text;
    forEachDecodedPiece(bytes, [&text](QStringView piece) {
        text += piece;
        return true;
    });
    return text;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // In "a\r\nb" the LF at 2 is passed over and the next line starts at 3.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line end is a line too; "a\n" gives only "a".
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString htmlToText(const QString &html)
{
    return fragmentText(html).simplified();
}

} // namespace velbo
