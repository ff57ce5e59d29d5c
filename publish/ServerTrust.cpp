/*
 * Keeps trusted certificates and host keys as lines of two text files and words the message for a
 * refused identity. Lookups and trust() build the entry name with the same helper, so what trust()
 * stores under a host and port is what a later lookup finds. The directory is the only state held
 * in memory: each lookup reads its file again and so sees an entry stored meanwhile. An empty
 * directory means there is no store: lookups find nothing, and trust() throws.
 */
#include "publish/ServerTrust.h"

#include "tools/Error.h"
#include "tools/DirectoryPath.h"
#include "tools/SaveFile.h"

#include <QCryptographicHash>
#include <QList>

namespace velbo {
namespace {

// "host:port" for certificates; for host keys the form of OpenSSH's
// known_hosts: the bare host for port 22, "[host]:port" otherwise.
QByteArray certificateEntryName(const QString &host, int port)
{
    // Names are compared byte by byte, so another spelling of the host is another entry. Host
    // "server" and port 990 give "server:990".
    return host.toUtf8() + ':' + QByteArray::number(port);
}

QByteArray hostKeyEntryName(const QString &host, int port)
{
    // Host "server" gives "server" for port 22 and "[server]:2222" for port 2222.
    if (port == 22)
        return host.toUtf8();
    return '[' + host.toUtf8() + "]:" + QByteArray::number(port);
}

// The lines of a trust file split at blanks; comments and empty lines left out.
QList<QList<QByteArray>> readEntries(const QString &path)
{
    QList<QList<QByteArray>> entries;
    QByteArray bytes;
    // An unreadable file counts as one without entries.
    if (!readWholeFile(path, bytes))
        return entries;
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.isEmpty() || t.startsWith('#'))
            continue;
        // Runs of blanks and tabs become one space first, so the split yields no empty fields and
        // the field positions hold.
        entries.append(t.simplified().split(' '));
    }
    return entries;
}

// Replaces the entry named name (first field) by fields, or adds it.
void storeEntry(const QString &path, const QByteArray &header, const QList<QByteArray> &fields)
{
    // The old comment lines are dropped by readEntries, so the header is written anew each time
    // and does not pile up.
    QByteArray out = header;
    for (const QList<QByteArray> &entry : readEntries(path)) {
        // Every old line of that name goes, duplicates included; the new entry ends up last.
        if (entry.value(0) != fields.value(0))
            out += entry.join(' ') + '\n';
    }
    out += fields.join(' ') + '\n';
    writeFileAtomically(path, out);
}

} // namespace

QString refusalReasonText(const IdentityRefusal &r)
{
    switch (r.reason) {
    case RefusalReason::Expired:
        return QStringLiteral("Das Zertifikat des Servers ist abgelaufen.");
    case RefusalReason::NotYetValid:
        return QStringLiteral("Das Zertifikat des Servers ist noch nicht gültig.");
    case RefusalReason::WrongHost:
        return QStringLiteral("Das Zertifikat des Servers ist für einen anderen Servernamen ausgestellt, nicht für „%1“.")
            .arg(r.seen.host);
    case RefusalReason::SelfSigned:
        return QStringLiteral("Das Zertifikat des Servers ist selbst ausgestellt (unbekannter Aussteller).");
    case RefusalReason::UnknownIssuer:
        return QStringLiteral("Der Aussteller des Server-Zertifikats ist unbekannt.");
    case RefusalReason::InvalidCertificate:
        return QStringLiteral("Das Zertifikat des Servers ist ungültig (%1).").arg(r.detail);
    case RefusalReason::CertificateChanged:
        return QStringLiteral("WARNUNG: Das Zertifikat des Servers hat sich geändert, seit ihm vertraut wurde. "
                              "Jemand könnte die Verbindung abfangen.");
    case RefusalReason::UnknownHostKey:
        return QStringLiteral("Der Server „%1“ ist noch unbekannt; seinem Schlüssel wurde noch nicht vertraut.")
            .arg(r.seen.host);
    case RefusalReason::HostKeyChanged:
        return QStringLiteral("WARNUNG: Der Schlüssel des Servers hat sich geändert, seit ihm vertraut wurde. "
                              "Jemand könnte die Verbindung abfangen.");
    case RefusalReason::None:
        break;
    }
    // Reached for None: the text is empty.
    return {};
}

QString refusalMessage(const IdentityRefusal &refusal)
{
    const bool certificate = refusal.seen.kind == ServerIdentity::Kind::Certificate;
    // One arg() call fills all three places at once, so a "%2" inside the reason text, say from
    // the host name, is not taken for a placeholder.
    return QStringLiteral("%1 SHA-256-Fingerabdruck %2: %3")
        .arg(refusalReasonText(refusal),
             certificate ? QStringLiteral("des Zertifikats") : QStringLiteral("des Schlüssels"),
             refusal.seen.fingerprint);
}

QString hostKeyFingerprint(const QByteArray &key)
{
    // The hash has 32 bytes, which make 44 base64 characters, or 43 without the one "=" at the
    // end.
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:")
        + QString::fromLatin1(hash.toBase64(QByteArray::OmitTrailingEquals));
}

TrustStore::TrustStore(QString dir) : m_dir(std::move(dir))
{
    // An empty directory stays empty, because the other methods test for that.
    if (!m_dir.isEmpty())
        m_dir = withTrailingDelimiter(m_dir);
}

std::optional<QString> TrustStore::pinnedCertificate(const QString &host, int port) const
{
    if (m_dir.isEmpty())
        return std::nullopt;
    const QByteArray name = certificateEntryName(host, port);
    for (const QList<QByteArray> &entry : readEntries(m_dir + PinnedCertificatesFileName)) {
        // The first match counts; a line without a fingerprint is passed over.
        if (entry.size() >= 2 && entry[0] == name)
            return QString::fromLatin1(entry[1]);
    }
    return std::nullopt;
}

std::optional<std::pair<QByteArray, QByteArray>> TrustStore::knownHostKey(const QString &host, int port) const
{
    if (m_dir.isEmpty())
        return std::nullopt;
    const QByteArray name = hostKeyEntryName(host, port);
    for (const QList<QByteArray> &entry : readEntries(m_dir + KnownHostsFileName)) {
        // Fields are name, key type and base64 key; further ones are ignored. The key is returned
        // decoded, ready to compare with the raw bytes a server sends.
        if (entry.size() >= 3 && entry[0] == name)
            return std::pair{entry[1], QByteArray::fromBase64(entry[2])};
    }
    return std::nullopt;
}

void TrustStore::trust(const ServerIdentity &identity) const
{
    if (m_dir.isEmpty())
        throw Failure(QStringLiteral("Kein Verzeichnis für vertraute Server angegeben."));
    if (identity.kind == ServerIdentity::Kind::Certificate) {
        storeEntry(m_dir + PinnedCertificatesFileName,
                   "# Zertifikate, denen der Velbo-Generator vertraut: Server:Port SHA-256-Fingerabdruck\n",
                   {certificateEntryName(identity.host, identity.port), identity.fingerprint.toLatin1()});
    } else {
        storeEntry(m_dir + KnownHostsFileName, QByteArray(),
                   {hostKeyEntryName(identity.host, identity.port), identity.keyType, identity.key.toBase64()});
    }
}

} // namespace velbo
