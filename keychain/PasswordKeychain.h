#pragma once
// The FTP password in the system keychain (the Secret Service, through
// QtKeychain). Where no keychain service runs, the password stays in
// "Velbo.ini", scrambled as it always was.
#include "settings/QuizSettings.h"

#include <QString>
#include <optional>

namespace velbo {

inline const QString KeychainService = QStringLiteral("Velbo-Generator");
inline const QString NoKeychainNote =
    QStringLiteral("Kein Schlüsselbund gefunden: das Passwort wird verschleiert in Velbo.ini gespeichert.");

// Blocking access to the keychain; each call waits for its answer in a
// local event loop (a Qt application object must exist).
class PasswordKeychain {
public:
    // True when a keychain service answers; asked once, then remembered.
    bool available();
    // Nothing when the entry is missing or there is no keychain.
    std::optional<QString> read(const QString &account);
    bool write(const QString &account, const QString &password);
    bool remove(const QString &account);

private:
    std::optional<bool> m_available;
};

// The keychain entry of the FTP access: "<user>@<server>".
QString ftpAccount(const QuizSettings &settings);

// Fills settings.server.password from the keychain when the settings file holds
// none. With migrate, a password still scrambled in the file is copied into
// the keychain (the next write of the file leaves it out).
// The database password of the results likewise (account "Datenbank:<user>@<server>").
void readPasswordFromKeychain(QuizSettings &settings, PasswordKeychain &keychain, bool migrate);
void readDatabasePasswordFromKeychain(ResultsSettings &settings, PasswordKeychain &keychain, bool migrate);

// Writes the settings file; with a keychain the password goes there and
// "FTP-Passwort" stays empty, without one it is scrambled into the file as
// always. True when the keychain holds it.
bool writeSettingsWithKeychain(const QString &iniPath, const QuizSettings &settings, PasswordKeychain &keychain);

} // namespace velbo
