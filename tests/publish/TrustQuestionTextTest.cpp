// The text of the box that asks whether to trust a server: the port named,
// the fingerprint on lines of its own.
#include "publish/TrustQuestionText.h"

#include <gtest/gtest.h>

using namespace velbo;

// The splitting of the fingerprint is checked alone before the whole texts, so a wrong split shows
// up apart from wrong wording.
TEST(TrustQuestionText, NamesServerAndPortAndKeepsTheFingerprintWhole)
{
    const QString certificate = QStringLiteral("00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:"
                                               "F0:E1:D2:C3:B4:A5:96:87:78:69:5A:4B:3C:2D:1E:0F");
    const QString key = QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU");
    // 32 hex pairs come back as two lines of 16. The colon at the break is dropped: one line ends
    // in FF, the next starts with F0.
    EXPECT_EQ(fingerprintLines(certificate),
              (QStringList{QStringLiteral("00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF"),
                           QStringLiteral("F0:E1:D2:C3:B4:A5:96:87:78:69:5A:4B:3C:2D:1E:0F")}));
    // This form has no colon between bytes to break at, so it has to stay one line.
    EXPECT_EQ(fingerprintLines(key), QStringList{key});

    IdentityRefusal refusal;
    refusal.reason = RefusalReason::SelfSigned;
    refusal.seen = {ServerIdentity::Kind::Certificate, QStringLiteral("ftp.schule.example"), 990, certificate, {}, {}};
    EXPECT_EQ(trustQuestionText(refusal),
              QStringLiteral("Das Zertifikat des Servers ist selbst ausgestellt (unbekannter Aussteller).\n\n"
                             "Server: ftp.schule.example, Port 990\n"
                             "SHA-256-Fingerabdruck des Zertifikats:\n"
                             "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF\n"
                             "F0:E1:D2:C3:B4:A5:96:87:78:69:5A:4B:3C:2D:1E:0F"));

    // The refusal object is reused, so reason and identity are both replaced; the opening sentence
    // follows the one, server, port and fingerprint the other.
    refusal.reason = RefusalReason::UnknownHostKey;
    refusal.seen = {ServerIdentity::Kind::HostKey, QStringLiteral("sftp.schule.example"), 2222, key, {}, {}};
    // Here the opening sentence names the server as well, and the label speaks of the key instead
    // of the certificate.
    EXPECT_EQ(trustQuestionText(refusal),
              QStringLiteral("Der Server „sftp.schule.example“ ist noch unbekannt; seinem Schlüssel wurde noch nicht "
                             "vertraut.\n\nServer: sftp.schule.example, Port 2222\n"
                             "SHA-256-Fingerabdruck des Schlüssels:\n") + key);
}
