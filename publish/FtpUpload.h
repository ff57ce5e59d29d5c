#pragma once
// One file into one directory of an FTP server, over its own connection.
#include "publish/ConnectionSecurity.h"
#include "publish/FtpCancel.h"

#include <QString>
#include <functional>

namespace velbo {

struct FtpOptions {
    int port = 21;
    // Each step has this long: connection and greeting together, then each
    // command from when it is sent, the transfer from its latest progress.
    int timeoutSeconds = 15;
    // When set, cancel() ends the upload within a fraction of a second.
    FtpCancel *cancel = nullptr;
    // Told each step as it begins (on the uploading thread): connecting,
    // logging in, changing the directory, transferring the file.
    std::function<void(const QString &step)> onStep;
    ConnectionSecurity security; // FTP by default; FTPS and SFTP checked
};

// The steps as the progress window names them.
QString connectingStep(const QString &host);      // "Verbinde mit <host>…"
QString loggingInStep();                           // "Anmelden…"
QString changingDirectoryStep(const QString &dir); // "Wechsle in das Verzeichnis <dir>…"
QString transferringStep(const QString &fileName); // "Übertrage <file>…"

// The five outcomes of an upload, whatever the protocol.
inline const QString NoConnectionText = QStringLiteral("Keine Verbindung");
inline const QString LoginFailedText = QStringLiteral("Loginfehler!");
inline const QString DirectoryFailedText = QStringLiteral("Verzeichnisproblem!");
inline const QString UploadFailedText = QStringLiteral("Failed to upload file!");
inline const QString UploadedText = QStringLiteral("Datei erfolgreich übertragen!");

// The message of an upload ended by FtpCancel.
inline const QString UploadCancelledText = QStringLiteral("Übertragung abgebrochen");

// Sets failed and message: "Keine Verbindung", "Loginfehler!",
// "Verzeichnisproblem!", "Failed to upload file!" or
// "Datei erfolgreich übertragen!". Blocks until the upload ends; safe to call
// from any thread. One connection per call: USER, PASS, CWD with the directory
// as typed, PASV (EPSV over IPv6), binary STOR under the local file's name.
// An empty user name, password or directory is not sent; the session goes as
// far as it can first, so an unreachable server is still "Keine Verbindung".
// No "QUIT" is sent: the connection is dropped.
void uploadFile(const QString &host, const QString &userName, const QString &password,
                 const QString &localFile, const QString &serverDir, bool &failed, QString &message,
                 const FtpOptions &options = {});

} // namespace velbo
