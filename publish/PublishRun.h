#pragma once
// The uploads of a publish run: the generated quiz files, all or nothing,
// with progress values for the progress window.
#include "publish/FtpUpload.h"
#include "publish/ServerConnection.h"

#include <QString>
#include <functional>
#include <memory>

namespace velbo {

// True when the server field names no server (blank, or only blanks and
// control characters): then publishing does nothing at all.
bool serverFieldIsBlank(const QString &serverField);

struct PublishRequest {
    QString host;      // the server field as typed, not trimmed
    QString user;
    QString password;
    QString serverDir;
    QString localDir;  // where the generation step wrote the files, ending in "/"
    // The files of localDir that go up, in this order: those the
    // generation run wrote for the web server (QuizOutput::webFiles).
    QStringList files;
    // The quiz's other files for the web server, which this run does not
    // send (the page shells of a run without them): an earlier run that
    // was killed may have left them under temporary or backup names.
    QStringList otherFiles;
    // The pictures of the quiz, "quiz-bilder/NAME", read from localDir like
    // the quiz files (see PictureUploads.h).
    QStringList pictures;
};

struct PublishResult {
    bool failed = false;
    bool cancelled = false; // ended by options.cancel: no closing message
    bool directoryMissing = false; // the server directory could not be entered
    QString message; // the closing message for the user
};

// Opens the connection of a run; tests stand in for the server with it.
using ConnectionOpener =
    std::function<std::unique_ptr<ServerConnection>(const ServerAddress &address, const FtpOptions &options)>;

// Asked (on the uploading thread) when the server directory cannot be
// entered: true creates it and tries again.
using ServerDirectoryQuestion = std::function<bool(const QString &serverDir)>;

inline const QString PublishSucceededText =
    QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!");
inline const QString PublishFailedPrefix = QStringLiteral("Übertragung auf den Server gescheitert: ");
// The second line of the closing message when the server refused renames.
inline const QString DirectUploadNote = QStringLiteral(
    "Der Server erlaubt kein Umbenennen: Die Dateien wurden direkt unter ihren Namen übertragen. "
    "Bricht eine solche Übertragung ab, können alte und neue Dateien gemischt auf dem Server liegen.");
// The text on the server of a failed upload that was not one of the Part's
// five: a German line instead of "Failed to upload file!".
inline const QString TransferFailedText = QStringLiteral("Datei konnte nicht übertragen werden.");

// The name a file has on the server until every file of the run arrived.
QString temporaryName(const QString &fileName);
// Uploads the request's files under temporary names into the server
// directory (replacing what a killed run may have left under them),
// reporting the progress values 2, 20, 40, 60 and 80 before each file (all
// five for fewer files; evenly rising values for more); then the pictures
// the server's picture list does not name, under temporary names in the
// picture folder (made when there is no list), with values between 80 and
// 100. Only when every file arrived complete are they renamed to their
// names, the pictures first, and temporary files of other names that a
// killed run left are removed; then the pictures of the list the quiz no
// longer uses are removed and the list is written (a failure there is a
// line of the closing message); then 100. A failure or cancel removes the temporary files and leaves the
// files on the server as they were. A server that refuses the first rename
// gets the files directly under their names, and the message says so.
// Blocks until done; call it off the UI thread.
PublishResult publishUploads(const PublishRequest &request, const std::function<void(int)> &progress = {},
                             const FtpOptions &options = {},
                             const ServerDirectoryQuestion &askCreateDirectory = {},
                             const ConnectionOpener &open = openServerConnection);

// The closing line of a failed step: the prefix, the short text and its detail.
QString failureMessage(const StepOutcome &outcome);

} // namespace velbo
