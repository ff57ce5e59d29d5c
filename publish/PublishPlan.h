#pragma once
// What a publish run needs, made from the settings alone: the request (server,
// user, password, directories) and the connection options (protocol, port,
// the trusted servers).
//
// The window and velbo-cli both build their run this way:
//
//     PublishPlan plan = publishPlan(settings, programDir, password, seamOptions);
//     plan.request.files = ...;                 // what the generation wrote
//     plan.options.security.refusal = refusal;  // per attempt, see ServerTrust.h
//     plan.options.cancel = &cancel;            // optional
//     plan.options.onStep = ...;                // optional
//     PublishResult result = publishUploads(plan.request, progress, plan.options, askCreate);
//
// seamOptions is where a caller's own values come from: the timeout, a CA
// file, the callbacks, and the port that stands for 21 (tests point it at a
// server of their own). Left at its default it changes nothing.
#include "publish/FtpUpload.h"
#include "publish/PublishRun.h"
#include "settings/QuizSettings.h"

namespace velbo {

struct PublishPlan {
    PublishRequest request;
    FtpOptions options;
};

// The port of a connection, the one rule for the window and velbo-cli:
// a port text that is a number from 1 to 65535 (blanks around it aside) is the
// port; an empty or unusable text means the protocol's default port, 22 for
// SFTP and ftpDefaultPort (21 unless a test says otherwise) for FTP and FTPS.
int connectionPort(TransferProtocol protocol, const QString &portText, int ftpDefaultPort = 21);

// The run of the settings: the request from the server fields and the output
// directory (where the generation step writes; the files come from the run
// that wrote them), with the given password (the caller knows where it comes from: the
// password field, VELBO_FTP_PASSWORD, the settings file or the keychain);
// the options are seamOptions with the protocol, the port of connectionPort
// (seamOptions.port as the FTP and FTPS default) and programDir (the
// directory of "Velbo.ini", "/" added when missing) as the directory of the
// trusted certificates and host keys.
PublishPlan publishPlan(const QuizSettings &settings, const QString &programDir, const QString &password,
                        const FtpOptions &seamOptions = {});

} // namespace velbo
