/*
 * Page names are appended to the base address without a separator, so the base must end in "/".
 */
#include "update/WebLinks.h"

namespace velbo {

QString helpPageAddress(const QString &siteBaseUrl)
{
    return siteBaseUrl + QStringLiteral("inhalt.html");
}

QString feedbackPageAddress(const QString &siteBaseUrl)
{
    return siteBaseUrl + QStringLiteral("feedback.html");
}

QString homePageAddress(const QString &siteBaseUrl)
{
    return siteBaseUrl;
}

} // namespace velbo
