#include "keychain/ResultsSecret.h"

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "tools/Scramble.h"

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

const QString PhpSection = QStringLiteral("PHP-Einstellungen");

QString iniPath(const QString &programDirectory)
{
    return programDirectory + (programDirectory.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
           + SettingsFileName;
}

std::optional<QString> secretInFile(const QString &programDirectory)
{
    IniFile ini;
    ini.load(iniPath(programDirectory));
    const QString stored =
        UnscrambleString(ini.value(PhpSection, ResultsSecretKey).value_or(QString()), SettingsScrambleKey);
    if (isSecret(stored))
        return stored;
    return std::nullopt;
}

bool storeSecretInFile(const QString &programDirectory, const QString &secret)
{
    IniFile ini;
    const QString path = iniPath(programDirectory);
    if (!ini.load(path)) // never replace a file whose other lines cannot be kept
        return false;
    ini.writeString(PhpSection, ResultsSecretKey, ScrambleString(secret, SettingsScrambleKey));
    try {
        ini.save(path);
    } catch (...) {
        return false;
    }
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
    const bool withKeychain = keychain.available();
    if (withKeychain) {
        if (const std::optional<QString> stored = keychain.read(account); stored && isSecret(*stored))
            return stored;
    }
    // Kept in the file while there was no keychain (and moved into one that
    // answers now).
    if (const std::optional<QString> inFile = secretInFile(programDirectory)) {
        if (withKeychain)
            keychain.write(account, *inFile);
        return inFile;
    }
    if (!create)
        return std::nullopt;
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const QString secret = QString::fromLatin1(bytes.toHex());
    // A keychain that refuses it (no default keyring, no prompt at hand)
    // leaves it to the file, as with the FTP password.
    if (!(withKeychain && keychain.write(account, secret)) && !storeSecretInFile(programDirectory, secret))
        return std::nullopt;
    return secret;
}

QString resultsSecretHash(const QString &secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret.toLatin1(), QCryptographicHash::Sha256).toHex());
}

QString resultsDatabaseFileName(const QString &secret)
{
    const QByteArray hash = QCryptographicHash::hash("datei:" + secret.toLatin1(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral(".ht-") + QString::fromLatin1(hash.left(32)) + QStringLiteral(".sqlite");
}

} // namespace velbo
