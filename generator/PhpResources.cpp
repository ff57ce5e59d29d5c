#include "generator/PhpResources.h"

#include "tools/Error.h"

#include <QFile>
#include <QString>

namespace velbo {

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
    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        lines.append(QByteArrayView(text).sliced(start, end - start));
        start = end + 1;
    }
    qsizetype first = 0;
    if (part == ResourcePart::Code) {
        if (!lines.isEmpty() && lines.front() == "<?php")
            ++first;
        while (first < lines.size() && lines[first].startsWith("//"))
            ++first;
        if (first < lines.size() && lines[first].isEmpty())
            ++first;
    }
    for (qsizetype i = first; i < lines.size(); ++i)
        out.addLine(lines[i]);
}

} // namespace velbo
