#pragma once
// The text of the box that asks whether to trust a server whose certificate
// or host key was refused: the reason, the server with its port, and the
// fingerprint on lines of its own that no box breaks in the middle.
#include "publish/ServerTrust.h"

#include <QString>
#include <QStringList>

namespace velbo {

// A fingerprint as lines to be read aloud and compared: a certificate's 32
// hex pairs as two lines of 16, a host key's "SHA256:..." as one line.
QStringList fingerprintLines(const QString &fingerprint);

// Reason, "Server: host, Port n", "SHA-256-Fingerabdruck des Zertifikats:"
// (or "des Schlüssels:") and the fingerprint's lines, one paragraph each.
QString trustQuestionText(const IdentityRefusal &refusal);

} // namespace velbo
