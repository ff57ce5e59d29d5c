#pragma once
// The values the generated storage of a collecting quiz is made with, taken
// from the settings and the keychain by the window and velbo-cli before they
// call the generation.
#include "generator/ResultsFiles.h"
#include "keychain/PasswordKeychain.h"
#include "settings/QuizSettings.h"

#include <optional>

namespace velbo {

// Why no results secret could be kept: Velbo.ini could not be written,
// after the keychain refused it or where there is none.
inline const QString NoResultsSecretText = QStringLiteral(
    "Für „Ergebnisse sammeln“ konnte kein Schlüssel angelegt werden: Der Schlüsselbund hat ihn nicht angenommen, "
    "und in %1 kann nicht geschrieben werden. Das Quiz wurde nicht erstellt.");
inline const QString NoKeychainNoResultsSecretText = QStringLiteral(
    "Für „Ergebnisse sammeln“ konnte kein Schlüssel angelegt werden: Es gibt keinen Schlüsselbund, und in %1 kann "
    "nicht geschrieben werden. Das Quiz wurde nicht erstellt.");

// Nothing when the quiz does not collect results; otherwise the hash of the
// results secret of programDirectory (made on first use), the SQLite file
// name derived from it, the retention and the database with its password
// (settings.results.databasePassword, filled from the keychain at start).
// Throws velbo::Failure (NoResultsSecretText or NoKeychainNoResultsSecretText,
// naming the settings file) when no secret can be kept.
std::optional<ResultsServer> resultsServerFor(const QuizSettings &settings, PasswordKeychain &keychain,
                                              const QString &programDirectory);

} // namespace velbo
