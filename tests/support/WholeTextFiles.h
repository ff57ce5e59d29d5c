#pragma once
// Question files in the program's own form (CR LF after every line) with
// texts beyond Windows-1252 (π, √, an emoji outside the Basic Multilingual
// Plane) and a line of 300 characters. A start
// and close, or a generation into the working directory, must leave them
// byte for byte as they are.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

struct WholeTextFile {
    const char *name;
    QByteArray bytes;
    QStringList lines; // as the file holds them, without line ends
};

// Every character of this line is needed; the first 100 are not enough.
inline QString line300()
{
    QString t;
    while (t.size() < 300)
        t += QStringLiteral("Gr\u00f6\u00dfe %1 ").arg(t.size());
    t.truncate(299);
    return t + QLatin1Char('!');
}

inline QStringList wholeTextLines(bool beyondWindows1252)
{
    const QString special = beyondWindows1252 ? QStringLiteral("Was ist \u03c0? Und \u221a2? \U0001F600")
                                              : QStringLiteral("Was kostet \u20ac? \u0152uvre \u00e4\u00df");
    return {QStringLiteral("V1.00"),
            QStringLiteral("Titel ") + special + QLatin1Char(' ') + line300(),
            special,
            QStringLiteral("1"),
            line300(),
            QStringLiteral("Antwort <?php mit $ und \\ \" und &#42;"),
            QStringLiteral("*"),
            QStringLiteral("Zweite Frage"),
            QStringLiteral("2"),
            QStringLiteral("a"),
            special + QLatin1Char(' ') + line300(),
            QStringLiteral("*")};
}

inline QByteArray encodeLines(const QStringList &lines, const char *mark, QByteArray (*encode)(const QString &))
{
    QByteArray out(mark);
    for (const QString &l : lines)
        out += encode(l + QStringLiteral("\r\n"));
    return out;
}

inline std::vector<WholeTextFile> wholeTextFiles()
{
    const QStringList ansiLines = wholeTextLines(false);
    const QStringList lines = wholeTextLines(true);
    QByteArray ansi;
    for (const QString &l : ansiLines) {
        for (const QChar c : l) {
            // The few Windows-1252 characters above FF that the lines use.
            switch (c.unicode()) {
            case 0x20AC: ansi += '\x80'; break;
            case 0x0152: ansi += '\x8C'; break;
            default: ansi += char(c.unicode());
            }
        }
        ansi += "\r\n";
    }
    return {
        {"Windows-1252", ansi, ansiLines},
        {"UTF-8", encodeLines(lines, "\xEF\xBB\xBF", [](const QString &s) { return s.toUtf8(); }), lines},
        {"UTF-16LE", encodeLines(lines, "\xFF\xFE",
                                 [](const QString &s) {
                                     QByteArray b;
                                     for (const QChar c : s)
                                         b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
                                     return b;
                                 }),
         lines},
        {"UTF-16BE", encodeLines(lines, "\xFE\xFF",
                                 [](const QString &s) {
                                     QByteArray b;
                                     for (const QChar c : s)
                                         b += char(c.unicode() >> 8), b += char(c.unicode() & 0xFF);
                                     return b;
                                 }),
         lines},
    };
}

} // namespace testsupport
