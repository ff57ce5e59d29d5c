#pragma once
// A connection to the server directory of a publish run: uploads under any
// name, each checked for its size on the server, then renames, removals and
// the creation of the directory; reading a small file and making a folder
// inside the directory. A name may lead into a folder of the directory
// ("quiz-bilder/a.png"). FTPS and SFTP keep one session (one login)
// for everything; plain FTP opens a connection per upload or download, and
// the renames, checks and removals in a row share one.
#include "publish/FtpUpload.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace velbo {

// What ended a step. The first five are the outcomes of a single upload.
enum class StepFault {
    None,
    NoConnection, // unreachable, no greeting, connection closed before the login
    Login,        // user name or password refused
    Directory,    // the server directory cannot be entered
    Transfer,     // local file unreadable, data connection or transfer failed
    Incomplete,   // the server holds fewer or more bytes than were sent
    Refused,      // a rename, removal or mkdir was refused by the server
    Cancelled,
};

// A small file read from the server directory.
struct FetchedFile {
    bool missing = false;  // not there (nor its folder): no failure
    bool tooLarge = false; // more bytes than allowed: bytes stays empty
    QByteArray bytes;
};

struct StepOutcome {
    StepFault fault = StepFault::None;
    // The short text of the fault, the same for every protocol
    // ("Keine Verbindung", "Loginfehler!", ...).
    QString message;
    // What exactly happened, in German ("Der Server hat sich 15 Sekunden
    // lang nicht gemeldet."); may be empty.
    QString detail;
    bool ok() const { return fault == StepFault::None; }
};

class ServerConnection {
public:
    virtual ~ServerConnection() = default;

    // Stores localFile in the server directory as remoteName (replacing a
    // file of that name) and checks that the server holds all its bytes.
    virtual StepOutcome upload(const QString &localFile, const QString &remoteName) = 0;
    // Renames from to to, where no file named to is expected. When it fails,
    // certain tells whether the server answered with a refusal (nothing was
    // renamed); otherwise (a lost connection, no answer, a cancel) the
    // rename may or may not have happened.
    virtual StepOutcome renameFile(const QString &from, const QString &to, bool &certain) = 0;
    // Whether the server directory holds a file of that name; where the
    // server cannot tell, there is taken to be one.
    virtual StepOutcome exists(const QString &name, bool &there) = 0;
    // Removes those of the names that are there; a missing one is fine.
    virtual StepOutcome remove(const QStringList &names) = 0;
    // Creates the server directory and the directories above it.
    virtual StepOutcome makeDirectory() = 0;
    // Reads remoteName, at most limit bytes of it, within four times the
    // time-out of a step.
    virtual StepOutcome fetch(const QString &remoteName, qint64 limit, FetchedFile &file) = 0;
    // Creates the folder name inside the server directory; one that is
    // there already is fine.
    virtual StepOutcome makeFolder(const QString &name) = 0;
    // These names are removed, where present, at the start of the next
    // step, over the same connection; a failure there goes unnoticed.
    virtual void removeFirst(const QStringList &names) = 0;
    // Connects and checks the server's identity as every step does (FTPS:
    // the certificate in the TLS handshake; SFTP: the host key), then drops
    // the connection: no password is sent, nothing is read or written. A
    // refused identity fails as a step does (security.refusal is filled);
    // security.seen gets what the server showed. Plain FTP: the greeting.
    virtual StepOutcome checkIdentity() = 0;
};

struct ServerAddress {
    QString host; // as typed, not trimmed
    QString user;
    QString password;
    QString serverDir;
};

// A connection by the protocol of options.security (nothing is sent yet).
std::unique_ptr<ServerConnection> openServerConnection(const ServerAddress &address, const FtpOptions &options);

// The Part texts of the upload outcomes; Transfer and Incomplete are
// "Failed to upload file!" there.
QString uploadMessageOf(const StepOutcome &outcome);

} // namespace velbo
