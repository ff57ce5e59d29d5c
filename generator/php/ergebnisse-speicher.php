<?php
// The results store of a collecting quiz. The program writes its values
// above this code (VELBO_SCHLUESSEL_HASH, VELBO_FRAGEN, VELBO_DB_*, the
// pupil's texts VELBO_TEXT_*) and, first of all, the line that answers 404
// when the file is requested on its own.

date_default_timezone_set('Europe/Berlin');

// The PHP extension the database needs when it is missing, else ''.
function velbo_erweiterung_fehlt() {
  $e = VELBO_DB_SERVER === '' ? 'pdo_sqlite' : 'pdo_mysql';
  return extension_loaded($e) ? '' : $e;
}

// The folder of the SQLite file, made by the web server itself (so that it
// may write there), its listing and every request to it denied first.
function velbo_ordner() {
  $d = __DIR__ . '/ergebnisse-daten';
  if (!is_dir($d)) { @mkdir($d, 0700); }
  if (!is_file($d . '/.htaccess')) { @file_put_contents($d . '/.htaccess', VELBO_HTACCESS); }
  if (!is_file($d . '/index.html')) { @file_put_contents($d . '/index.html', ''); }
  return $d;
}

// The connection to the database. $tabelle: with MySQL, make the table
// first when it is missing (a form's write makes it only when it finds
// none, see velbo_schreiben_mysql).
function velbo_verbinden($tabelle = true) {
  static $offen = null;
  $o = array(PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_TIMEOUT => 2);
  if (VELBO_DB_SERVER === '') {
    if ($offen) { return $offen; }
    // Kept open by the web server's process from request to request: the
    // last connection to close would write the log back into the file
    // and wait for the disk every time.
    $o[PDO::ATTR_PERSISTENT] = true;
    $db = new PDO('sqlite:' . velbo_ordner() . '/' . VELBO_DB_DATEI, null, null, $o);
    // A transaction an ended request left open goes.
    try { $db->exec('ROLLBACK'); } catch (Exception $e) { }
    $db->exec('PRAGMA busy_timeout = 2000');
    $db->query('PRAGMA journal_mode = WAL');
    // In WAL mode the file stays whole on a crash without a flush per
    // form: only the checkpoints wait for the disk.
    $db->exec('PRAGMA synchronous = NORMAL');
    $db->exec('CREATE TABLE IF NOT EXISTS velbo_ergebnisse (id TEXT NOT NULL PRIMARY KEY, zeit TEXT NOT NULL, '
      . 'kuerzel TEXT NOT NULL, punkte TEXT NOT NULL, von TEXT NOT NULL, antworten TEXT NOT NULL)');
    $offen = $db;
    return $db;
  }
  $dsn = 'mysql:host=' . VELBO_DB_SERVER . ';dbname=' . VELBO_DB_NAME . ';charset=utf8mb4';
  if (VELBO_DB_PORT !== '') { $dsn .= ';port=' . VELBO_DB_PORT; }
  $o[PDO::ATTR_TIMEOUT] = 5;
  $db = new PDO($dsn, VELBO_DB_BENUTZER, VELBO_DB_PASSWORT, $o);
  $db->exec('SET SESSION innodb_lock_wait_timeout = 5');
  if ($tabelle) { velbo_tabelle_mysql($db); }
  return $db;
}

function velbo_tabelle_mysql($db) {
  $db->exec('CREATE TABLE IF NOT EXISTS velbo_ergebnisse (id VARCHAR(64) NOT NULL PRIMARY KEY, '
    . 'zeit CHAR(16) NOT NULL, kuerzel VARCHAR(12) NOT NULL, punkte VARCHAR(24) NOT NULL, '
    . 'von VARCHAR(24) NOT NULL, antworten MEDIUMTEXT NOT NULL, KEY zeit (zeit)) DEFAULT CHARSET=utf8mb4');
}

// Submissions older than this go on every write: N days, or else the
// last 1 August that has passed (the end of the school year).
function velbo_grenze($jetzt = null) {
  if ($jetzt === null) { $jetzt = time(); }
  if (VELBO_LOESCHEN_NACH_TAGEN > 0) { return date('Y-m-d H:i', $jetzt - VELBO_LOESCHEN_NACH_TAGEN * 86400); }
  $jahr = (int)date('Y', $jetzt);
  if (date('m-d', $jetzt) < '08-01') { $jahr--; }
  return sprintf('%04d-08-01 00:00', $jahr);
}

function velbo_alte_loeschen($db) {
  $q = $db->prepare('DELETE FROM velbo_ergebnisse WHERE zeit < ?');
  $q->execute(array(velbo_grenze()));
}

function velbo_beenden($db, $sqlite, $ok) {
  if ($sqlite) { $db->exec($ok ? 'COMMIT' : 'ROLLBACK'); }
  elseif ($ok) { $db->commit(); }
  elseif ($db->inTransaction()) { $db->rollBack(); }
}

// Whether the error passes: a locked database (SQLite 5 and 6, MySQL
// 1205 and 1213) or a database server that did not answer.
function velbo_voruebergehend($e) {
  $code = $e instanceof PDOException && is_array($e->errorInfo) && isset($e->errorInfo[1]) ? (int)$e->errorInfo[1] : 0;
  if ($code == 0 && $e instanceof PDOException) { $code = (int)$e->getCode(); }
  return in_array($code, array(5, 6, 1205, 1213, 2002, 2006, 2013), true) || stripos($e->getMessage(), 'locked') !== false;
}

// Whether the error is a full disk or database (SQLite 13, MySQL 1021
// and 1114).
function velbo_voll($e) {
  $code = $e instanceof PDOException && is_array($e->errorInfo) && isset($e->errorInfo[1]) ? (int)$e->errorInfo[1] : 0;
  return in_array($code, array(13, 1021, 1114), true) || stripos($e->getMessage(), 'disk is full') !== false
    || stripos($e->getMessage(), 'no space left') !== false;
}

// One submission in one transaction: 'neu', 'doppelt' (its token is
// stored already), 'besetzt' (the database stayed locked or did not
// answer: the pupil sends again later) or 'fehler' (it cannot work).
function velbo_speichern($id, $kuerzel, $punkte, $von, $antworten) {
  $sqlite = VELBO_DB_SERVER === '';
  // SQLite: the forms of one quiz are written one after the other, in the
  // order they wait for this lock; each goes on the moment the one before
  // it is done, where SQLite's own waiting would sleep in steps.
  if ($sqlite) { try { velbo_verbinden(); } catch (Exception $e) { } }
  $sperre = $sqlite ? @fopen(__DIR__ . '/ergebnisse-daten/' . VELBO_DB_DATEI . '-sperre', 'c') : false;
  if ($sperre) { flock($sperre, LOCK_EX); }
  try { return velbo_schreiben($sqlite, $id, $kuerzel, $punkte, $von, $antworten); }
  finally { if ($sperre) { flock($sperre, LOCK_UN); fclose($sperre); } }
}

function velbo_schreiben($sqlite, $id, $kuerzel, $punkte, $von, $antworten) {
  for ($versuch = 1; ; $versuch++) {
    $db = null;
    try {
      if (!$sqlite) {
        $db = velbo_verbinden(false);
        return velbo_schreiben_mysql($db, $id, $kuerzel, $punkte, $von, $antworten);
      }
      $db = velbo_verbinden();
      $db->exec('BEGIN IMMEDIATE');
      velbo_alte_loeschen($db);
      $q = $db->prepare('INSERT OR IGNORE INTO velbo_ergebnisse (id, zeit, kuerzel, punkte, von, antworten) '
        . 'VALUES (?, ?, ?, ?, ?, ?)');
      $q->execute(array($id, date('Y-m-d H:i'), $kuerzel, $punkte, $von, $antworten));
      $neu = $q->rowCount() > 0;
      velbo_beenden($db, $sqlite, true);
      return $neu ? 'neu' : 'doppelt';
    } catch (Exception $e) {
      if ($db) { try { velbo_beenden($db, $sqlite, false); } catch (Exception $f) { } }
      if (!velbo_voruebergehend($e)) { return 'fehler'; }
      if ($versuch >= 3) { return 'besetzt'; }
      usleep(300000 * $versuch);
    }
  }
}

// One submission into MySQL in as few round trips as it takes, each
// statement committed on its own so that no lock outlives it: the old
// submissions go first, but only when there are some (a delete locks the
// rows and gaps it passes, and so would hold up every other form of a
// class sending at once; the look for them locks nothing), then the row
// is stored once (its token is the key). The table is made when the look
// finds none.
function velbo_schreiben_mysql($db, $id, $kuerzel, $punkte, $von, $antworten) {
  try {
    $q = $db->prepare('SELECT 1 FROM velbo_ergebnisse WHERE zeit < ? LIMIT 1');
    $q->execute(array(velbo_grenze()));
    if ($q->fetchColumn()) { velbo_alte_loeschen($db); }
  } catch (PDOException $e) {
    // ER_NO_SUCH_TABLE: the first form of the quiz.
    if (!is_array($e->errorInfo) || !isset($e->errorInfo[1]) || (int)$e->errorInfo[1] != 1146) { throw $e; }
    velbo_tabelle_mysql($db);
  }
  $q = $db->prepare('INSERT IGNORE INTO velbo_ergebnisse (id, zeit, kuerzel, punkte, von, antworten) '
    . 'VALUES (?, ?, ?, ?, ?, ?)');
  $q->execute(array($id, date('Y-m-d H:i'), $kuerzel, $punkte, $von, $antworten));
  return $q->rowCount() > 0 ? 'neu' : 'doppelt';
}

// The points of a stored submission, array(punkte, von), or null.
function velbo_gespeichert($id) {
  try {
    $q = velbo_verbinden(false)->prepare('SELECT punkte, von FROM velbo_ergebnisse WHERE id = ?');
    $q->execute(array($id));
    $r = $q->fetch(PDO::FETCH_NUM);
    return $r ? $r : null;
  } catch (Exception $e) { return null; }
}

// A value as it may stand in a field of the reply other than the
// pseudonym: printable ASCII only (no tab, no line end).
function velbo_feld($s) {
  return preg_replace('/[^\x20-\x7E]/', '', (string)$s);
}

// The submissions as lines of the reply to the teacher's program, each
// written as it is read: with $max > 0 at most $max of them with an id
// after $nach, in the order of the ids, and "WEITER <id>" when more follow;
// else all of them in the order of time.
function velbo_abholen($nach, $max) {
  $db = velbo_verbinden();
  if (VELBO_DB_SERVER !== '') { $db->setAttribute(PDO::MYSQL_ATTR_USE_BUFFERED_QUERY, false); }
  $sql = 'SELECT id, zeit, kuerzel, punkte, von, antworten FROM velbo_ergebnisse';
  if ($max > 0) {
    $q = $db->prepare($sql . ' WHERE id > ? ORDER BY id LIMIT ' . ($max + 1));
    $q->execute(array($nach));
  } else {
    $q = $db->query($sql . ' ORDER BY zeit, id');
  }
  echo "VELBO-ERGEBNISSE 1\nFRAGEN " . VELBO_FRAGEN . "\n";
  $n = 0;
  $letzte = null;
  while ($r = $q->fetch(PDO::FETCH_NUM)) {
    if ($max > 0 && $n == $max) { echo 'WEITER ' . velbo_feld($letzte) . "\n"; break; }
    echo velbo_feld($r[0]) . "\t" . velbo_feld($r[1]) . "\t"
      . str_replace('~', '%7E', rawurlencode(velbo_kuerzel_sauber($r[2]))) . "\t" . velbo_feld($r[3])
      . "\t" . velbo_feld($r[4]) . "\t" . velbo_feld($r[5]) . "\n";
    $letzte = $r[0];
    $n++;
  }
  $q->closeCursor();
  echo 'ENDE ' . $n . "\n";
}

// Deletes every submission; how many there were.
function velbo_alle_loeschen() {
  return velbo_verbinden()->exec('DELETE FROM velbo_ergebnisse');
}

// A question with radio buttons of a quiz without details, read and
// scored as its result page does: null when it was not answered, else
// the chosen answer and its point (1 for the right letter, else 0).
function velbo_antwort($q, $buchstaben, $richtig) {
  if (empty($_POST['question' . $q])) { return null; }
  $v = $_POST['question' . $q];
  $gewaehlt = is_string($v) && isset($buchstaben[$v]) ? array($buchstaben[$v]) : array();
  return array($gewaehlt, is_string($v) && $v === $richtig ? 1 : 0);
}

// How the result page of a quiz with details scores question $q for the
// store: null when it was not answered, else its chosen answer numbers and
// its points as a share of one. $chosenOf and $pointsOf are the page's own
// (auswahl-werten.php), so that what is stored is what the page shows.
function velbo_werten_auswahl($quiz, $chosenOf, $pointsOf, $buchstaben) {
  return function ($q) use ($quiz, $chosenOf, $pointsOf, $buchstaben) {
    $c = $chosenOf($quiz[$q - 1], isset($_POST['question' . $q]) ? $_POST['question' . $q] : null);
    if ($c === null) { return null; }
    $n = array();
    foreach ($c as $l => $t) { $n[] = $buchstaben[$l]; }
    sort($n);
    $p = $pointsOf($quiz[$q - 1], $c);
    return array($n, $p[0] / $p[1]);
  };
}

// The same for a quiz of radio buttons: $richtig holds each question's
// right letter, as the page compares it.
function velbo_werten_knopf($buchstaben, $richtig) {
  return function ($q) use ($buchstaben, $richtig) {
    return velbo_antwort($q, $buchstaben, $richtig[$q]);
  };
}

function velbo_zahl($x) {
  $s = rtrim(rtrim(sprintf('%.4F', $x), '0'), '.');
  return $s === '' || $s === '-0' ? '0' : $s;
}

// Stored points as the result page writes them: 2 1/2, 1/3, 4. The
// store keeps four decimals, enough for a denominator up to 100;
// anything else stays a decimal number with a comma.
function velbo_punkte_text($x) {
  $x = (float)$x;
  $vorzeichen = $x < 0 ? '-' : '';
  $x = abs($x);
  for ($n = 1; $n <= 100; $n++) {
    $z = (int)round($x * $n);
    if (abs($z / $n - $x) <= 0.00005) {
      $w = intdiv($z, $n);
      $r = $z % $n;
      return $vorzeichen . ($r == 0 ? (string)$w : ($w ? $w . ' ' : '') . $r . '/' . $n);
    }
  }
  return $vorzeichen . str_replace('.', ',', velbo_zahl($x));
}

// A pseudonym as it is stored and sent: valid UTF-8 of at most 12
// characters, none of them a control, format, line or paragraph separator.
function velbo_kuerzel_sauber($k) {
  $k = substr((string)$k, 0, 200);
  // Not UTF-8: a page the browser read as Windows-1252; its letters as Latin-1.
  if (!preg_match('//u', $k)) {
    $k = preg_replace_callback('/[\x80-\xFF]/', function ($m) {
      $c = ord($m[0]);
      return chr(0xC0 | ($c >> 6)) . chr(0x80 | ($c & 0x3F));
    }, $k);
  }
  preg_match_all('/[^\p{C}\p{Zl}\p{Zp}]/u', trim($k), $m);
  return trim(implode('', array_slice($m[0], 0, 12)));
}

function velbo_kuerzel() {
  return velbo_kuerzel_sauber(isset($_POST['kuerzel']) && is_string($_POST['kuerzel']) ? $_POST['kuerzel'] : '');
}

// The key of the form tokens, taken from the results secret's hash.
function velbo_token_schluessel() {
  return hash_hmac('sha256', 'velbo-formular', VELBO_SCHLUESSEL_HASH, true);
}

// A token for one visit of the quiz: a random value, the time and their
// HMAC, 64 hexadecimal digits.
function velbo_token_neu() {
  $teil = bin2hex(random_bytes(12)) . sprintf('%08x', time());
  return $teil . substr(hash_hmac('sha256', $teil, velbo_token_schluessel()), 0, 32);
}

// Whether this server issued the token, no more than a day ago and not
// before the stored submissions are kept from.
function velbo_token_gueltig($token) {
  if (!is_string($token) || !preg_match('/^([0-9a-f]{32})([0-9a-f]{32})$/', $token, $m)) { return false; }
  if (!hash_equals(substr(hash_hmac('sha256', $m[1], velbo_token_schluessel()), 0, 32), $m[2])) { return false; }
  $zeit = hexdec(substr($m[1], 24));
  $jetzt = time();
  return $zeit <= $jetzt + 300 && $zeit >= $jetzt - 86400 && $zeit >= strtotime(velbo_grenze());
}

// The answers the browser sent (the fields of the questions in the body
// as it came), or null when the body cannot be read.
function velbo_gesendet() {
  $roh = @file_get_contents('php://input');
  if (!is_string($roh) || $roh === '') { return null; }
  return preg_match_all('/(?:^|&)question[0-9]+(?:%5B%5D|\[\])?=/i', $roh);
}

function velbo_hinweis($text) {
  echo '<p class="velbo-hinweis">' . $text . "</p>\r\n";
}

// On the result page before the scoring: false when the page must stop
// here (the form did not arrive whole, or could not be stored).
// $gezeigt: the questions shown, null for a form the page rejects;
// $werten($q): null when question $q is not answered, else its chosen
// answer numbers and its points as the page scores them.
function velbo_sammeln($gezeigt, $anzahl, $werten) {
  if (!isset($_POST['velbo_ende'])) {
    // Counted in answers: a question with boxes sends one field per box ticked.
    $angekommen = 0;
    foreach ($_POST as $name => $wert) {
      if (preg_match('/^question[0-9]+$/', $name)) { $angekommen += is_array($wert) ? count($wert) : 1; }
    }
    $gesendet = velbo_gesendet();
    velbo_hinweis(sprintf(VELBO_TEXT_ABGESCHNITTEN, $angekommen,
      $gesendet === null ? max($angekommen, $anzahl) : max($gesendet, $angekommen)));
    return false;
  }
  if ($gezeigt === null) { return true; }
  $teile = array();
  $punkte = 0;
  foreach ($gezeigt as $q) {
    $w = $werten($q);
    if ($w === null) { return true; }
    $punkte += $w[1];
    $teile[] = $q . ':' . implode(',', $w[0]) . ':' . velbo_zahl($w[1]);
  }
  $token = isset($_POST['token']) && is_string($_POST['token']) ? $_POST['token'] : '';
  if (!velbo_token_gueltig($token)) { velbo_hinweis(VELBO_TEXT_OHNE_TOKEN); return true; }
  $fehlt = velbo_erweiterung_fehlt();
  if ($fehlt !== '') { velbo_hinweis(sprintf(VELBO_TEXT_ERWEITERUNG, $fehlt)); return true; }
  $stand = velbo_speichern($token, velbo_kuerzel(), velbo_zahl($punkte), velbo_zahl(count($gezeigt)), implode(';', $teile));
  if ($stand == 'neu') { velbo_hinweis(VELBO_TEXT_GESPEICHERT); return true; }
  if ($stand == 'doppelt') {
    $alt = velbo_gespeichert($token);
    velbo_hinweis(sprintf(VELBO_TEXT_SCHON, $alt ? velbo_punkte_text($alt[0]) : '?', $alt ? $alt[1] : '?'));
    return true;
  }
  // Locked: no score, so that the reload stores this very form. Broken:
  // the quiz goes on without storing.
  velbo_hinweis($stand == 'besetzt' ? VELBO_TEXT_BESETZT : VELBO_TEXT_FEHLER);
  return $stand != 'besetzt';
}
