/*
 * Reads the built-in PHP and page files from the Qt resources and copies their lines to a
 * LineSink, as they are or with placeholders filled in. Both copying functions load the whole
 * text, split it into views and then pick a range of lines by index.
 */
#include "generator/PhpResources.h"

#include "tools/Error.h"

#include <QFile>

#include <algorithm>
#include <QString>

namespace velbo {
namespace {

// The views point into text, so the caller has to keep it alive while using them. A line break at
// the end adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
QList<QByteArrayView> resourceLines(const QByteArray &text)
{
    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        lines.append(QByteArrayView(text).sliced(start, end - start));
        start = end + 1;
    }
    return lines;
}

QByteArray filledIn(QByteArrayView line, const QList<TemplateValue> &values)
{
    QByteArray out;
    for (qsizetype at = 0;;) {
        const qsizetype open = line.indexOf("{{", at);
        const qsizetype close = open < 0 ? -1 : line.indexOf("}}", open + 2);
        // No further complete placeholder: the rest is copied as it stands, including a "{{" that
        // is never closed.
        if (close < 0) {
            out.append(line.sliced(at));
            return out;
        }
        out.append(line.sliced(at, open - at));
        const QByteArrayView name = line.sliced(open + 2, close - open - 2);
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const TemplateValue &v) { return v.name == name; });
        if (value == values.end())
            throw Failure(QStringLiteral("Die Programmdatei enthält den unbekannten Platzhalter %1.")
                              .arg(QString::fromLatin1(name)));
        out.append(value->value);
        // The search goes on in the template line, not in out. With x set to 1, "a{{x}}b" gives
        // "a1", and then "b" as the rest.
        at = close + 2;
    }
}

} // namespace

QByteArray phpResource(QStringView name)
{
    QFile file(QStringLiteral(":/php/") + name.toString());
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Die Programmdatei %1 fehlt.").arg(name));
    return file.readAll();
}

void appendResourceLines(LineSink &out, QStringView name, ResourcePart part)
{
    const QByteArray text = phpResource(name);
    const QList<QByteArrayView> lines = resourceLines(text);
    qsizetype first = 0;
    if (part == ResourcePart::Code) {
        if (!lines.isEmpty() && lines.front() == "<?php")
            ++first;
        // Each of these three steps is optional, and their order matters: the comment is looked
        // for only at the top, so later comments are kept.
        while (first < lines.size() && lines[first].startsWith("//"))
            ++first;
        if (first < lines.size() && lines[first].isEmpty())
            ++first;
    }
    for (qsizetype i = first; i < lines.size(); ++i)
        out.addLine(lines[i]);
}

void appendTemplateLines(LineSink &out, QStringView name, const QList<TemplateValue> &values, TemplatePart part)
{
    const QByteArray text = phpResource(name);
    const QList<QByteArrayView> lines = resourceLines(text);
    const qsizetype content = lines.indexOf(QByteArrayView("{{inhalt}}"));
    // Fails both ways: a template with the marker cannot be copied whole, and one without it
    // cannot be split. Below, content is therefore a valid index whenever it is used.
    if ((content < 0) != (part == TemplatePart::Whole))
        throw Failure(QStringLiteral("Die Programmdatei %1 passt nicht zu diesem Programm.").arg(name));
    qsizetype first = 0;
    qsizetype end = lines.size();
    if (part == TemplatePart::BeforeContent)
        end = content;
    else if (part == TemplatePart::AfterContent)
        first = content + 1;
    for (qsizetype i = first; i < end; ++i)
        out.addLine(filledIn(lines[i], values));
}

} // namespace velbo
