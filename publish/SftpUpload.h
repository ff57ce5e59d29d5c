#pragma once
// One file into one directory of an SFTP server, over its own connection.
#include "publish/FtpUpload.h"

namespace velbo {

// Like UploadToFTP, with the same five outcomes and messages, over SSH with
// password login. The server's host key must be the one stored for host and
// port in the known-hosts file of options.security.trustDir: an unknown or
// changed key stops the upload before the password is sent, with a message
// that shows the key's fingerprint, and hands the key to
// options.security.refusal. A directory not starting with "/" is taken
// from the login directory.
void UploadToSFTP(const QString &host, const QString &userName, const QString &password,
                  const QString &localFile, const QString &serverDir, bool &failed, QString &message,
                  const FtpOptions &options);

} // namespace velbo
