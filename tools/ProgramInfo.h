#pragma once
#include <QString>

namespace velbo {

// The program's version; also the first line of every question file it writes.
inline const QString ProgramVersion = QStringLiteral("V1.00");

// Base address of the maker's web server (a build setting), ending in "/".
inline const QString SiteBaseURL = QStringLiteral(VELBO_SITE_BASE_URL);

} // namespace velbo
