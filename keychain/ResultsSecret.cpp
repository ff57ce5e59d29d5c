#include "keychain/ResultsSecret.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace velbo {
namespace {

bool isSecret(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

} // namespace

QString resultsSecretAccount(const QString &programDirectory)
{
    return QStringLiteral("Ergebnisse:") + programDirectory;
}

std::optional<QString> resultsSecret(PasswordKeychain &keychain, const QString &programDirectory, bool create)
{
    const QString account = resultsSecretAccount(programDirectory);
    if (const std::optional<QString> stored = keychain.read(account); stored && isSecret(*stored))
        return stored;
    if (!create)
        return std::nullopt;
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const QString secret = QString::fromLatin1(bytes.toHex());
    if (!keychain.write(account, secret))
        return std::nullopt;
    return secret;
}

QString resultsSecretHash(const QString &secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret.toLatin1(), QCryptographicHash::Sha256).toHex());
}

} // namespace velbo
