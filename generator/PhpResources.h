#pragma once
// The fixed PHP and server files of a quiz: files of their own in
// generator/php/, compiled into the program. The writers add only the
// values of a quiz around them.
#include "generator/OutputFile.h"

#include <QByteArray>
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

} // namespace velbo
