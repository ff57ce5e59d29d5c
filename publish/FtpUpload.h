#pragma once
// One file into one directory of an FTP server, over its own connection.
#include <QString>

namespace velbo {

struct FtpOptions {
    int port = 21;
    int timeoutSeconds = 15; // connection and greeting, each reply, a stalled transfer
};

// Sets failed and message: "Keine Verbindung", "Loginfehler!",
// "Verzeichnisproblem!", "Failed to upload file!" or
// "Datei erfolgreich übertragen!". Blocks until the upload ends.
void UploadToFTP(const QString &host, const QString &userName, const QString &password,
                 const QString &localFile, const QString &serverDir, bool &failed, QString &message,
                 const FtpOptions &options = {});

} // namespace velbo
