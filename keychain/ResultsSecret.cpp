#include "keychain/ResultsSecret.h"

#include "settings/IniFile.h"
#include "settings/ResultsSettings.h"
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
        unscramble(ini.value(PhpSection, ResultsSecretKey).value_or(QString()), SettingsScrambleKey);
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
    ini.writeString(PhpSection, ResultsSecretKey, scramble(secret, SettingsScrambleKey));
    try {
        ini.save(path);
    } catch (...) {
        return false;
    }
    return true;
}

std::optional<QString> identifierInFile(const QString &programDirectory)
{
    IniFile ini;
    ini.load(iniPath(programDirectory));
    return readResultsIdentifier(ini);
}

QString identifierAccount(const QString &identifier)
{
    return QStringLiteral("Ergebnisse:") + identifier;
}

// Where earlier versions filed the secret.
QString pathAccount(const QString &programDirectory)
{
    return QStringLiteral("Ergebnisse:") + programDirectory;
}

std::optional<QString> secretIn(PasswordKeychain &keychain, const QString &account)
{
    if (const std::optional<QString> stored = keychain.read(account); stored && isSecret(*stored))
        return stored;
    return std::nullopt;
}

// Files secret in the keychain under the quiz's identifier, first giving
// the quiz one in "Velbo.ini" where it has none.
bool fileUnderIdentifier(PasswordKeychain &keychain, const QString &programDirectory,
                         std::optional<QString> &identifier, const QString &secret)
{
    if (!identifier) {
        IniFile ini;
        const QString path = iniPath(programDirectory);
        if (!ini.load(path)) // never replace a file whose other lines cannot be kept
            return false;
        const QString made = newResultsIdentifier();
        writeResultsIdentifier(ini, made);
        try {
            ini.save(path);
        } catch (...) {
            return false;
        }
        identifier = made;
    }
    return keychain.write(identifierAccount(*identifier), secret);
}

} // namespace

QString resultsSecretAccount(const QString &programDirectory)
{
    const std::optional<QString> identifier = identifierInFile(programDirectory);
    return identifier ? identifierAccount(*identifier) : pathAccount(programDirectory);
}

std::optional<QString> resultsSecret(PasswordKeychain &keychain, const QString &programDirectory, bool create)
{
    std::optional<QString> identifier = identifierInFile(programDirectory);
    const bool withKeychain = keychain.available();
    if (withKeychain) {
        if (identifier)
            if (std::optional<QString> stored = secretIn(keychain, identifierAccount(*identifier)))
                return stored;
        // Filed under the folder's path by an earlier version: it moves to
        // the quiz's identifier (and stays where it is when it cannot).
        const QString oldAccount = pathAccount(programDirectory);
        if (std::optional<QString> stored = secretIn(keychain, oldAccount)) {
            if (fileUnderIdentifier(keychain, programDirectory, identifier, *stored))
                keychain.remove(oldAccount);
            return stored;
        }
    }
    // Kept in the file while there was no keychain (and filed in one that
    // answers now).
    if (const std::optional<QString> inFile = secretInFile(programDirectory)) {
        if (withKeychain)
            fileUnderIdentifier(keychain, programDirectory, identifier, *inFile);
        return inFile;
    }
    if (!create)
        return std::nullopt;
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const QString secret = QString::fromLatin1(bytes.toHex());
    // A keychain that refuses it (no default keyring, no prompt at hand)
    // leaves it to the file, as with the FTP password.
    if (!(withKeychain && fileUnderIdentifier(keychain, programDirectory, identifier, secret))
        && !storeSecretInFile(programDirectory, secret))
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
