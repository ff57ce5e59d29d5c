/*
 * Puts together the question about a refused server from the reason, the address and the
 * fingerprint, which is cut into lines only when it consists of hex pairs.
 */
#include "publish/TrustQuestionText.h"

namespace velbo {

QStringList fingerprintLines(const QString &fingerprint)
{
    // A host key's "SHA256:..." also splits in two at its colon, which is why the prefix is tested
    // besides the number of pairs.
    const QStringList pairs = fingerprint.split(QLatin1Char(':'));
    // Hex pairs joined by ":" (a certificate); anything else stays whole.
    if (pairs.size() < 2 || fingerprint.startsWith(QLatin1String("SHA256:")))
        return {fingerprint};
    constexpr qsizetype PerLine = 16;
    QStringList lines;
    // 32 pairs give lines from i = 0 and i = 16. mid() stops at the end of the list, so a shorter
    // rest is fine.
    for (qsizetype i = 0; i < pairs.size(); i += PerLine)
        lines << pairs.mid(i, PerLine).join(QLatin1Char(':'));
    return lines;
}

QString trustQuestionText(const IdentityRefusal &refusal)
{
    const bool certificate = refusal.seen.kind == ServerIdentity::Kind::Certificate;
    QString text = refusalReasonText(refusal);
    text += QStringLiteral("\n\nServer: %1, Port %2").arg(refusal.seen.host).arg(refusal.seen.port);
    text += certificate ? QStringLiteral("\nSHA-256-Fingerabdruck des Zertifikats:")
                        : QStringLiteral("\nSHA-256-Fingerabdruck des Schlüssels:");
    for (const QString &line : fingerprintLines(refusal.seen.fingerprint))
        text += QLatin1Char('\n') + line;
    return text;
}

} // namespace velbo
