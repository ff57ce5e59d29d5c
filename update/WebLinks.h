#pragma once
// The maker's web pages that the help tab opens in the browser.
#include "tools/ProgramInfo.h"

#include <QString>

namespace velbo {

// Online help and program information: SiteBaseURL + "inhalt.html".
QString helpPageAddress(const QString &siteBaseUrl = SiteBaseURL);

// Suggestions for improvement: SiteBaseURL + "feedback.html".
QString feedbackPageAddress(const QString &siteBaseUrl = SiteBaseURL);

// The maker's home page, offered when a newer version exists: SiteBaseURL itself.
QString homePageAddress(const QString &siteBaseUrl = SiteBaseURL);

} // namespace velbo
