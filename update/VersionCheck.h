#pragma once
// The question to the maker's web server whether a newer version exists.
#include <QString>
#include <QUrl>

namespace velbo {

struct VersionAnswer {
    bool ok = false;
    QString body;  // the version text the server sent, decoded by its declared charset
    QString error; // when !ok: the status line ("HTTP/1.1 404 Not Found") or the connection error
};

// POSTs "id=1" to versionUrl and waits in a local event loop for the answer.
VersionAnswer queryVersion(const QUrl &versionUrl);

// The address of the version query: SiteBaseURL + "version.txt".
QUrl versionUrl(const QString &siteBaseUrl);

} // namespace velbo
