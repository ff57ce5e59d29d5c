#pragma once
// The protocol of an upload and what its server must prove.
#include "publish/ServerTrust.h"
#include "settings/TransferProtocol.h"

#include <QString>
#include <memory>

namespace velbo {

struct ConnectionSecurity {
    TransferProtocol protocol = TransferProtocol::Ftp;
    // The directory of the trusted certificates and known host keys (the
    // settings file's directory); empty: none.
    QString trustDir;
    // FTPS: a file of CA certificates to check against instead of the
    // system's store (tests use their own CA); empty: the system's store.
    QString caFile;
    // Filled when an upload stops because the server's certificate or host
    // key was refused, so that the caller can offer to trust it.
    std::shared_ptr<IdentityRefusal> refusal;
    // Filled with the certificate or host key the server showed, accepted
    // or not.
    std::shared_ptr<ServerIdentity> seen;
};

} // namespace velbo
