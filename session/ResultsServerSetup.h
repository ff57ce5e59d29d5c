#pragma once
// The values the generated storage of a collecting quiz is made with, taken
// from the settings and the keychain when a run of the quiz is prepared
// (QuizRun).
#include "generator/ResultsFiles.h"
#include "keychain/PasswordKeychain.h"
#include "settings/QuizSettings.h"

#include <functional>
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

// Why a new secret would cost results: the quiz was made to collect before
// (its storage is in the output directory, or results were fetched), but its
// secret is not on this machine.
inline const QString NewResultsSecretWarning = QStringLiteral(
    "Dieses Quiz hat schon Ergebnisse gesammelt, aber sein Ergebnis-Schlüssel ist auf diesem Rechner nicht zu "
    "finden (weder im Schlüsselbund noch in Velbo.ini). Mit einem neuen Schlüssel speichert das Quiz in eine neue "
    "Datenbank; die Ergebnisse, die schon auf dem Server liegen, kann das Programm dann nicht mehr abholen.");
inline const QString NoNewResultsSecretText =
    QStringLiteral("Es wurde kein neuer Ergebnis-Schlüssel angelegt. Das Quiz wurde nicht erstellt.");

// Asked with NewResultsSecretWarning before such a new secret is made; true
// makes it.
using NewResultsSecretConsent = std::function<bool(const QString &warning)>;

// Nothing when the quiz does not collect results; otherwise the hash of the
// results secret of programDirectory (made on first use), the SQLite file
// name derived from it, the retention and the database with its password
// (settings.results.databasePassword, filled from the keychain at start).
// A secret that is there is never replaced; a new one for a quiz that
// collected before is made only with consent. Throws velbo::Failure
// (NoResultsSecretText or NoKeychainNoResultsSecretText, naming the settings
// file) when no secret can be kept, NoNewResultsSecretText without consent;
// nothing is written then.
std::optional<ResultsServer> resultsServerFor(const QuizSettings &settings, PasswordKeychain &keychain,
                                              const QString &programDirectory,
                                              const NewResultsSecretConsent &consent);

} // namespace velbo
