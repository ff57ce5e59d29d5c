<?php
// The teacher's program fetches and deletes the results here, with the
// secret whose SHA-256 the storage keeps. Only POST.
define('VELBO_ERGEBNISSE', 1);
header('Content-Type: text/plain; charset=utf-8');
header('Cache-Control: no-store');
header('X-Content-Type-Options: nosniff');
if (!isset($_SERVER['REQUEST_METHOD']) || $_SERVER['REQUEST_METHOD'] !== 'POST') {
  http_response_code(405);
  header('Allow: POST');
  exit;
}
require __DIR__ . '/ergebnisse-speicher.php';
$schluessel = isset($_POST['schluessel']) && is_string($_POST['schluessel']) ? $_POST['schluessel'] : '';
if ($schluessel === '' || !hash_equals(VELBO_SCHLUESSEL_HASH, hash('sha256', $schluessel))) {
  http_response_code(403);
  echo 'Zugriff verweigert.';
  exit;
}
$fehlt = velbo_erweiterung_fehlt();
if ($fehlt !== '') {
  http_response_code(500);
  echo 'Auf dem Server fehlt die PHP-Erweiterung ' . $fehlt . ".\n";
  exit;
}
$aktion = isset($_POST['aktion']) && is_string($_POST['aktion']) ? $_POST['aktion'] : '';
try {
  if ($aktion === 'abholen') {
    $nach = isset($_POST['nach']) && is_string($_POST['nach']) ? $_POST['nach'] : '';
    $max = isset($_POST['max']) && is_string($_POST['max']) && preg_match('/^[0-9]{1,9}$/', $_POST['max'])
      ? min((int)$_POST['max'], 10000) : 0;
    velbo_abholen($nach, $max);
  } elseif ($aktion === 'loeschen') {
    $n = velbo_alle_loeschen();
    echo "VELBO-ERGEBNISSE 1\nGELOESCHT " . $n . "\n";
  } else {
    http_response_code(400);
    echo "Unbekannte Aktion.\n";
  }
} catch (Exception $e) {
  // A full disk, when nothing was sent yet, has a status of its own.
  if (velbo_voll($e)) {
    http_response_code(507);
    echo "Der Speicher auf dem Server ist voll.\n";
  } else {
    http_response_code(503);
    echo "Die Datenbank ist nicht erreichbar.\n";
  }
}
