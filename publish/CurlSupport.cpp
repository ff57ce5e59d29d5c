#include "publish/CurlSupport.h"

namespace velbo {

void initCurlOnce()
{
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)init;
}

CurlEasy::CurlEasy()
{
    initCurlOnce();
    h = curl_easy_init();
}

CurlEasy::~CurlEasy()
{
    if (h)
        curl_easy_cleanup(h);
}

bool hasLineBreakOrNul(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return true;
    }
    return false;
}

std::optional<QByteArray> hostForUrl(const QString &host)
{
    if (host.isEmpty())
        return std::nullopt;
    if (host.contains(QLatin1Char(':'))) {
        QString inner = host;
        if (inner.startsWith(QLatin1Char('[')) && inner.endsWith(QLatin1Char(']')))
            inner = inner.mid(1, inner.size() - 2);
        if (inner.isEmpty())
            return std::nullopt;
        for (const QChar c : inner) {
            const char16_t u = c.unicode();
            const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
            if (!hex && u != ':' && u != '.')
                return std::nullopt;
        }
        return '[' + inner.toLatin1() + ']';
    }
    for (const QChar c : host) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('_'))
            return std::nullopt;
    }
    return host.toUtf8(); // names beyond ASCII are converted by libcurl (IDN)
}

QString secondsText(int seconds)
{
    return seconds == 1 ? QStringLiteral("1 Sekunde") : QStringLiteral("%1 Sekunden").arg(seconds);
}

} // namespace velbo
