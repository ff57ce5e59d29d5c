/*
 * Converts protocol names to enum values and back, and picks the port; bad port text falls back to
 * a default, while an unknown protocol name comes back as an empty optional for the caller to
 * settle.
 */
#include "settings/TransferProtocol.h"

#include "tools/IntegerText.h"

namespace velbo {

std::optional<TransferProtocol> protocolFromText(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("FTP"))
        return TransferProtocol::Ftp;
    if (t == QLatin1String("FTPS"))
        return TransferProtocol::Ftps;
    if (t == QLatin1String("SFTP"))
        return TransferProtocol::Sftp;
    return std::nullopt;
}

QString protocolText(TransferProtocol protocol)
{
    switch (protocol) {
    case TransferProtocol::Ftps:
        return QStringLiteral("FTPS");
    case TransferProtocol::Sftp:
        return QStringLiteral("SFTP");
    case TransferProtocol::Ftp:
        break;
    }
    return QStringLiteral("FTP");
}

int defaultPort(TransferProtocol protocol)
{
    return protocol == TransferProtocol::Sftp ? 22 : 21;
}

int effectivePort(TransferProtocol protocol, const QString &portText)
{
    const std::optional<int> port = parseInt32(portText.trimmed());
    // "0" and "70000" are numbers but out of range, so with SFTP both give 22, as empty text does.
    if (port && *port >= 1 && *port <= 65535)
        return *port;
    return defaultPort(protocol);
}

} // namespace velbo
