#pragma once
// The directory a quiz is generated into, checked before the first file is
// written: it has to be there and take new files.
#include <QString>

namespace velbo {

// Throws velbo::Failure, naming the directory, when it is not an existing
// directory or no file can be created in it.
void requireOutputDirectory(const QString &directory);

} // namespace velbo
