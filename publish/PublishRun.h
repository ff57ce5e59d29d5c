#pragma once
// The uploads of a publish run: the generated quiz files, one connection
// each, with progress values for the progress window.
#include "publish/FtpUpload.h"

#include <QString>
#include <functional>

namespace velbo {

// True when the server field names no server (blank, or only blanks and
// control characters): then publishing does nothing at all.
bool serverFieldIsBlank(const QString &FTPServer);

struct PublishRequest {
    QString host;      // the server field as typed, not trimmed
    QString user;
    QString password;
    QString serverDir;
    QString localDir;  // where the generation step wrote the files, ending in "/"
    bool genOnlyInc = true;
};

struct PublishResult {
    bool failed = false;
    bool cancelled = false; // ended by options.cancel: no closing message
    QString message; // the closing message for the user
};

// Has the shape of UploadToFTP, so tests can stand in for the server.
using FtpUploader = std::function<void(const QString &host, const QString &userName,
                                       const QString &password, const QString &localFile,
                                       const QString &serverDir, bool &failed, QString &message,
                                       const FtpOptions &options)>;

inline const QString PublishSucceededText =
    QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!");
inline const QString PublishFailedPrefix = QStringLiteral("Übertragung auf den Server gescheitert: ");

// Uploads "style.css", then "result.inc" and "quiz.inc", then "result.php"
// and "quiz.php" unless genOnlyInc, reporting the progress values 2, 20, 40,
// 60, 80 and 100 on the way. A failed "style.css" ends the run at once (100
// follows); a later failure does not stop it. The run has failed when any
// upload failed, and its message carries the message of the first one that
// did. Blocks until all uploads are done; call it off the UI thread. Once
// options.cancel is cancelled, no further upload starts and the result is
// marked cancelled.
PublishResult publishUploads(const PublishRequest &request,
                             const std::function<void(int)> &progress = {},
                             const FtpUploader &uploader = UploadToFTP,
                             const FtpOptions &options = {});

} // namespace velbo
