#pragma once
// Small pieces the FTP and SFTP connections share.
#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <optional>

namespace velbo {

void initCurlOnce();

struct CurlEasy {
    CURL *h = nullptr;
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy &) = delete;
    CurlEasy &operator=(const CurlEasy &) = delete;
};

bool hasLineBreakOrNul(const QString &text);

// The host as an address needs it (an IPv6 address in brackets); nothing
// when the text cannot name a host at all (blanks, slashes, an "@" ...),
// which is reported like a host that cannot be found.
std::optional<QByteArray> hostForUrl(const QString &host);

// "15 Sekunden" / "1 Sekunde".
QString secondsText(int seconds);

} // namespace velbo
