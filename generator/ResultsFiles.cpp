#include "generator/ResultsFiles.h"

#include "generator/DetailedResult.h"
#include "generator/PhpResources.h"
#include "generator/QuestionHtml.h"
#include "generator/QuestionPool.h"
#include "generator/QuizFiles.h"
#include "generator/QuizOptionFiles.h"
#include "generator/QuizParts.h"
#include "generator/SafeText.h"
#include "tools/Error.h"

#include <QDir>

#include <algorithm>

namespace velbo {
namespace {

// A PHP double-quoted string of the text's UTF-8: letters, digits and a few
// harmless signs as they are, every other byte as "\xHH", so that no typed
// value can end the string or start PHP.
QByteArray phpString(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out("\"");
    for (const char byte : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(byte);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '.' || b == '-'
            || b == '_' || b == ' ' || b == '@' || b == ':') {
            out += char(b);
        } else {
            const char esc[4] = {'\\', 'x', hex[b >> 4], hex[b & 0xF]};
            out.append(esc, 4);
        }
    }
    return out + '"';
}

// A text for the pupil as ASCII HTML in a PHP single-quoted string; "%1",
// "%2" become the places of sprintf.
QByteArray phpPupilText(const QString &text)
{
    QString withPlaces = text;
    withPlaces.replace(QStringLiteral("%1"), QStringLiteral("%1$s")).replace(QStringLiteral("%2"), QStringLiteral("%2$s"));
    QByteArray html = htmlText(withPlaces);
    html.replace('\\', "\\\\").replace('\'', "\\'");
    return '\'' + html + '\'';
}

// What a database server name, a database name or a port may hold inside
// the connection string of PDO: no ";" or "=", which would add options.
QString dsnValue(const QString &text)
{
    QString out;
    for (const QChar c : text.trimmed())
        if (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u':' || c == u'[' || c == u']')
            out += c;
    return out;
}

// The lines of a resource.
QList<QByteArray> resourceLines(QStringView name)
{
    LineList lines;
    appendResourceLines(lines, name);
    return lines.lines;
}

// The PHP that sets "$velbo_gezeigt" to the numbers of the questions of a
// pool's form when its signature holds, else to null: the order the result
// page takes.
void appendPoolShown(LineSink &out, std::size_t drawn, std::size_t count, const QByteArray &key)
{
    appendSignedOrder(out, drawn, count, key);
    out.addLine("$velbo_gezeigt = count($order) == " + numberText(drawn) + " ? $order : null;");
}

} // namespace

FormFields collectingFormFields()
{
    return {resourceLines(u"formular-anfang.inc"), resourceLines(u"formular-ende.inc")};
}

void appendResultCollection(LineSink &out, const QuestionRecords &questionRecords, const QuizOptions &options,
                            std::size_t drawn, const QByteArray &poolKey)
{
    const std::size_t count = questionRecords.size();
    std::size_t mostAnswers = 0;
    for (const QuestionRec &rec : questionRecords)
        mostAnswers = std::max(mostAnswers, rec.answers.size());

    out.addLine("<?php");
    out.addLine("if (!defined('VELBO_ERGEBNISSE')) { define('VELBO_ERGEBNISSE', 1); }");
    out.addLine("require_once __DIR__ . '/ergebnisse-speicher.php';");
    // The answer number of each letter the form sends.
    out.addLine("$velbo_buchstaben = array(");
    LineBuilder line;
    for (std::size_t k = 0; k < mostAnswers; ++k) {
        line.clear();
        line.append("  \"");
        appendPhpLetter(line, 97 + k);
        line.append("\" => ");
        appendNumber(line, k + 1);
        line.append(',');
        out.addLine(line.view());
    }
    out.addLine(");");
    if (usesQuestionDetails(questionRecords)) {
        // The result page's own reading and scoring, written here once for
        // both: what is stored is what the page shows.
        appendDetailedScoring(out, questionRecords, options);
        out.addLine("$velbo_werten = velbo_werten_auswahl($quiz, $chosenOf, $pointsOf, $velbo_buchstaben);");
    } else {
        // Radio buttons: each question's right letter, as the page compares
        // it (the backquote, which no answer carries, where none is marked).
        line.clear();
        line.append("$velbo_richtig = array(");
        for (std::size_t i = 0; i < count; ++i) {
            line.append(i ? ", " : "");
            appendNumber(line, i + 1);
            line.append(" => \"");
            appendPhpLetter(line, 96 + std::uint64_t(questionRecords[i].rightAnswer));
            line.append('"');
        }
        line.append(");");
        out.addLine(line.view());
        out.addLine("$velbo_werten = velbo_werten_knopf($velbo_buchstaben, $velbo_richtig);");
    }
    if (drawn && !poolKey.isEmpty())
        appendPoolShown(out, drawn, count, poolKey);
    else
        out.addLine(count ? "$velbo_gezeigt = range(1, " + numberText(count) + ");" : QByteArray("$velbo_gezeigt = array();"));
    out.addLine("if (!velbo_sammeln($velbo_gezeigt, " + numberText(drawn && !poolKey.isEmpty() ? drawn : count)
                + ", $velbo_werten)) { return; }");
    out.addLine("?>");
}

void resultsStorageLines(LineSink &out, const ResultsServer &server, std::size_t questionCount)
{
    const QString port = dsnValue(server.databasePort);
    out.addLine("<?php");
    out.addLine("// " + creditText() + ": the storage of this quiz's results.");
    out.addLine("// Requested on its own it answers 404 and shows nothing.");
    out.addLine("if (!defined('VELBO_ERGEBNISSE')) { http_response_code(404); exit; }");
    out.addLine("define('VELBO_SCHLUESSEL_HASH', " + phpString(server.secretHash) + ");");
    out.addLine("define('VELBO_FRAGEN', " + numberText(questionCount) + ");");
    out.addLine("define('VELBO_LOESCHEN_NACH_TAGEN', " + numberText(std::size_t(std::max(server.deleteAfterDays, 0))) + ");");
    out.addLine("define('VELBO_DB_DATEI', " + phpString(server.databaseFile) + ");");
    out.addLine("define('VELBO_DB_SERVER', " + phpString(dsnValue(server.databaseServer)) + ");");
    out.addLine("define('VELBO_DB_NAME', " + phpString(dsnValue(server.databaseName)) + ");");
    out.addLine("define('VELBO_DB_BENUTZER', " + phpString(server.databaseUser) + ");");
    out.addLine("define('VELBO_DB_PASSWORT', " + phpString(server.databasePassword) + ");");
    out.addLine("define('VELBO_DB_PORT', " + phpString(port) + ");");
    out.addLine("define('VELBO_HTACCESS', " + phpString(QString::fromUtf8(phpResource(u"ergebnisse-daten.htaccess")))
                + ");");
    out.addLine("define('VELBO_TEXT_ABGESCHNITTEN', " + phpPupilText(ResultsCutText) + ");");
    out.addLine("define('VELBO_TEXT_BESETZT', " + phpPupilText(ResultsBusyText) + ");");
    out.addLine("define('VELBO_TEXT_GESPEICHERT', " + phpPupilText(ResultsStoredText) + ");");
    out.addLine("define('VELBO_TEXT_SCHON', " + phpPupilText(ResultsAgainText) + ");");
    out.addLine("define('VELBO_TEXT_ERWEITERUNG', " + phpPupilText(ResultsMissingExtensionText) + ");");
    out.addLine("define('VELBO_TEXT_FEHLER', " + phpPupilText(ResultsFailedText) + ");");
    out.addLine("define('VELBO_TEXT_OHNE_TOKEN', " + phpPupilText(ResultsNoTokenText) + ");");
    appendResourceLines(out, u"ergebnisse-speicher.php", ResourcePart::Code);
}

void resultsEndpointLines(LineSink &out)
{
    appendResourceLines(out, u"ergebnisse.php");
}

void writeResultsFiles(const QString &outputDirectory, const ResultsServer &server, std::size_t questionCount)
{
    const QString folder = outputDirectory + ResultsFolderName;
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(folder));
    OutputFile storage(outputDirectory + ResultsStorageName);
    resultsStorageLines(storage, server, questionCount);
    storage.commit();
    OutputFile endpoint(outputDirectory + ResultsEndpointName);
    resultsEndpointLines(endpoint);
    endpoint.commit();
    OutputFile index(folder + QStringLiteral("/index.html"));
    index.commit();
    OutputFile htaccess(folder + QStringLiteral("/.htaccess"));
    appendResourceLines(htaccess, u"ergebnisse-daten.htaccess");
    htaccess.commit();
}

void writeCollectingQuiz(const QString &outputDirectory, const QString &quizTitle,
                         const QuestionRecords &questionRecords, const QuizOptions &options,
                         const QByteArray &poolKey, const ResultsServer &server)
{
    writeResultsFiles(outputDirectory, server, questionRecords.size());
    const std::size_t drawn = poolKey.isEmpty() ? 0 : options.questionsDrawn(questionRecords.size());
    {
        OutputFile file(outputDirectory + QStringLiteral("quiz.inc"));
        writeQuizInc(file, quizTitle, questionRecords, options, poolKey, collectingFormFields());
        file.commit();
    }
    OutputFile file(outputDirectory + QStringLiteral("result.inc"));
    appendResultCollection(file, questionRecords, options, drawn, poolKey);
    if (usesQuestionDetails(questionRecords))
        writeDetailedResultInc(file, questionRecords, options, poolKey, ScoringCode::Written);
    else
        writeResultInc(file, questionRecords.size(), questionRecords, options, poolKey);
    file.commit();
}

} // namespace velbo
