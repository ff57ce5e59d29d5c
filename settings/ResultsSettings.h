#pragma once
// Where a quiz that collects results is reached and keeps them: its public
// address, how long the server keeps them, and the database (empty server:
// SQLite beside the quiz). Keys of the section "PHP-Einstellungen", each
// written only when set or already in the file; a first start writes none.
// The database password goes to the keychain; only where there is none it
// is kept scrambled in "Datenbank-Passwort", like the FTP password.
#include "settings/IniFile.h"

#include <QString>
#include <optional>

namespace velbo {

inline constexpr int MaxDeleteAfterDays = 3650;

// The teacher's endpoint in the quiz directory, which the generated quiz
// carries and the program fetches from.
inline const QString ResultsEndpointName = QStringLiteral("ergebnisse.php");

struct ResultsSettings {
    QString quizAddress;     // "Quiz-Adresse": the quiz directory, e.g. https://schule.example/quiz/
    int deleteAfterDays = 0; // "Ergebnisse löschen nach Tagen": 0 = at the end of the school year
    QString databaseServer;  // "Datenbank-Server": empty = SQLite
    QString databaseName;    // "Datenbank-Name"
    QString databaseUser;    // "Datenbank-Benutzer"
    QString databasePort;    // "Datenbank-Port", as typed; empty = the default
    QString databasePassword; // plain; scrambled only in the settings file
    bool operator==(const ResultsSettings &) const = default;
};

// deleteAfterDays from 0 to MaxDeleteAfterDays; what is not a number reads as 0.
ResultsSettings readResultsSettings(const IniFile &ini);
void writeResultsSettings(IniFile &ini, const ResultsSettings &settings);

// The keychain entry of the database password: "Datenbank:<user>@<server>".
QString databaseAccount(const ResultsSettings &settings);

// "Ergebnisse-Kennung": names the quiz (not secretly) for the keychain entry
// of its results secret, so that the secret goes wherever the folder with
// "Velbo.ini" goes. Written once results are collected, never at a first
// start: 32 lowercase hexadecimal digits.
inline const QString ResultsIdentifierKey = QStringLiteral("Ergebnisse-Kennung");

// The identifier in the file; nothing when it is missing or not of that form.
std::optional<QString> readResultsIdentifier(const IniFile &ini);
void writeResultsIdentifier(IniFile &ini, const QString &identifier);
// A new identifier, at random.
QString newResultsIdentifier();

} // namespace velbo
