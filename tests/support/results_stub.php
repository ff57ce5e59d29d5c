<?php
// A stand-in for the quiz's ergebnisse.php that speaks its reply format,
// for the tests of the program's side. It keeps its state in files beside
// itself, which the test writes:
//   schluessel.sha256  the SHA-256 of the secret, in hexadecimal
//   daten.txt          the number of questions, then one submission line each
//   roh.php            when there: run instead of the reply to any action
//                      (a hostile or broken server; $aktion names it)
//   langsam            when there: the reply starts, then stops for 30 s
// Every accepted request appends its action to anfragen.txt.
header('Content-Type: text/plain; charset=utf-8');
header('Cache-Control: no-store');
if ($_SERVER['REQUEST_METHOD'] !== 'POST') {
    http_response_code(405);
    exit;
}
$dir = __DIR__;
$key = $_POST['schluessel'] ?? '';
$hash = trim((string) @file_get_contents("$dir/schluessel.sha256"));
if (!is_string($key) || $hash === '' || !hash_equals($hash, hash('sha256', $key))) {
    http_response_code(403);
    echo "Zugriff verweigert.";
    exit;
}
$aktion = $_POST['aktion'] ?? '';
file_put_contents("$dir/anfragen.txt", "$aktion\n", FILE_APPEND);
if (file_exists("$dir/langsam")) {
    echo "VELBO-ERGEBNISSE 1\n";
    flush();
    sleep(30);
    exit;
}
if (file_exists("$dir/roh.php")) {
    include "$dir/roh.php";
    exit;
}
$lines = file("$dir/daten.txt", FILE_IGNORE_NEW_LINES);
$questions = (int) array_shift($lines);
if ($aktion === 'abholen') {
    echo "VELBO-ERGEBNISSE 1\nFRAGEN $questions\n";
    foreach ($lines as $line)
        echo "$line\n";
    echo 'ENDE ' . count($lines) . "\n";
} elseif ($aktion === 'loeschen') {
    file_put_contents("$dir/daten.txt", "$questions\n");
    echo "VELBO-ERGEBNISSE 1\nGELOESCHT " . count($lines) . "\n";
} else {
    http_response_code(400);
}
