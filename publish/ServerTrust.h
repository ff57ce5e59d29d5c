#pragma once
// What the program knows about a server's identity: the certificates of
// FTPS servers the user chose to trust although their check failed, and
// the host keys of SFTP servers. Both live in files of their own beside
// the settings file; nothing in them switches a check off, each entry
// trusts exactly one certificate or key for one host and port.
#include <QByteArray>
#include <QString>
#include <optional>

namespace velbo {

inline const QString PinnedCertificatesFileName = QStringLiteral("Velbo-Zertifikate.txt");
inline const QString KnownHostsFileName = QStringLiteral("Velbo-known_hosts");

// The certificate or host key a server showed.
struct ServerIdentity {
    enum class Kind { Certificate, HostKey };
    Kind kind = Kind::Certificate;
    QString host;
    int port = 0;
    // Certificate: SHA-256 of the certificate, upper-case hex pairs joined
    // by ":". Host key: "SHA256:" and the base64 of the key's SHA-256
    // without padding, as ssh-keygen -l shows it.
    QString fingerprint;
    QByteArray keyType; // host key only: "ssh-ed25519", "ecdsa-sha2-nistp256", ...
    QByteArray key;     // host key only: the key as the server sent it
};

// Why a server's identity was not accepted.
enum class RefusalReason {
    None,
    Expired,             // certificate past its end date
    NotYetValid,         // certificate before its start date
    WrongHost,           // certificate made out for another host name
    SelfSigned,          // certificate signed by itself
    UnknownIssuer,       // certificate from an issuer the system does not know
    InvalidCertificate,  // any other failed check (detail says which)
    CertificateChanged,  // differs from the certificate trusted for this host
    UnknownHostKey,      // an SFTP server not seen before
    HostKeyChanged,      // differs from the host key stored for this host
};

struct IdentityRefusal {
    RefusalReason reason = RefusalReason::None;
    ServerIdentity seen;
    QString detail; // the TLS library's own words for InvalidCertificate
};

// The German message for the user: reason, host and fingerprint.
QString refusalMessage(const IdentityRefusal &refusal);
// Its first sentence: why the identity was refused.
QString refusalReasonText(const IdentityRefusal &refusal);

// The fingerprint of a host key as ssh-keygen -l shows it.
QString hostKeyFingerprint(const QByteArray &key);

// The trusted certificates and known host keys kept in directory dir (the
// settings file's directory). Every change replaces the file atomically.
class TrustStore {
public:
    explicit TrustStore(QString dir);

    std::optional<QString> pinnedCertificate(const QString &host, int port) const;
    // The known host key of host and port: type and key.
    std::optional<std::pair<QByteArray, QByteArray>> knownHostKey(const QString &host, int port) const;

    // Trusts exactly this certificate or host key for its host and port,
    // replacing what was trusted for them before. Throws velbo::Failure when
    // the file cannot be written.
    void trust(const ServerIdentity &identity) const;

private:
    QString m_dir;
};

} // namespace velbo
