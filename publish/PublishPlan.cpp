/*
 * Turns the settings into the request and options of a run; the files to send are left for the
 * caller to add.
 */
#include "publish/PublishPlan.h"

#include "tools/DirectoryPath.h"
#include "tools/IntegerText.h"

namespace velbo {

int connectionPort(TransferProtocol protocol, const QString &portText, int ftpDefaultPort)
{
    const std::optional<int> port = parseInt32(portText.trimmed());
    // " 2121 " is trimmed and gives 2121; "70000" falls through to the default, which for SFTP
    // ignores ftpDefaultPort.
    if (port && *port >= 1 && *port <= 65535)
        return *port;
    return protocol == TransferProtocol::Sftp ? defaultPort(protocol) : ftpDefaultPort;
}

PublishPlan publishPlan(const QuizSettings &settings, const QString &programDir, const QString &password,
                        const FtpOptions &seamOptions)
{
    PublishPlan plan;
    plan.request.host = settings.server.host;
    plan.request.user = settings.server.user;
    plan.request.password = password;
    plan.request.serverDir = settings.server.directory;
    plan.request.localDir = settings.outputDirectory;

    // The copy comes first so that the settings' protocol and port replace the caller's, while
    // timeout and callbacks are kept.
    plan.options = seamOptions;
    plan.options.port = connectionPort(settings.server.protocol, settings.server.port, seamOptions.port);
    plan.options.security.protocol = settings.server.protocol;
    plan.options.security.trustDir = withTrailingDelimiter(programDir);
    return plan;
}

} // namespace velbo
