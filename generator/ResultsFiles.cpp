#include "generator/ResultsFiles.h"

#include "generator/DetailedResult.h"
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

const char *const HtaccessText = "<IfModule mod_authz_core.c>\\n  Require all denied\\n</IfModule>\\n"
                                 "<IfModule !mod_authz_core.c>\\n  Order deny,allow\\n  Deny from all\\n</IfModule>\\n";

class CollectingQuizSink : public LineSink {
public:
    explicit CollectingQuizSink(LineSink &target) : m_target(target) {}

    void addLine(QByteArrayView line) override
    {
        if (line.startsWith("</form>"))
            m_target.addLine("<input type=\"hidden\" name=\"velbo_ende\" value=\"1\">");
        m_target.addLine(line);
        if (!m_opened && line.startsWith("<form ")) {
            m_opened = true;
            m_target.addLine("<input type=\"hidden\" name=\"token\" value=\"<?php if (!defined('VELBO_ERGEBNISSE')) { "
                             "define('VELBO_ERGEBNISSE', 1); } require_once __DIR__ . '/ergebnisse-speicher.php'; "
                             "echo velbo_token_neu(); ?>\">");
            m_target.addLine("<p><label for=\"kuerzel\">" + htmlText(PseudonymLabelText)
                             + "</label> <input type=\"text\" name=\"kuerzel\" id=\"kuerzel\" maxlength=\"12\" "
                               "autocomplete=\"off\"></p>");
        }
    }

private:
    LineSink &m_target;
    bool m_opened = false;
};

// The PHP that sets "$velbo_gezeigt" to the numbers of the questions of a
// pool's form when its signature holds, else to null: the order the result
// page takes.
void appendPoolShown(LineSink &out, std::size_t drawn, std::size_t count, const QByteArray &key)
{
    appendSignedOrder(out, drawn, count, key);
    out.addLine("$velbo_gezeigt = count($order) == " + numberText(drawn) + " ? $order : null;");
}

} // namespace

std::unique_ptr<LineSink> collectingQuizSink(LineSink &target)
{
    return std::make_unique<CollectingQuizSink>(target);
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
        out.addLine("$velbo_werten = function ($q) use ($quiz, $chosenOf, $pointsOf, $velbo_buchstaben) {");
        out.addLine("  $c = $chosenOf($quiz[$q - 1], isset($_POST['question' . $q]) ? $_POST['question' . $q] : null);");
        out.addLine("  if ($c === null) { return null; }");
        out.addLine("  $n = array();");
        out.addLine("  foreach ($c as $l => $t) { $n[] = $velbo_buchstaben[$l]; }");
        out.addLine("  sort($n);");
        out.addLine("  $p = $pointsOf($quiz[$q - 1], $c);");
        out.addLine("  return array($n, $p[0] / $p[1]);");
        out.addLine("};");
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
        out.addLine("$velbo_werten = function ($q) use ($velbo_buchstaben, $velbo_richtig) {");
        out.addLine("  return velbo_antwort($q, $velbo_buchstaben, $velbo_richtig[$q]);");
        out.addLine("};");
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
    out.addLine("define('VELBO_HTACCESS', \"" + QByteArray(HtaccessText) + "\");");
    out.addLine("define('VELBO_TEXT_ABGESCHNITTEN', " + phpPupilText(ResultsCutText) + ");");
    out.addLine("define('VELBO_TEXT_BESETZT', " + phpPupilText(ResultsBusyText) + ");");
    out.addLine("define('VELBO_TEXT_GESPEICHERT', " + phpPupilText(ResultsStoredText) + ");");
    out.addLine("define('VELBO_TEXT_SCHON', " + phpPupilText(ResultsAgainText) + ");");
    out.addLine("define('VELBO_TEXT_ERWEITERUNG', " + phpPupilText(ResultsMissingExtensionText) + ");");
    out.addLine("define('VELBO_TEXT_FEHLER', " + phpPupilText(ResultsFailedText) + ");");
    out.addLine("define('VELBO_TEXT_OHNE_TOKEN', " + phpPupilText(ResultsNoTokenText) + ");");
    static const char *const code[] = {
        "date_default_timezone_set('Europe/Berlin');",
        "",
        "// The PHP extension the database needs when it is missing, else ''.",
        "function velbo_erweiterung_fehlt() {",
        "  $e = VELBO_DB_SERVER === '' ? 'pdo_sqlite' : 'pdo_mysql';",
        "  return extension_loaded($e) ? '' : $e;",
        "}",
        "",
        "// The folder of the SQLite file, made by the web server itself (so that it",
        "// may write there), its listing and every request to it denied first.",
        "function velbo_ordner() {",
        "  $d = __DIR__ . '/ergebnisse-daten';",
        "  if (!is_dir($d)) { @mkdir($d, 0700); }",
        "  if (!is_file($d . '/.htaccess')) { @file_put_contents($d . '/.htaccess', VELBO_HTACCESS); }",
        "  if (!is_file($d . '/index.html')) { @file_put_contents($d . '/index.html', ''); }",
        "  return $d;",
        "}",
        "",
        "function velbo_verbinden() {",
        "  static $offen = null;",
        "  $o = array(PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_TIMEOUT => 2);",
        "  if (VELBO_DB_SERVER === '') {",
        "    if ($offen) { return $offen; }",
        "    // Kept open by the web server's process from request to request: the",
        "    // last connection to close would write the log back into the file",
        "    // and wait for the disk every time.",
        "    $o[PDO::ATTR_PERSISTENT] = true;",
        "    $db = new PDO('sqlite:' . velbo_ordner() . '/' . VELBO_DB_DATEI, null, null, $o);",
        "    // A transaction an ended request left open goes.",
        "    try { $db->exec('ROLLBACK'); } catch (Exception $e) { }",
        "    $db->exec('PRAGMA busy_timeout = 2000');",
        "    $db->query('PRAGMA journal_mode = WAL');",
        "    // In WAL mode the file stays whole on a crash without a flush per",
        "    // form: only the checkpoints wait for the disk.",
        "    $db->exec('PRAGMA synchronous = NORMAL');",
        "    $db->exec('CREATE TABLE IF NOT EXISTS velbo_ergebnisse (id TEXT NOT NULL PRIMARY KEY, zeit TEXT NOT NULL, '",
        "      . 'kuerzel TEXT NOT NULL, punkte TEXT NOT NULL, von TEXT NOT NULL, antworten TEXT NOT NULL)');",
        "    $offen = $db;",
        "    return $db;",
        "  }",
        "  $dsn = 'mysql:host=' . VELBO_DB_SERVER . ';dbname=' . VELBO_DB_NAME . ';charset=utf8mb4';",
        "  if (VELBO_DB_PORT !== '') { $dsn .= ';port=' . VELBO_DB_PORT; }",
        "  $o[PDO::ATTR_TIMEOUT] = 5;",
        "  $db = new PDO($dsn, VELBO_DB_BENUTZER, VELBO_DB_PASSWORT, $o);",
        "  $db->exec('SET SESSION innodb_lock_wait_timeout = 5');",
        "  $db->exec('CREATE TABLE IF NOT EXISTS velbo_ergebnisse (id VARCHAR(64) NOT NULL PRIMARY KEY, '",
        "    . 'zeit CHAR(16) NOT NULL, kuerzel VARCHAR(12) NOT NULL, punkte VARCHAR(24) NOT NULL, '",
        "    . 'von VARCHAR(24) NOT NULL, antworten MEDIUMTEXT NOT NULL, KEY zeit (zeit)) DEFAULT CHARSET=utf8mb4');",
        "  return $db;",
        "}",
        "",
        "// Submissions older than this go on every write: N days, or else the",
        "// last 1 August that has passed (the end of the school year).",
        "function velbo_grenze() {",
        "  $jetzt = time();",
        "  if (VELBO_LOESCHEN_NACH_TAGEN > 0) { return date('Y-m-d H:i', $jetzt - VELBO_LOESCHEN_NACH_TAGEN * 86400); }",
        "  $jahr = (int)date('Y', $jetzt);",
        "  if (date('m-d', $jetzt) < '08-01') { $jahr--; }",
        "  return sprintf('%04d-08-01 00:00', $jahr);",
        "}",
        "",
        "function velbo_alte_loeschen($db) {",
        "  $q = $db->prepare('DELETE FROM velbo_ergebnisse WHERE zeit < ?');",
        "  $q->execute(array(velbo_grenze()));",
        "}",
        "",
        "function velbo_beenden($db, $sqlite, $ok) {",
        "  if ($sqlite) { $db->exec($ok ? 'COMMIT' : 'ROLLBACK'); }",
        "  elseif ($ok) { $db->commit(); }",
        "  elseif ($db->inTransaction()) { $db->rollBack(); }",
        "}",
        "",
        "// Whether the error passes: a locked database (SQLite 5 and 6, MySQL",
        "// 1205 and 1213) or a database server that did not answer.",
        "function velbo_voruebergehend($e) {",
        "  $code = $e instanceof PDOException && is_array($e->errorInfo) && isset($e->errorInfo[1]) ? (int)$e->errorInfo[1] : 0;",
        "  if ($code == 0 && $e instanceof PDOException) { $code = (int)$e->getCode(); }",
        "  return in_array($code, array(5, 6, 1205, 1213, 2002, 2006, 2013), true) || stripos($e->getMessage(), 'locked') !== false;",
        "}",
        "",
        "// Whether the error is a full disk or database (SQLite 13, MySQL 1021",
        "// and 1114).",
        "function velbo_voll($e) {",
        "  $code = $e instanceof PDOException && is_array($e->errorInfo) && isset($e->errorInfo[1]) ? (int)$e->errorInfo[1] : 0;",
        "  return in_array($code, array(13, 1021, 1114), true) || stripos($e->getMessage(), 'disk is full') !== false",
        "    || stripos($e->getMessage(), 'no space left') !== false;",
        "}",
        "",
        "// One submission in one transaction: 'neu', 'doppelt' (its token is",
        "// stored already), 'besetzt' (the database stayed locked or did not",
        "// answer: the pupil sends again later) or 'fehler' (it cannot work).",
        "function velbo_speichern($id, $kuerzel, $punkte, $von, $antworten) {",
        "  $sqlite = VELBO_DB_SERVER === '';",
        "  // SQLite: the forms of one quiz are written one after the other, in the",
        "  // order they wait for this lock; each goes on the moment the one before",
        "  // it is done, where SQLite's own waiting would sleep in steps.",
        "  if ($sqlite) { try { velbo_verbinden(); } catch (Exception $e) { } }",
        "  $sperre = $sqlite ? @fopen(__DIR__ . '/ergebnisse-daten/' . VELBO_DB_DATEI . '-sperre', 'c') : false;",
        "  if ($sperre) { flock($sperre, LOCK_EX); }",
        "  try { return velbo_schreiben($sqlite, $id, $kuerzel, $punkte, $von, $antworten); }",
        "  finally { if ($sperre) { flock($sperre, LOCK_UN); fclose($sperre); } }",
        "}",
        "",
        "function velbo_schreiben($sqlite, $id, $kuerzel, $punkte, $von, $antworten) {",
        "  for ($versuch = 1; ; $versuch++) {",
        "    $db = null;",
        "    try {",
        "      $db = velbo_verbinden();",
        "      if ($sqlite) { $db->exec('BEGIN IMMEDIATE'); } else { $db->beginTransaction(); }",
        "      velbo_alte_loeschen($db);",
        "      $q = $db->prepare(($sqlite ? 'INSERT OR IGNORE' : 'INSERT IGNORE')",
        "        . ' INTO velbo_ergebnisse (id, zeit, kuerzel, punkte, von, antworten) VALUES (?, ?, ?, ?, ?, ?)');",
        "      $q->execute(array($id, date('Y-m-d H:i'), $kuerzel, $punkte, $von, $antworten));",
        "      $neu = $q->rowCount() > 0;",
        "      velbo_beenden($db, $sqlite, true);",
        "      return $neu ? 'neu' : 'doppelt';",
        "    } catch (Exception $e) {",
        "      if ($db) { try { velbo_beenden($db, $sqlite, false); } catch (Exception $f) { } }",
        "      if (!velbo_voruebergehend($e)) { return 'fehler'; }",
        "      if ($versuch >= 3) { return 'besetzt'; }",
        "      usleep(300000 * $versuch);",
        "    }",
        "  }",
        "}",
        "",
        "// The points of a stored submission, array(punkte, von), or null.",
        "function velbo_gespeichert($id) {",
        "  try {",
        "    $q = velbo_verbinden()->prepare('SELECT punkte, von FROM velbo_ergebnisse WHERE id = ?');",
        "    $q->execute(array($id));",
        "    $r = $q->fetch(PDO::FETCH_NUM);",
        "    return $r ? $r : null;",
        "  } catch (Exception $e) { return null; }",
        "}",
        "",
        "// A value as it may stand in a field of the reply other than the",
        "// pseudonym: printable ASCII only (no tab, no line end).",
        "function velbo_feld($s) {",
        "  return preg_replace('/[^\\x20-\\x7E]/', '', (string)$s);",
        "}",
        "",
        "// The submissions as lines of the reply to the teacher's program, each",
        "// written as it is read: with $max > 0 at most $max of them with an id",
        "// after $nach, in the order of the ids, and \"WEITER <id>\" when more follow;",
        "// else all of them in the order of time.",
        "function velbo_abholen($nach, $max) {",
        "  $db = velbo_verbinden();",
        "  if (VELBO_DB_SERVER !== '') { $db->setAttribute(PDO::MYSQL_ATTR_USE_BUFFERED_QUERY, false); }",
        "  $sql = 'SELECT id, zeit, kuerzel, punkte, von, antworten FROM velbo_ergebnisse';",
        "  if ($max > 0) {",
        "    $q = $db->prepare($sql . ' WHERE id > ? ORDER BY id LIMIT ' . ($max + 1));",
        "    $q->execute(array($nach));",
        "  } else {",
        "    $q = $db->query($sql . ' ORDER BY zeit, id');",
        "  }",
        "  echo \"VELBO-ERGEBNISSE 1\\nFRAGEN \" . VELBO_FRAGEN . \"\\n\";",
        "  $n = 0;",
        "  $letzte = null;",
        "  while ($r = $q->fetch(PDO::FETCH_NUM)) {",
        "    if ($max > 0 && $n == $max) { echo 'WEITER ' . velbo_feld($letzte) . \"\\n\"; break; }",
        "    echo velbo_feld($r[0]) . \"\\t\" . velbo_feld($r[1]) . \"\\t\"",
        "      . str_replace('~', '%7E', rawurlencode(velbo_kuerzel_sauber($r[2]))) . \"\\t\" . velbo_feld($r[3])",
        "      . \"\\t\" . velbo_feld($r[4]) . \"\\t\" . velbo_feld($r[5]) . \"\\n\";",
        "    $letzte = $r[0];",
        "    $n++;",
        "  }",
        "  $q->closeCursor();",
        "  echo 'ENDE ' . $n . \"\\n\";",
        "}",
        "",
        "// Deletes every submission; how many there were.",
        "function velbo_alle_loeschen() {",
        "  return velbo_verbinden()->exec('DELETE FROM velbo_ergebnisse');",
        "}",
        "",
        "// A question with radio buttons of a quiz without details, read and",
        "// scored as its result page does: null when it was not answered, else",
        "// the chosen answer and its point (1 for the right letter, else 0).",
        "function velbo_antwort($q, $buchstaben, $richtig) {",
        "  if (empty($_POST['question' . $q])) { return null; }",
        "  $v = $_POST['question' . $q];",
        "  $gewaehlt = is_string($v) && isset($buchstaben[$v]) ? array($buchstaben[$v]) : array();",
        "  return array($gewaehlt, is_string($v) && $v === $richtig ? 1 : 0);",
        "}",
        "",
        "function velbo_zahl($x) {",
        "  $s = rtrim(rtrim(sprintf('%.4F', $x), '0'), '.');",
        "  return $s === '' || $s === '-0' ? '0' : $s;",
        "}",
        "",
        "// Stored points as the result page writes them: 2 1/2, 1/3, 4. The",
        "// store keeps four decimals, enough for a denominator up to 100;",
        "// anything else stays a decimal number with a comma.",
        "function velbo_punkte_text($x) {",
        "  $x = (float)$x;",
        "  $vorzeichen = $x < 0 ? '-' : '';",
        "  $x = abs($x);",
        "  for ($n = 1; $n <= 100; $n++) {",
        "    $z = (int)round($x * $n);",
        "    if (abs($z / $n - $x) <= 0.00005) {",
        "      $w = intdiv($z, $n);",
        "      $r = $z % $n;",
        "      return $vorzeichen . ($r == 0 ? (string)$w : ($w ? $w . ' ' : '') . $r . '/' . $n);",
        "    }",
        "  }",
        "  return $vorzeichen . str_replace('.', ',', velbo_zahl($x));",
        "}",
        "",
        "// A pseudonym as it is stored and sent: valid UTF-8 of at most 12",
        "// characters, none of them a control, format, line or paragraph separator.",
        "function velbo_kuerzel_sauber($k) {",
        "  $k = substr((string)$k, 0, 200);",
        "  // Not UTF-8: a page the browser read as Windows-1252; its letters as Latin-1.",
        "  if (!preg_match('//u', $k)) {",
        "    $k = preg_replace_callback('/[\\x80-\\xFF]/', function ($m) {",
        "      $c = ord($m[0]);",
        "      return chr(0xC0 | ($c >> 6)) . chr(0x80 | ($c & 0x3F));",
        "    }, $k);",
        "  }",
        "  preg_match_all('/[^\\p{C}\\p{Zl}\\p{Zp}]/u', trim($k), $m);",
        "  return trim(implode('', array_slice($m[0], 0, 12)));",
        "}",
        "",
        "function velbo_kuerzel() {",
        "  return velbo_kuerzel_sauber(isset($_POST['kuerzel']) && is_string($_POST['kuerzel']) ? $_POST['kuerzel'] : '');",
        "}",
        "",
        "// The key of the form tokens, taken from the results secret's hash.",
        "function velbo_token_schluessel() {",
        "  return hash_hmac('sha256', 'velbo-formular', VELBO_SCHLUESSEL_HASH, true);",
        "}",
        "",
        "// A token for one visit of the quiz: a random value, the time and their",
        "// HMAC, 64 hexadecimal digits.",
        "function velbo_token_neu() {",
        "  $teil = bin2hex(random_bytes(12)) . sprintf('%08x', time());",
        "  return $teil . substr(hash_hmac('sha256', $teil, velbo_token_schluessel()), 0, 32);",
        "}",
        "",
        "// Whether this server issued the token, no more than a day ago and not",
        "// before the stored submissions are kept from.",
        "function velbo_token_gueltig($token) {",
        "  if (!is_string($token) || !preg_match('/^([0-9a-f]{32})([0-9a-f]{32})$/', $token, $m)) { return false; }",
        "  if (!hash_equals(substr(hash_hmac('sha256', $m[1], velbo_token_schluessel()), 0, 32), $m[2])) { return false; }",
        "  $zeit = hexdec(substr($m[1], 24));",
        "  $jetzt = time();",
        "  return $zeit <= $jetzt + 300 && $zeit >= $jetzt - 86400 && $zeit >= strtotime(velbo_grenze());",
        "}",
        "",
        "// The answers the browser sent (the fields of the questions in the body",
        "// as it came), or null when the body cannot be read.",
        "function velbo_gesendet() {",
        "  $roh = @file_get_contents('php://input');",
        "  if (!is_string($roh) || $roh === '') { return null; }",
        "  return preg_match_all('/(?:^|&)question[0-9]+(?:%5B%5D|\\[\\])?=/i', $roh);",
        "}",
        "",
        "function velbo_hinweis($text) {",
        "  echo '<p class=\"velbo-hinweis\">' . $text . \"</p>\\r\\n\";",
        "}",
        "",
        "// On the result page before the scoring: false when the page must stop",
        "// here (the form did not arrive whole, or could not be stored).",
        "// $gezeigt: the questions shown, null for a form the page rejects;",
        "// $werten($q): null when question $q is not answered, else its chosen",
        "// answer numbers and its points as the page scores them.",
        "function velbo_sammeln($gezeigt, $anzahl, $werten) {",
        "  if (!isset($_POST['velbo_ende'])) {",
        "    // Counted in answers: a question with boxes sends one field per box ticked.",
        "    $angekommen = 0;",
        "    foreach ($_POST as $name => $wert) {",
        "      if (preg_match('/^question[0-9]+$/', $name)) { $angekommen += is_array($wert) ? count($wert) : 1; }",
        "    }",
        "    $gesendet = velbo_gesendet();",
        "    velbo_hinweis(sprintf(VELBO_TEXT_ABGESCHNITTEN, $angekommen,",
        "      $gesendet === null ? max($angekommen, $anzahl) : max($gesendet, $angekommen)));",
        "    return false;",
        "  }",
        "  if ($gezeigt === null) { return true; }",
        "  $teile = array();",
        "  $punkte = 0;",
        "  foreach ($gezeigt as $q) {",
        "    $w = $werten($q);",
        "    if ($w === null) { return true; }",
        "    $punkte += $w[1];",
        "    $teile[] = $q . ':' . implode(',', $w[0]) . ':' . velbo_zahl($w[1]);",
        "  }",
        "  $token = isset($_POST['token']) && is_string($_POST['token']) ? $_POST['token'] : '';",
        "  if (!velbo_token_gueltig($token)) { velbo_hinweis(VELBO_TEXT_OHNE_TOKEN); return true; }",
        "  $fehlt = velbo_erweiterung_fehlt();",
        "  if ($fehlt !== '') { velbo_hinweis(sprintf(VELBO_TEXT_ERWEITERUNG, $fehlt)); return true; }",
        "  $stand = velbo_speichern($token, velbo_kuerzel(), velbo_zahl($punkte), velbo_zahl(count($gezeigt)), implode(';', $teile));",
        "  if ($stand == 'neu') { velbo_hinweis(VELBO_TEXT_GESPEICHERT); return true; }",
        "  if ($stand == 'doppelt') {",
        "    $alt = velbo_gespeichert($token);",
        "    velbo_hinweis(sprintf(VELBO_TEXT_SCHON, $alt ? velbo_punkte_text($alt[0]) : '?', $alt ? $alt[1] : '?'));",
        "    return true;",
        "  }",
        "  // Locked: no score, so that the reload stores this very form. Broken:",
        "  // the quiz goes on without storing.",
        "  velbo_hinweis($stand == 'besetzt' ? VELBO_TEXT_BESETZT : VELBO_TEXT_FEHLER);",
        "  return $stand != 'besetzt';",
        "}",
    };
    for (const char *l : code)
        out.addLine(l);
}

void resultsEndpointLines(LineSink &out)
{
    static const char *const code[] = {
        "<?php",
        "// The teacher's program fetches and deletes the results here, with the",
        "// secret whose SHA-256 the storage keeps. Only POST.",
        "define('VELBO_ERGEBNISSE', 1);",
        "header('Content-Type: text/plain; charset=utf-8');",
        "header('Cache-Control: no-store');",
        "header('X-Content-Type-Options: nosniff');",
        "if (!isset($_SERVER['REQUEST_METHOD']) || $_SERVER['REQUEST_METHOD'] !== 'POST') {",
        "  http_response_code(405);",
        "  header('Allow: POST');",
        "  exit;",
        "}",
        "require __DIR__ . '/ergebnisse-speicher.php';",
        "$schluessel = isset($_POST['schluessel']) && is_string($_POST['schluessel']) ? $_POST['schluessel'] : '';",
        "if ($schluessel === '' || !hash_equals(VELBO_SCHLUESSEL_HASH, hash('sha256', $schluessel))) {",
        "  http_response_code(403);",
        "  echo 'Zugriff verweigert.';",
        "  exit;",
        "}",
        "$fehlt = velbo_erweiterung_fehlt();",
        "if ($fehlt !== '') {",
        "  http_response_code(500);",
        "  echo 'Auf dem Server fehlt die PHP-Erweiterung ' . $fehlt . \".\\n\";",
        "  exit;",
        "}",
        "$aktion = isset($_POST['aktion']) && is_string($_POST['aktion']) ? $_POST['aktion'] : '';",
        "try {",
        "  if ($aktion === 'abholen') {",
        "    $nach = isset($_POST['nach']) && is_string($_POST['nach']) ? $_POST['nach'] : '';",
        "    $max = isset($_POST['max']) && is_string($_POST['max']) && preg_match('/^[0-9]{1,9}$/', $_POST['max'])",
        "      ? min((int)$_POST['max'], 10000) : 0;",
        "    velbo_abholen($nach, $max);",
        "  } elseif ($aktion === 'loeschen') {",
        "    $n = velbo_alle_loeschen();",
        "    echo \"VELBO-ERGEBNISSE 1\\nGELOESCHT \" . $n . \"\\n\";",
        "  } else {",
        "    http_response_code(400);",
        "    echo \"Unbekannte Aktion.\\n\";",
        "  }",
        "} catch (Exception $e) {",
        "  // A full disk, when nothing was sent yet, has a status of its own.",
        "  if (velbo_voll($e)) {",
        "    http_response_code(507);",
        "    echo \"Der Speicher auf dem Server ist voll.\\n\";",
        "  } else {",
        "    http_response_code(503);",
        "    echo \"Die Datenbank ist nicht erreichbar.\\n\";",
        "  }",
        "}",
    };
    for (const char *l : code)
        out.addLine(l);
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
    htaccess.addLine("<IfModule mod_authz_core.c>");
    htaccess.addLine("  Require all denied");
    htaccess.addLine("</IfModule>");
    htaccess.addLine("<IfModule !mod_authz_core.c>");
    htaccess.addLine("  Order deny,allow");
    htaccess.addLine("  Deny from all");
    htaccess.addLine("</IfModule>");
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
        const std::unique_ptr<LineSink> sink = collectingQuizSink(file);
        writeQuizInc(*sink, quizTitle, questionRecords, options, poolKey);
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
