#pragma once
// The secret with which the teacher's copy of the program fetches and
// deletes the results that a quiz collected on the server. The program
// makes it; it lives in the keychain, and the server keeps only its hash.
#include "keychain/PasswordKeychain.h"

#include <QString>
#include <optional>

namespace velbo {

// The keychain entry of the results secret of the quiz kept in
// programDirectory: "Ergebnisse:" and the quiz's identifier
// ("Ergebnisse-Kennung" in its "Velbo.ini"), so that a folder moved or
// renamed keeps its secret. Where the file names none yet: the entry of
// earlier versions, "Ergebnisse:" and the folder's path.
QString resultsSecretAccount(const QString &programDirectory);

// The secret (64 hexadecimal digits); with create, a new random one is
// made and stored when none is there yet (with an identifier for the quiz
// where "Velbo.ini" has none). A secret still filed under the folder's path
// moves to the identifier. Nothing when there is none, or none could be
// stored. Where no keychain service answers, or it refuses the new secret,
// it is kept scrambled in "Velbo.ini" of programDirectory
// ("Ergebnisse-Schlüssel" in "PHP-Einstellungen"), as the FTP password is then.
std::optional<QString> resultsSecret(PasswordKeychain &keychain, const QString &programDirectory, bool create);

// What the server keeps of the secret: its SHA-256, in hexadecimal.
QString resultsSecretHash(const QString &secret);

// The name of the SQLite file on the server, stable for a secret and not to
// be guessed without it: ".ht-" and the first 32 hexadecimal digits of the
// SHA-256 of "datei:" and the secret, then ".sqlite".
QString resultsDatabaseFileName(const QString &secret);

inline const QString ResultsSecretKey = QStringLiteral("Ergebnisse-Schlüssel");

} // namespace velbo
