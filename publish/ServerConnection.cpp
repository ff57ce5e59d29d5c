/*
 * Chooses the connection class by the protocol in the options: Sftp gets an SftpConnection, every
 * other value an FtpConnection.
 */
#include "publish/ServerConnection.h"

#include "publish/FtpConnection.h"
#include "publish/SftpConnection.h"

namespace velbo {

std::unique_ptr<ServerConnection> openServerConnection(const ServerAddress &address, const FtpOptions &options)
{
    if (options.security.protocol == TransferProtocol::Sftp)
        return std::make_unique<SftpConnection>(address, options);
    return std::make_unique<FtpConnection>(address, options);
}

QString uploadMessageOf(const StepOutcome &outcome)
{
    // The outcome's detail is left out here.
    return outcome.ok() ? UploadedText : outcome.message;
}

} // namespace velbo
