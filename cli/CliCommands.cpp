#include "cli/CliCommands.h"

#include "generator/GenerationRun.h"
#include "generator/QuizOptionFiles.h"
#include "preview/QuizPreview.h"
#include "keychain/PasswordKeychain.h"
#include "publish/PublishRun.h"
#include "publish/ServerTrust.h"
#include "questions/QuestionTable.h"
#include "settings/SettingsFile.h"
#include "tools/Error.h"

namespace velbo::cli {
namespace {

QString withDelimiter(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// What the program does at start: settings, then the question file.
struct StartState {
    QuizSettings settings;
    QuestionData data;
    std::uint8_t loadResult = NoFile;
};

StartState start(const QString &prog_Path, Streams io)
{
    StartState s;
    s.settings = readSettingsFile(prog_Path + SettingsFileName, prog_Path);
    for (const QString &note : settingsFileNotes(prog_Path + SettingsFileName))
        io.err << note << Qt::endl;
    s.loadResult = initQuestions_Text(prog_Path + QuestionFileName, s.data.Questions_Text, s.data.FileVer, s.data.Title);
    if (s.loadResult == Loaded)
        s.data.Questions_Rec = SetQuestions_Rec(s.data.Questions_Text.lines);
    return s;
}

// The button run "PHP-Quiz erstellen" on the grid as it is filled at start.
IncOutcome generateFiles(StartState &s)
{
    const QuestionTable grid = QuestionTable::fromRecords(s.data.Questions_Rec);
    const IncOutcome outcome = genINC_Files(s.data, grid, s.settings.questions_Path, s.settings.options);
    genPageFiles(s.settings, s.settings.questions_Path, s.data.Title);
    return outcome;
}

// Runs a command on the start state; a missing or defective question file
// stops it before anything is written, a failed write ends it with the error.
template <typename Command>
int withStartState(const QString &workDir, Streams io, Command command)
{
    try {
        StartState s = start(withDelimiter(workDir), io);
        if (s.loadResult != Loaded) {
            io.err << "Keine oder defekte Fragendatei!" << Qt::endl;
            return DefectiveQuestionFile;
        }
        return command(s);
    } catch (const Failure &f) {
        io.err << f.message() << Qt::endl;
        return Failed;
    }
}

// The connection of the settings: protocol, port, the trusted servers
// beside the settings file.
FtpOptions connectionOptions(const QuizSettings &settings, const QString &workDir,
                             const std::shared_ptr<IdentityRefusal> &refusal)
{
    FtpOptions options;
    options.port = effectivePort(settings.FTPProtocol, settings.FTPPort);
    options.security.protocol = settings.FTPProtocol;
    options.security.trustDir = withDelimiter(workDir);
    options.security.refusal = refusal;
    // For tests only: a shorter wait than the 15 seconds of every step.
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELBO_TEST_TIMEOUT_SECONDS", &ok);
    if (ok && seconds > 0 && seconds < options.timeoutSeconds)
        options.timeoutSeconds = seconds;
    return options;
}

// The password of the settings file, or of the keychain when the file
// holds none.
QString storedPassword(QuizSettings settings)
{
    PasswordKeychain keychain;
    readPasswordFromKeychain(settings, keychain, false);
    return settings.FTPPassword;
}

const QString TrustHint = QStringLiteral(
    "Prüfen Sie den Fingerabdruck (z. B. mit Ihrem Anbieter). Stimmt er, vertrauen Sie dem Server mit: "
    "velbo-cli trust --yes");

} // namespace

namespace {

// The run's message: on stdout when the include files were written, with
// its warnings on stderr; "Keine Quizdaten vorhanden!" on stderr.
int report(Streams io, IncOutcome outcome, const QuestionArr &records)
{
    if (outcome == IncOutcome::NoQuizData) {
        io.err << incOutcomeMessage(outcome) << Qt::endl;
        return Failed;
    }
    io.out << incOutcomeMessage(outcome) << Qt::endl;
    for (const QString &warning : generationWarnings(records))
        io.err << warning << Qt::endl;
    return Ok;
}

} // namespace

int generate(const QString &workDir, Streams io)
{
    return withStartState(workDir, io, [&](StartState &s) {
        const IncOutcome outcome = generateFiles(s);
        return report(io, outcome, s.data.Questions_Rec);
    });
}

int publish(const QString &workDir, Streams io, const QString &passwordFromEnvironment, bool passwordIsSet,
            bool createDirectory)
{
    return withStartState(workDir, io, [&](StartState &s) {
        if (serverFieldIsBlank(s.settings.FTPServer)) {
            io.err << "Kein FTP-Server in Velbo.ini eingetragen (FTP-Server=)." << Qt::endl;
            return int(Failed);
        }
        const IncOutcome outcome = generateFiles(s);
        if (outcome == IncOutcome::NoQuizData) {
            // Include files of an earlier run must not go out as this quiz.
            io.err << incOutcomeMessage(outcome) << Qt::endl;
            return int(Failed);
        }
        for (const QString &warning : generationWarnings(s.data.Questions_Rec))
            io.err << warning << Qt::endl;
        PublishRequest request;
        request.host = s.settings.FTPServer;
        request.user = s.settings.FTPUser;
        request.password = passwordIsSet ? passwordFromEnvironment : storedPassword(s.settings);
        request.serverDir = s.settings.FTPPath;
        request.localDir = s.settings.questions_Path;
        request.genOnlyInc = s.settings.genOnlyInc;
        const auto refusal = std::make_shared<IdentityRefusal>();
        const ServerDirectoryQuestion create = [createDirectory](const QString &) { return createDirectory; };
        const PublishResult result =
            publishUploads(request, {}, connectionOptions(s.settings, workDir, refusal), create);
        (result.failed ? io.err : io.out) << result.message << Qt::endl;
        if (result.directoryMissing && !createDirectory)
            io.err << "Fehlt das Verzeichnis auf dem Server, legt „velbo-cli publish --mkdir“ es an." << Qt::endl;
        if (refusal->reason != RefusalReason::None)
            io.err << TrustHint << Qt::endl;
        return int(result.failed ? Failed : Ok);
    });
}

int preview(const QString &workDir, Streams io, const std::function<void()> &waitForStop)
{
    return withStartState(workDir, io, [&](StartState &s) {
        const QuestionTable grid = QuestionTable::fromRecords(s.data.Questions_Rec);
        const QuizPreview preview(s.data.Title, grid, s.settings);
        io.out << "Vorschau: " << preview.address().toString() << Qt::endl;
        if (!preview.served())
            io.out << StaticPreviewNote << Qt::endl;
        io.out << "Verzeichnis: " << preview.directory() << Qt::endl;
        io.out << "Beenden mit Strg+C" << Qt::endl;
        waitForStop();
        return int(Ok);
    });
}

int trust(const QString &workDir, Streams io, bool store, const QString &passwordFromEnvironment,
          bool passwordIsSet)
{
    try {
        const QString dir = withDelimiter(workDir);
        const QuizSettings settings = readSettingsFile(dir + SettingsFileName, dir);
        for (const QString &note : settingsFileNotes(dir + SettingsFileName))
            io.err << note << Qt::endl;
        if (serverFieldIsBlank(settings.FTPServer)) {
            io.err << "Kein FTP-Server in Velbo.ini eingetragen (FTP-Server=)." << Qt::endl;
            return Failed;
        }
        if (settings.FTPProtocol == TransferProtocol::Ftp) {
            io.err << "Mit FTP (unverschlüsselt) weist sich der Server nicht aus; es gibt nichts zu vertrauen. "
                      "Wählen Sie FTPS oder SFTP (FTP-Protokoll= in Velbo.ini)."
                   << Qt::endl;
            return Failed;
        }
        // A session that ends before any file: it shows the server's
        // certificate or host key and goes no further where it is refused.
        const auto refusal = std::make_shared<IdentityRefusal>();
        const auto seen = std::make_shared<ServerIdentity>();
        FtpOptions options = connectionOptions(settings, workDir, refusal);
        options.security.seen = seen;
        bool failed = true;
        QString message;
        UploadToFTP(settings.FTPServer, settings.FTPUser, passwordIsSet ? passwordFromEnvironment : storedPassword(settings),
                    QString(), settings.FTPPath, failed, message, options);
        if (refusal->reason == RefusalReason::None) {
            if (seen->fingerprint.isEmpty()) {
                io.err << message << Qt::endl; // no certificate or host key came
                return Failed;
            }
            io.out << "Der Server " << settings.FTPServer << " ist bereits vertrauenswürdig; es ist nichts zu tun. "
                   << "SHA-256-Fingerabdruck " << (seen->kind == ServerIdentity::Kind::Certificate ? "des Zertifikats" : "des Schlüssels")
                   << ": " << seen->fingerprint << Qt::endl;
            return Ok;
        }
        io.out << refusalMessage(*refusal) << Qt::endl;
        if (!store) {
            io.err << TrustHint << Qt::endl;
            return Failed;
        }
        TrustStore(dir).trust(refusal->seen);
        io.out << "Gespeichert: diesem "
               << (refusal->seen.kind == ServerIdentity::Kind::Certificate ? "Zertifikat" : "Schlüssel")
               << " wird für " << settings.FTPServer << " (Port " << refusal->seen.port << ") vertraut." << Qt::endl;
        return Ok;
    } catch (const Failure &f) {
        io.err << f.message() << Qt::endl;
        return Failed;
    }
}

QString helpText()
{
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
        "  trust      verbindet sich mit dem Server aus Velbo.ini und zeigt den Fingerabdruck\n"
        "             seines Zertifikats (FTPS) oder Schlüssels (SFTP), wenn ihm noch nicht\n"
        "             vertraut wird.\n"
        "  trust --yes  vertraut ihm danach: gespeichert in Velbo-Zertifikate.txt oder\n"
        "             Velbo-known_hosts neben Velbo.ini.\n"
        "  import DATEI [--replace]\n"
        "             liest Fragen aus DATEI (GIFT, Aiken, Moodle XML oder CSV; das Format\n"
        "             wird am Inhalt erkannt) und hängt sie an \"fragen.txt\" an, mit --replace\n"
        "             ersetzen sie die Fragen dort. Übersprungenes steht auf stderr.\n"
        "  export FORMAT DATEI\n"
        "             schreibt die Fragen aus \"fragen.txt\" als gift, aiken, moodlexml oder csv\n"
        "             nach DATEI; Fragen, die das Format nicht fassen kann, nennt stderr.\n"
        "  preview    erstellt das Quiz in einem temporären Verzeichnis und zeigt die Adresse,\n"
        "             unter der es PHPs eingebauter Webserver auf 127.0.0.1 ausliefert (ohne\n"
        "             PHP: eine Seite nur mit dem Formular). Strg+C beendet den Server und\n"
        "             entfernt das Verzeichnis.\n"
        "  --help     zeigt diese Hilfe.\n"
        "  --version  zeigt die Versionsnummer.\n"
        "\n"
        "Die Einstellungsdatei wird nur gelesen, nie geschrieben.\n"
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
