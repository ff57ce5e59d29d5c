#pragma once
// The server directory over FTP or FTPS (libcurl). Plain FTP opens a
// connection of its own for every step; FTPS keeps one connection and one
// login for all steps of the object's life.
#include "publish/ServerConnection.h"

#include <memory>

namespace velbo {

class FtpConnection : public ServerConnection {
public:
    FtpConnection(const ServerAddress &address, const FtpOptions &options);
    ~FtpConnection() override;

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
