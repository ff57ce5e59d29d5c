#pragma once
// The server directory over SFTP (libcurl with libssh2): one SSH session and
// one login for all steps of the object's life.
#include "publish/ServerConnection.h"

#include <memory>

namespace velbo {

class SftpConnection : public ServerConnection {
public:
    // The server's host key must be the one stored for host and port in the
    // known-hosts file of options.security.trustDir: an unknown or changed
    // key stops the first step before the password is sent. A directory not
    // starting with "/" is taken from the login directory.
    SftpConnection(const ServerAddress &address, const FtpOptions &options);
    ~SftpConnection() override;

    StepOutcome upload(const QString &localFile, const QString &remoteName) override;
    StepOutcome renameFile(const QString &from, const QString &to, bool &certain) override;
    StepOutcome exists(const QString &name, bool &there) override;
    StepOutcome remove(const QStringList &names) override;
    StepOutcome makeDirectory() override;
    StepOutcome fetch(const QString &remoteName, qint64 limit, FetchedFile &file) override;
    StepOutcome makeFolder(const QString &name) override;
    void removeFirst(const QStringList &names) override;
    StepOutcome checkIdentity() override;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace velbo
