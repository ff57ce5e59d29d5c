/*
 * Judges the server's certificate during the TLS handshake and explains a failure afterwards.
 * apply() hands this object's address to the curl handle; libcurl passes it to onSslContext, which
 * stores it in the SSL_CTX, where onVerify finds it again and calls verify(). That method notes
 * the fingerprint, the first error and a pin mismatch, and refusal() and explainFailure() read
 * these notes once the transfer has ended. The object must therefore outlive the transfer and stay
 * at its address.
 */
#include "publish/TlsCertificateCheck.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace velbo {
namespace {

// The slot number under which an SSL_CTX keeps its check. The static is set once per process, so
// the code that stores the pointer and the code that reads it use the same slot.
int checkIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// SHA-256 of the whole certificate as upper-case hex pairs joined by ":", 32 pairs or 95
// characters. verify() compares it with the pinned one as text, so a change of case or separator
// here would make stored fingerprints stop matching. Empty when there is no certificate or the
// digest fails.
QString certificateFingerprint(X509 *cert)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!cert || X509_digest(cert, EVP_sha256(), digest, &length) != 1)
        return {};
    const QByteArray hex = QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length))
                               .toHex(':')
                               .toUpper();
    return QString::fromLatin1(hex);
}

// OpenSSL passes no user pointer here, so the check is reached from the store by way of the
// connection and its context.
int onVerify(int preverifyOk, X509_STORE_CTX *store)
{
    auto *ssl = static_cast<SSL *>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto *check = ssl ? static_cast<TlsCertificateCheck *>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), checkIndex()))
                      : nullptr;
    // With no check to ask, the handshake is refused rather than left to OpenSSL's own result.
    if (!check)
        return 0;
    return check->verify(preverifyOk, store);
}

// libcurl hands over each new TLS context (control and data connection):
// the check watches its verification.
CURLcode onSslContext(CURL *, void *sslContext, void *user)
{
    auto *ctx = static_cast<SSL_CTX *>(sslContext);
    // An error returned here makes libcurl give up the connection, so none goes on without the
    // check attached.
    if (SSL_CTX_set_ex_data(ctx, checkIndex(), user) != 1)
        return CURLE_SSL_CONNECT_ERROR;
    // With SSL_VERIFY_PEER a 0 from onVerify ends the handshake on the client side.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, onVerify);
    return CURLE_OK;
}

// Sorts OpenSSL's error into the reasons the user is told. What falls to the default gets its
// detail from certificateErrorText(): a revoked certificate becomes InvalidCertificate with "es
// wurde widerrufen".
RefusalReason reasonOf(int error)
{
    switch (error) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return RefusalReason::Expired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return RefusalReason::NotYetValid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return RefusalReason::WrongHost;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return RefusalReason::SelfSigned;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return RefusalReason::UnknownIssuer;
    default:
        return RefusalReason::InvalidCertificate;
    }
}

// What else is wrong with a certificate, in German (OpenSSL's texts are
// English).
QString certificateErrorText(int error)
{
    switch (error) {
    case X509_V_ERR_CERT_REVOKED:
        return QStringLiteral("es wurde widerrufen");
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_CERT_CHAIN_TOO_LONG:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
        return QStringLiteral("seine Unterschrift lässt sich nicht prüfen");
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
    case X509_V_ERR_INVALID_PURPOSE:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_REJECTED:
        return QStringLiteral("es darf für diesen Zweck nicht verwendet werden");
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
        return QStringLiteral("seine Gültigkeitsdauer ist fehlerhaft");
    case X509_V_ERR_EE_KEY_TOO_SMALL:
    case X509_V_ERR_CA_KEY_TOO_SMALL:
    case X509_V_ERR_CA_MD_TOO_WEAK:
        return QStringLiteral("sein Schlüssel oder Prüfverfahren ist zu schwach");
    default:
        return QStringLiteral("Fehler %1 der Zertifikatsprüfung").arg(error);
    }
}

} // namespace

// The pinned certificate is looked up once, here; a certificate trusted later takes effect only
// with a new object.
TlsCertificateCheck::TlsCertificateCheck(const ConnectionSecurity &security, const QString &host, int port)
    : m_host(host), m_port(port), m_caFile(security.caFile), m_caFileBytes(security.caFile.toLocal8Bit()),
      m_pinned(TrustStore(security.trustDir).pinnedCertificate(host, port))
{
}

void TlsCertificateCheck::apply(CURL *h)
{
    // TLS is demanded for control and data connection alike: a server without it ends the transfer
    // with CURLE_USE_SSL_FAILED, which explainFailure() turns into its own message.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // A trusted certificate stands for this host and port: it is compared
    // as a whole, so its names are not looked at. Every other certificate
    // must name the host.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, m_pinned ? 0L : 2L);
    if (!m_caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, m_caFileBytes.constData());
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, this);
    // A resumed session would skip the certificate exchange, and with it verify(), so sessions are
    // not cached.
    curl_easy_setopt(h, CURLOPT_SSL_SESSIONID_CACHE, 0L);
}

int TlsCertificateCheck::verify(int preverifyOk, void *storeContext)
{
    auto *store = static_cast<X509_STORE_CTX *>(storeContext);
    // This is the server's own certificate, not the one of the chain that the current call is
    // about, so the fingerprint is the same for each call of one handshake.
    const QString fingerprint = certificateFingerprint(X509_STORE_CTX_get0_cert(store));
    if (m_fingerprint.isEmpty())
        m_fingerprint = fingerprint;
    if (m_pinned) {
        if (!fingerprint.isEmpty() && fingerprint == *m_pinned) {
            // A match overrules the CA result. The error must be cleared as well: libcurl reads
            // the verification result after the handshake and would still refuse a self-signed
            // certificate that is pinned.
            X509_STORE_CTX_set_error(store, X509_V_OK);
            return 1;
        }
        // The data connection may show another certificate than the control connection did, so the
        // refusal must name the one that failed to match.
        m_fingerprint = fingerprint;
        m_pinMismatch = true;
        return 0;
    }
    // Only the first error is kept, as the cause to report; preverifyOk is passed on unchanged, so
    // without a pin OpenSSL's judgement stands.
    if (!preverifyOk && m_firstError == 0)
        m_firstError = X509_STORE_CTX_get_error(store);
    return preverifyOk;
}

std::optional<IdentityRefusal> TlsCertificateCheck::refusal(CURLcode rc) const
{
    // An empty fingerprint means that no certificate was seen, so the failure came before the
    // check, for instance while connecting.
    if (rc == CURLE_OK || m_fingerprint.isEmpty())
        return std::nullopt;
    IdentityRefusal r;
    r.seen.kind = ServerIdentity::Kind::Certificate;
    r.seen.host = m_host;
    r.seen.port = m_port;
    r.seen.fingerprint = m_fingerprint;
    // The order matters: a mismatch comes first, then OpenSSL's error, and only then libcurl's
    // code. Other failures, such as a refused login after a good handshake, are no refusal.
    if (m_pinMismatch) {
        r.reason = RefusalReason::CertificateChanged;
    } else if (m_firstError != 0) {
        r.reason = reasonOf(m_firstError);
        if (r.reason == RefusalReason::InvalidCertificate)
            r.detail = certificateErrorText(m_firstError);
    } else if (rc == CURLE_PEER_FAILED_VERIFICATION) {
        // The chain was good; libcurl's host name check refused it.
        r.reason = RefusalReason::WrongHost;
    } else {
        return std::nullopt;
    }
    return r;
}

bool TlsCertificateCheck::explainFailure(CURLcode rc, const ConnectionSecurity &security, QString &message) const
{
    // The identity is handed over whatever rc says, so the caller also learns the certificate of a
    // successful transfer.
    if (security.seen && !m_fingerprint.isEmpty()) {
        security.seen->kind = ServerIdentity::Kind::Certificate;
        security.seen->host = m_host;
        security.seen->port = m_port;
        security.seen->fingerprint = m_fingerprint;
    }
    if (rc == CURLE_USE_SSL_FAILED) {
        message = QStringLiteral("Keine Verbindung (der Server bietet kein FTPS an)");
        return true;
    }
    const std::optional<IdentityRefusal> r = refusal(rc);
    // Not a TLS matter: message stays untouched and the caller has to explain rc itself.
    if (!r)
        return false;
    message = refusalMessage(*r);
    if (security.refusal)
        *security.refusal = *r;
    return true;
}

} // namespace velbo
