#pragma once
// The fixed PHP and server files of a quiz: files of their own in
// generator/php/, compiled into the program. The writers add only the
// values of a quiz around them.
#include "generator/OutputFile.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

namespace velbo {

// The bytes of generator/php/<name>.
QByteArray phpResource(QStringView name);

// Which lines of a resource a writer copies.
enum class ResourcePart {
    Whole, // every line
    Code,  // without the opening "<?php", the comment below it and one blank
           // line: what follows the values a writer has written in PHP already
};

// The lines of generator/php/<name>, each to out as one line.
void appendResourceLines(LineSink &out, QStringView name, ResourcePart part = ResourcePart::Whole);

// A value of a page template: what stands for "{{name}}".
struct TemplateValue {
    QByteArrayView name;
    QByteArray value;
};

// Which lines of a page template a writer copies; a template with room for
// lines the writer makes itself marks their place by a line "{{inhalt}}".
enum class TemplatePart {
    Whole,         // every line
    BeforeContent, // the lines above "{{inhalt}}"
    AfterContent,  // the lines below it
};

// The lines of the template generator/php/<name>, each "{{name}}" replaced
// by its value in one pass (a value is never read for further names), each
// to out as one line.
void appendTemplateLines(LineSink &out, QStringView name, const QList<TemplateValue> &values,
                         TemplatePart part = TemplatePart::Whole);

} // namespace velbo
