#pragma once
// The server certificate check of an FTPS upload: TLS on the control and
// the data connection, the certificate checked against the CA store and
// the host name, or, where the user trusted one certificate for this host
// and port, against exactly that certificate.
#include "publish/ConnectionSecurity.h"

#include <curl/curl.h>

#include <optional>

namespace velbo {

class TlsCertificateCheck {
public:
    TlsCertificateCheck(const ConnectionSecurity &security, const QString &host, int port);

    // Sets the handle's TLS options. Call before curl_easy_perform.
    void apply(CURL *handle);

    // After curl_easy_perform: the refusal when the handshake failed on the
    // certificate.
    std::optional<IdentityRefusal> refusal(CURLcode rc) const;

    // After curl_easy_perform: true when the upload failed on TLS itself
    // (a refused certificate, a server without TLS); message then tells
    // why, and a refusal is handed to security.refusal.
    bool explainFailure(CURLcode rc, const ConnectionSecurity &security, QString &message) const;

    // Called by OpenSSL for each certificate of the chain (internal).
    int verify(int preverifyOk, void *storeContext);

private:
    QString m_host;
    int m_port;
    QString m_caFile;
    QByteArray m_caFileBytes;
    std::optional<QString> m_pinned;
    QString m_fingerprint;     // of the server's certificate, once seen
    int m_firstError = 0;      // OpenSSL's first verification error
    bool m_pinMismatch = false;
};

} // namespace velbo
