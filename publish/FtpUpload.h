#pragma once
// One file into one directory of an FTP server, over its own connection.
#include "publish/ConnectionSecurity.h"

#include <QString>

namespace velbo {

struct FtpOptions {
    int port = 21;
    int timeoutSeconds = 15; // connection and greeting, each reply, a stalled transfer
    ConnectionSecurity security; // FTP by default; FTPS and SFTP checked
};

// Sets failed and message: "Keine Verbindung", "Loginfehler!",
// "Verzeichnisproblem!", "Failed to upload file!" or
// "Datei erfolgreich übertragen!". Blocks until the upload ends; safe to call
// from any thread. One connection per call: USER, PASS, CWD with the directory
// as typed, PASV (EPSV over IPv6), binary STOR under the local file's name.
// An empty user name, password or directory is not sent; the session goes as
// far as it can first, so an unreachable server is still "Keine Verbindung".
void UploadToFTP(const QString &host, const QString &userName, const QString &password,
                 const QString &localFile, const QString &serverDir, bool &failed, QString &message,
                 const FtpOptions &options = {});

} // namespace velbo
