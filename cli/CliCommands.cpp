/*
 * Carries out the generate, publish, preview and trust commands in a working directory and returns
 * the exit code of each. The first three run inside withStartState, which loads settings and
 * questions into a QuizSession, hands it to the command and turns a Failure into a message and a
 * code. Generate and publish share generateFiles, and publish contacts the server only once that
 * run has produced quiz data. Trust needs no questions, so it reads the settings itself and has
 * its own handler. Notes, warnings and errors go to io.err, so io.out carries just the result of
 * the command.
 */
#include "cli/CliCommands.h"

#include "cli/TerminalProgress.h"
#include "generator/GenerationRun.h"
#include "generator/QuizOptionFiles.h"
#include "keychain/PasswordKeychain.h"
#include "preview/QuizPreview.h"
#include "publish/PublishPlan.h"
#include "publish/PublishRun.h"
#include "publish/ServerConnection.h"
#include "publish/ServerTrust.h"
#include "questions/QuestionTable.h"
#include "session/QuizRun.h"
#include "session/QuizSession.h"
#include "tools/Error.h"

namespace velbo::cli {
namespace {

// What the program does at start: settings (their notes on stderr), then the
// question file.
QuizSession start(const QString &workDir, Streams io)
{
    // The notes are printed between the two reads, so they appear even when the question file then
    // turns out to be defective.
    QuizSession session(workDir);
    session.readSettings();
    for (const QString &note : session.settingsNotes())
        io.err << note << Qt::endl;
    // The outcome of the load is not looked at here: withStartState asks questionsLoad() for it,
    // so another caller of start() would have to do the same.
    session.readQuestions();
    return session;
}

// The run of "PHP-Quiz erstellen" (kind GenerateOnly) or of "Auf Server
// übertragen" (Upload) on the grid as it is filled at start; on a terminal
// with a progress line while the formulas are converted. A new results
// secret for a quiz that collected before only with newSecret (command
// names the call that gives it).
void generateFiles(QuizRun &run, QuizSession &s, Streams io, QuizRun::Kind kind, bool newSecret,
                   const QString &command)
{
    // prepare() comes before generate() and asks its callback whether a new secret may be made.
    // There is no dialog here, so newSecret from the command line is the answer. When it is false,
    // the warning is printed together with the exact call that would allow it, and the help text
    // promises that the run then stops.
    run.prepare(
        [&](const QString &warning) {
            if (!newSecret)
                io.err << warning << Qt::endl
                       << "Einen neuen Schlüssel legt „velbo-cli " << command << " --neuer-schluessel“ an."
                       << Qt::endl;
            return newSecret;
        },
        kind);
    const QuestionTable grid = QuestionTable::fromRecords(s.questions().questionRecords);
    // Declared before control, whose callback holds a reference to it: progress has to live until
    // generate() has returned.
    TerminalProgress progress(io.err, TerminalProgress::stderrIsTerminal());
    GenerationControl control;
    control.onProgress = [&progress](qsizetype done, qsizetype total) { progress.show(done, total); };
    // Nothing is returned: the outcome stays in the run, and both callers read it from
    // run.outcome().
    run.generate(s.questions(), grid, &control);
}

// Runs a command on the session as it is at start; a missing or defective question file
// stops it before anything is written, a failed write ends it with the error.
template <typename Command>
int withStartState(const QString &workDir, Streams io, Command command)
{
    // Loading and the command share one try block, so a Failure from either ends as its message
    // and Failed. Exceptions of other types pass through to the caller.
    try {
        QuizSession s = start(workDir, io);
        // Tested before the command is called, so a bad question file is reported ahead of
        // anything the command checks itself, such as a blank server name in publish.
        if (s.questionsLoad() != Loaded) {
            io.err << "Keine oder defekte Fragendatei!" << Qt::endl;
            return DefectiveQuestionFile;
        }
        // The session is a local of this block and is passed by reference. It lives until the
        // command returns, which for preview means the whole time the preview is open.
        return command(s);
    } catch (const Failure &f) {
        io.err << f.message() << Qt::endl;
        return Failed;
    }
}

// What velbo-cli sets of a connection beyond the settings: for tests only, a
// shorter wait than the 15 seconds of every step.
FtpOptions cliOptions()
{
    FtpOptions options;
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELBO_TEST_TIMEOUT_SECONDS", &ok);
    // The variable can shorten the wait but not lengthen it. With a default of 15, a value of 3 is
    // taken, while 0, -2, 15 and 60 leave the default; ok is false when the variable is unset or
    // not a number.
    if (ok && seconds > 0 && seconds < options.timeoutSeconds)
        options.timeoutSeconds = seconds;
    return options;
}

// Shared by publish and trust, which print it after the server's identity was refused. It names
// the trust command because publish itself has no option to accept an identity.
const QString TrustHint = QStringLiteral(
    "Prüfen Sie den Fingerabdruck (z. B. mit Ihrem Anbieter). Stimmt er, vertrauen Sie dem Server mit: "
    "velbo-cli trust --yes");

} // namespace

namespace {

// The run's message: on stdout when the include files were written, with
// its warnings on stderr; "Keine Quizdaten vorhanden!" on stderr.
int report(Streams io, IncOutcome outcome, const QuestionRecords &records)
{
    // Without quiz data the warnings are skipped as well, since they concern files that were not
    // written.
    if (outcome == IncOutcome::NoQuizData) {
        io.err << incOutcomeMessage(outcome) << Qt::endl;
        return Failed;
    }
    io.out << incOutcomeMessage(outcome) << Qt::endl;
    // Warnings leave the result at Ok: the files exist, and a script that checks the exit code
    // carries on.
    for (const QString &warning : generationWarnings(records))
        io.err << warning << Qt::endl;
    return Ok;
}

} // namespace

int generate(const QString &workDir, Streams io, bool newSecret)
{
    return withStartState(workDir, io, [&](QuizSession &s) {
        // Declared before the run that is built with it, so it is destroyed after the run.
        PasswordKeychain keychain;
        QuizRun run(s, keychain);
        generateFiles(run, s, io, QuizRun::GenerateOnly, newSecret, QStringLiteral("generate"));
        // The records are fetched after generateFiles(), because the run was given s.questions()
        // to work on.
        return report(io, run.outcome(), s.questions().questionRecords);
    });
}

int publish(const QString &workDir, Streams io, const QString &passwordFromEnvironment, bool passwordIsSet,
            bool createDirectory, bool newSecret)
{
    return withStartState(workDir, io, [&](QuizSession &s) {
        // Checked before generateFiles(), so that a missing server entry ends the command with no
        // quiz files written.
        if (serverFieldIsBlank(s.settings().server.host)) {
            io.err << "Kein FTP-Server in Velbo.ini eingetragen (FTP-Server=)." << Qt::endl;
            return int(Failed);
        }
        PasswordKeychain keychain;
        QuizRun run(s, keychain);
        // A separate flag tells "not set" from "set but empty": a variable that is set replaces
        // the password of the settings whatever it holds, otherwise the run keeps its own.
        if (passwordIsSet)
            run.setPassword(passwordFromEnvironment);
        generateFiles(run, s, io, QuizRun::Upload, newSecret, QStringLiteral("publish"));
        if (run.outcome() == IncOutcome::NoQuizData) {
            // Include files of an earlier run must not go out as this quiz.
            io.err << incOutcomeMessage(run.outcome()) << Qt::endl;
            return int(Failed);
        }
        // Printed before the transfer, so the hints about the quiz are seen even when the upload
        // fails. They do not stop it.
        for (const QString &warning : generationWarnings(s.questions().questionRecords))
            io.err << warning << Qt::endl;
        FtpOptions options = cliOptions();
        // The connection options and this function share the record. The transfer writes the
        // reason of a refusal into it, and the check after run.publish() reads it.
        const auto refusal = std::make_shared<IdentityRefusal>();
        options.security.refusal = refusal;
        // Stands in for a question to the user: the --mkdir option gives the same answer whatever
        // directory is asked about.
        const ServerDirectoryQuestion create = [createDirectory](const QString &) { return createDirectory; };
        const PublishResult result = run.publish(options, {}, create);
        (result.failed ? io.err : io.out) << result.message << Qt::endl;
        // With --mkdir the hint would be pointless, since creation was already allowed and the
        // message above tells what went wrong.
        if (result.directoryMissing && !createDirectory)
            io.err << "Fehlt das Verzeichnis auf dem Server, legt „velbo-cli publish --mkdir“ es an." << Qt::endl;
        // The reason stays None when the transfer failed for some other cause, such as a wrong
        // password; advice about fingerprints would mislead then.
        if (refusal->reason != RefusalReason::None)
            io.err << TrustHint << Qt::endl;
        return int(result.failed ? Failed : Ok);
    });
}

int preview(const QString &workDir, Streams io, const std::function<void()> &waitForStop)
{
    return withStartState(workDir, io, [&](QuizSession &s) {
        // The preview takes the grid and settings directly, without a QuizRun, so no keychain is
        // opened here and no question about a new secret can come up.
        const QuestionTable grid = QuestionTable::fromRecords(s.questions().questionRecords);
        // This object has to stay alive across waitForStop(): the help text promises that the
        // server ends and the directory goes when the user stops the command, which is when it
        // leaves scope.
        const QuizPreview preview(s.questions().title, grid, s.settings(), findPhpProgram(), s.workDir());
        io.out << "Vorschau: " << preview.address().toString() << Qt::endl;
        // Not served means that no PHP web server stands behind the address, so the note tells the
        // user what the page lacks.
        if (!preview.served())
            io.out << StaticPreviewNote << Qt::endl;
        io.out << "Verzeichnis: " << preview.directory() << Qt::endl;
        // Qt::endl also flushes, so the address and this hint are on the terminal before
        // waitForStop() blocks.
        io.out << "Beenden mit Strg+C" << Qt::endl;
        waitForStop();
        return int(Ok);
    });
}

int trust(const QString &workDir, Streams io, bool store)
{
    // withStartState is not used because it would refuse to run without a sound question file, and
    // a server can be trusted before there are any questions.
    try {
        QuizSession session(workDir);
        session.readSettings(); // the questions play no part here
        for (const QString &note : session.settingsNotes())
            io.err << note << Qt::endl;
        const QuizSettings &settings = session.settings();
        if (serverFieldIsBlank(settings.server.host)) {
            io.err << "Kein FTP-Server in Velbo.ini eingetragen (FTP-Server=)." << Qt::endl;
            return Failed;
        }
        // Plain FTP shows neither a certificate nor a host key, so the command ends here instead
        // of opening a connection that could yield no fingerprint.
        if (settings.server.protocol == TransferProtocol::Ftp) {
            io.err << "Mit FTP (unverschlüsselt) weist sich der Server nicht aus; es gibt nichts zu vertrauen. "
                      "Wählen Sie FTPS oder SFTP (FTP-Protokoll= in Velbo.ini)."
                   << Qt::endl;
            return Failed;
        }
        // The connection's own check of the certificate or host key, and no
        // further: no password goes out, nothing is written on the server.
        const auto refusal = std::make_shared<IdentityRefusal>();
        // Two records are needed: refusal is filled when the identity is turned down, seen also
        // tells the fingerprint of one that was accepted.
        const auto seen = std::make_shared<ServerIdentity>();
        const PublishPlan plan = publishPlan(settings, session.workDir(), QString(), cliOptions());
        // A copy, since the plan is const and the two records still have to be added.
        FtpOptions options = plan.options;
        options.security.refusal = refusal;
        options.security.seen = seen;
        // The connection is used for this one call. What the check learned is kept in checked,
        // refusal and seen, which the code below reads.
        const StepOutcome checked =
            openServerConnection({plan.request.host, plan.request.user, {}, plan.request.serverDir}, options)
                ->checkIdentity();
        // Three endings follow from here. No refusal and a fingerprint: the server is trusted
        // already. No refusal and no fingerprint, or a failed step: the connection did not get as
        // far as an identity. A refusal: there is an identity to show and perhaps to store.
        if (refusal->reason == RefusalReason::None) {
            // A step that succeeded is not enough: without a fingerprint the message below would
            // call a server trusted with nothing to show for it.
            if (!checked.ok() || seen->fingerprint.isEmpty()) {
                // No certificate or host key came.
                io.err << checked.message;
                if (!checked.detail.isEmpty())
                    io.err << Qt::endl << checked.detail;
                io.err << Qt::endl;
                return Failed;
            }
            // Reached with and without --yes. Nothing is stored a second time, and the result is
            // Ok, so the command can be repeated in a script.
            io.out << "Der Server " << settings.server.host << " ist bereits vertrauenswürdig; es ist nichts zu tun. "
                   << "SHA-256-Fingerabdruck " << (seen->kind == ServerIdentity::Kind::Certificate ? "des Zertifikats" : "des Schlüssels")
                   << ": " << seen->fingerprint << Qt::endl;
            return Ok;
        }
        // Printed before store is looked at, so that --yes also shows what is about to be trusted.
        io.out << refusalMessage(*refusal) << Qt::endl;
        // An identity that is shown but not stored counts as Failed, which lets a script tell a
        // server still to be trusted from one that is.
        if (!store) {
            io.err << TrustHint << Qt::endl;
            return Failed;
        }
        // Stores the identity recorded during the check above, without connecting again, so the
        // entry belongs to the same certificate or key that the message described. If storing
        // throws a Failure, the confirmation below is not printed.
        TrustStore(session.workDir()).trust(refusal->seen);
        // The port comes from the recorded identity, not from the settings, so the line names the
        // port that the stored entry is for.
        io.out << "Gespeichert: diesem "
               << (refusal->seen.kind == ServerIdentity::Kind::Certificate ? "Zertifikat" : "Schlüssel")
               << " wird für " << settings.server.host << " (Port " << refusal->seen.port << ") vertraut." << Qt::endl;
        return Ok;
    } catch (const Failure &f) {
        io.err << f.message() << Qt::endl;
        return Failed;
    }
}

// The text is written by hand and nothing ties it to the code: a changed option, file name,
// default or exit code has to be changed here too.
QString helpText()
{
    // The adjacent literals are joined into one string at compile time, so each line needs its own
    // \n and the column spacing is part of the text.
    return QStringLiteral(
        "Aufruf: velbo-cli BEFEHL\n"
        "\n"
        "Der Velbo-Generator ohne Fenster, für Skripte und Rechner ohne grafische Anzeige.\n"
        "Gearbeitet wird im aktuellen Verzeichnis: dort liegen die Fragendatei \"fragen.txt\"\n"
        "und die Einstellungsdatei \"Velbo.ini\" des Programms.\n"
        "\n"
        "Befehle:\n"
        "  generate   erstellt das PHP-Quiz wie der Knopf \"PHP-Quiz erstellen\": eine Kopie\n"
        "             der Fragendatei, quiz.inc und result.inc, quiz.php und result.php\n"
        "             (außer bei \"Nur INC-Dateien erzeugen\") und style.css im\n"
        "             PHP-Verzeichnis der Einstellungen (sonst im aktuellen Verzeichnis).\n"
        "  publish    erstellt das Quiz ebenso und überträgt die Dateien danach wie der Knopf\n"
        "             \"Auf Server übertragen\" auf den FTP-Server aus Velbo.ini. Das Passwort\n"
        "             kommt aus der Umgebungsvariablen VELBO_FTP_PASSWORD, wenn sie gesetzt ist,\n"
        "             sonst aus Velbo.ini.\n"
        "             Mit FTPS oder SFTP (FTP-Protokoll= in Velbo.ini) muss sich der Server\n"
        "             ausweisen: ein ungültiges Zertifikat oder ein unbekannter Schlüssel bricht\n"
        "             mit dem SHA-256-Fingerabdruck ab.\n"
        "             Die Dateien kommen erst unter vorläufigen Namen auf den Server und\n"
        "             ersetzen das alte Quiz erst, wenn alle vollständig angekommen sind.\n"
        "  publish --mkdir\n"
        "             legt dabei das Verzeichnis auf dem Server an, wenn es fehlt.\n"
        "  generate --neuer-schluessel, publish --neuer-schluessel\n"
        "             legen einen neuen Ergebnis-Schlüssel an, auch wenn das Quiz schon\n"
        "             Ergebnisse gesammelt hat, deren Schlüssel auf diesem Rechner fehlt\n"
        "             (ohne die Option bricht der Aufruf dann ab: die Ergebnisse auf dem\n"
        "             Server wären mit dem neuen Schlüssel nicht mehr abzuholen).\n"
        "  trust      verbindet sich mit dem Server aus Velbo.ini und zeigt den Fingerabdruck\n"
        "             seines Zertifikats (FTPS) oder Schlüssels (SFTP), wenn ihm noch nicht\n"
        "             vertraut wird. Dabei wird weder ein Passwort gesendet noch etwas auf\n"
        "             den Server geschrieben.\n"
        "  trust --yes  vertraut ihm danach: gespeichert in Velbo-Zertifikate.txt oder\n"
        "             Velbo-known_hosts neben Velbo.ini.\n"
        "  import DATEI [--replace]\n"
        "             liest Fragen aus DATEI (GIFT, Aiken, Moodle XML, CSV, QTI 1.2/2.1; das Format\n"
        "             wird am Inhalt erkannt) und hängt sie an \"fragen.txt\" an, mit --replace\n"
        "             ersetzen sie die Fragen dort. Übersprungenes steht auf stderr.\n"
        "  export FORMAT DATEI\n"
        "             schreibt die Fragen aus \"fragen.txt\" als gift, aiken, moodlexml, csv oder qti21\n"
        "             nach DATEI; Fragen, die das Format nicht fassen kann, nennt stderr.\n"
        "  results fetch\n"
        "             holt die Ergebnisse, die das Quiz mit \"Ergebnisse sammeln\" gesammelt\n"
        "             hat, von Quiz-Adresse= (Velbo.ini) + ergebnisse.php, mit dem Ergebnis-\n"
        "             Schlüssel aus dem Schlüsselbund, und fügt die neuen an ergebnisse.txt an;\n"
        "             was dort steht, bleibt, auch wenn es auf dem Server gelöscht wurde.\n"
        "  results show\n"
        "             zeigt die Statistik von ergebnisse.txt: Einsendungen, Punkte, je Frage\n"
        "             der Anteil richtig und wie oft jede Antwort gewählt wurde.\n"
        "  results analysis [--csv DATEI]\n"
        "             die Auswertung je Frage (Lösungsquote, Trennschärfe, Anteil jeder\n"
        "             Antwort, Hinweis) und des Tests (Mittelwert, Median, Cronbachs Alpha),\n"
        "             ohne die als Testlauf markierten Einsendungen; mit --csv auch als Tabelle.\n"
        "  results compare DATEI1 DATEI2\n"
        "             stellt die Lösungsquote je Frage zweier Ergebnisdateien (z. B. zweier\n"
        "             Klassen) nebeneinander, jeweils ohne die dort markierten Testläufe.\n"
        "  results export DATEI\n"
        "             schreibt ergebnisse.txt als CSV-Tabelle (eine Zeile je Einsendung).\n"
        "  results delete --ja\n"
        "             löscht alle Ergebnisse des Quiz auf dem Server (ergebnisse.txt bleibt).\n"        "  results delete --lokal --ja\n"
        "             löscht ergebnisse.txt auf diesem Rechner (auf dem Server bleibt alles).\n"
        "  preview    erstellt das Quiz in einem temporären Verzeichnis und zeigt die Adresse,\n"
        "             unter der es PHPs eingebauter Webserver auf 127.0.0.1 ausliefert (ohne\n"
        "             PHP: eine Seite nur mit dem Formular). Strg+C beendet den Server und\n"
        "             entfernt das Verzeichnis.\n"
        "  --help     zeigt diese Hilfe.\n"
        "  --version  zeigt die Versionsnummer.\n"
        "\n"
        "Die Einstellungsdatei wird nur gelesen, nie geschrieben; nur wenn \"Ergebnisse sammeln\"\n"
        "eingeschaltet ist, kommt die Ergebnis-Kennung des Quiz hinein (unter ihr liegt der\n"
        "Ergebnis-Schlüssel im Schlüsselbund) oder, wenn kein Schlüsselbund antwortet, der\n"
        "Ergebnis-Schlüssel selbst, verschleiert.\n"
        "\n"
        "Rückgabewerte:\n"
        "  0  fertig\n"
        "  1  eine Datei konnte nicht geschrieben oder übertragen werden, oder die Fragendatei\n"
        "     enthält keine Fragen (\"Keine Quizdaten vorhanden!\": quiz.inc und result.inc\n"
        "     wurden nicht erstellt, publish überträgt nichts); Meldung auf stderr\n"
        "  2  keine oder defekte Fragendatei, beim Import eine unlesbare Datei oder keine\n"
        "     Frage gefunden; nichts wurde geschrieben\n"
        "\n"
        "Hinweise zum Quiz (Fragen ohne markierte richtige Antwort, mehr als 1.000 Fragen)\n"
        "stehen auf stderr; die Dateien werden trotzdem geschrieben.\n");
}

} // namespace velbo::cli
