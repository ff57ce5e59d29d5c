#pragma once
// Result collection on the server: with "Ergebnisse sammeln", each sent form
// of the quiz is stored by the generated PHP, and the teacher fetches or
// deletes the results through "ergebnisse.php" with the secret that only the
// program holds.
//
// Files beside the quiz: "ergebnisse.php" (the teacher's endpoint),
// "ergebnisse-speicher.php" (configuration, connection, table, retention,
// storing; requested directly it answers 404 with nothing), and the folder
// "ergebnisse-daten/" (an empty "index.html", a ".htaccess" that denies every
// request) with the SQLite file ".ht-<32 hex>.sqlite".
#include "generator/OutputFile.h"
#include "generator/QuizFiles.h"
#include "questions/QuestionRec.h"
#include "settings/QuizOptions.h"
#include "settings/ResultsSettings.h"

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace velbo {

// What the generated storage needs to know, as plain values: the caller
// takes the secret and the database password from the keychain.
struct ResultsServer {
    QString secretHash;   // resultsSecretHash(secret): what the endpoint compares with
    QString databaseFile; // resultsDatabaseFileName(secret): the SQLite file in "ergebnisse-daten/"
    int deleteAfterDays = 0; // 0: at the end of the school year (the last 1 August passed)
    QString databaseServer;  // empty: SQLite
    QString databaseName;
    QString databaseUser;
    QString databasePassword;
    QString databasePort; // as typed; empty: the default port
};

inline const QString ResultsStorageName = QStringLiteral("ergebnisse-speicher.php");
inline const QString ResultsFolderName = QStringLiteral("ergebnisse-daten");

// The fields of "quiz.inc" with collection (generator/php/formular-*.inc):
// a token the storage issues for each visit (signed with a key from the
// secret's hash, checked when the form comes back) and the field "Kürzel"
// after the opening of the form, and a last field before its end that
// shows the form arrived whole.
FormFields collectingFormFields();

// The PHP at the head of "result.inc" that checks the form arrived whole
// (PHP's max_input_vars drops the last fields of a long form), scores the
// questions shown and stores the submission once per token. The scoring is
// the result page's: for questions with details the one of DetailedResult.h,
// which the page then does not write again (writeCollectingQuiz). drawn: the
// questions a pool shows, 0 when all are shown; poolKey as in QuestionPool.h.
void appendResultCollection(LineSink &out, const QuestionRecords &questionRecords, const QuizOptions &options,
                            std::size_t drawn, const QByteArray &poolKey);

// "ergebnisse.php", "ergebnisse-speicher.php" and the folder
// "ergebnisse-daten/" with its "index.html" and ".htaccess" in
// outputDirectory (ending in "/"). questionCount: the questions of the quiz.
void writeResultsFiles(const QString &outputDirectory, const ResultsServer &server, std::size_t questionCount);

// "quiz.inc" and "result.inc" of a collecting quiz, then the files of
// writeResultsFiles; poolKey as for writeQuizInc.
void writeCollectingQuiz(const QString &outputDirectory, const QString &quizTitle,
                         const QuestionRecords &questionRecords, const QuizOptions &options,
                         const QByteArray &poolKey, const ResultsServer &server);

// The lines of the two PHP files (tests).
void resultsStorageLines(LineSink &out, const ResultsServer &server, std::size_t questionCount);
void resultsEndpointLines(LineSink &out);

// The texts the pupil reads on the result page.
inline const QString ResultsCutText = QStringLiteral(
    "Von Ihren Antworten sind nur %1 von %2 auf dem Server angekommen: Er nimmt nicht alle Felder dieses langen "
    "Formulars an (PHP-Einstellung max_input_vars). Die Antworten werden deshalb nicht gewertet und nicht "
    "gespeichert; fehlende Antworten zählen nicht als falsch. Bitte sagen Sie es Ihrer Lehrkraft.");
inline const QString ResultsBusyText = QStringLiteral(
    "Ihre Antworten konnten gerade nicht gespeichert werden, weil der Server ausgelastet ist. Bitte laden Sie "
    "diese Seite in einer Minute neu; Ihre Antworten werden dabei nicht doppelt gezählt.");
inline const QString ResultsStoredText = QStringLiteral("Ihre Antworten wurden gespeichert.");
inline const QString ResultsAgainText = QStringLiteral(
    "Dieses Formular wurde schon gesendet und gespeichert (%1 von %2 Punkten); es wird nicht noch einmal gezählt.");
inline const QString ResultsMissingExtensionText = QStringLiteral(
    "Ihre Antworten konnten nicht gespeichert werden: Auf dem Server fehlt die PHP-Erweiterung „%1“. Bitte sagen "
    "Sie es Ihrer Lehrkraft.");
inline const QString ResultsFailedText = QStringLiteral(
    "Ihre Antworten konnten nicht gespeichert werden: Die Datenbank ist nicht erreichbar. Bitte sagen Sie es Ihrer "
    "Lehrkraft.");
inline const QString ResultsNoTokenText =
    QStringLiteral("Diese Antworten wurden nicht gespeichert: Das Formular ist veraltet. Bitte rufen Sie das Quiz neu auf.");

} // namespace velbo
