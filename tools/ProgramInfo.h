#pragma once
#include <QString>

namespace velbo {

// The program's version; also the first line of every question file it writes.
inline const QString ProgramVersion = QStringLiteral("V1.00");
// The version line of a question file that carries question details
// (several right answers, feedback, pictures) on its record terminators;
// readers of "V1.00" files accept it and pass the details over.
inline const QString DetailedFileVersion = QStringLiteral("V1.10");

// Base address of the maker's web server (a build setting), ending in "/".
inline const QString SiteBaseURL = QStringLiteral(VELBO_SITE_BASE_URL);

} // namespace velbo
