#pragma once
// How the quiz goes to the server: plain FTP, FTP over TLS, or SFTP.
#include <QString>
#include <optional>

namespace velbo {

enum class TransferProtocol { Ftp, Ftps, Sftp };

// "FTP", "FTPS", "SFTP" as the settings file holds them; any other text
// (case aside) is nothing.
std::optional<TransferProtocol> protocolFromText(const QString &text);
QString protocolText(TransferProtocol protocol);

// 21 for FTP and FTPS, 22 for SFTP.
int defaultPort(TransferProtocol protocol);

// The port to use: the port text when it is a number from 1 to 65535,
// otherwise (empty too) the protocol's default.
int effectivePort(TransferProtocol protocol, const QString &portText);

} // namespace velbo
