<?php
// The fixed PHP of the generated quizzes, tested as it stands in
// generator/php/, without the program that copies it.
define('VELBO_PHP_DIR', dirname(__DIR__, 2) . '/generator/php');

// A directory of its own below the system's temporary one, removed with all
// it holds when the test process ends.
function velbo_test_dir() {
  $d = sys_get_temp_dir() . '/velbo-phpunit-' . bin2hex(random_bytes(6));
  mkdir($d, 0700);
  register_shutdown_function(function () use ($d) {
    $it = new RecursiveIteratorIterator(new RecursiveDirectoryIterator($d, FilesystemIterator::SKIP_DOTS),
      RecursiveIteratorIterator::CHILD_FIRST);
    foreach ($it as $f) { $f->isDir() && !$f->isLink() ? rmdir($f->getPathname()) : unlink($f->getPathname()); }
    rmdir($d);
  });
  return $d;
}

// The values the program writes above the store's code, for a store with
// SQLite; $more replaces some of them.
function velbo_store_values(array $more = array()) {
  return array_merge(array(
    'VELBO_SCHLUESSEL_HASH' => hash('sha256', 'das Geheimnis'),
    'VELBO_FRAGEN' => 3,
    'VELBO_LOESCHEN_NACH_TAGEN' => 0,
    'VELBO_DB_DATEI' => '.ht-test.sqlite',
    'VELBO_DB_SERVER' => '',
    'VELBO_DB_NAME' => '',
    'VELBO_DB_BENUTZER' => '',
    'VELBO_DB_PASSWORT' => '',
    'VELBO_DB_PORT' => '',
    'VELBO_HTACCESS' => file_get_contents(VELBO_PHP_DIR . '/ergebnisse-daten.htaccess'),
    'VELBO_TEXT_ABGESCHNITTEN' => 'abgeschnitten %1$s von %2$s',
    'VELBO_TEXT_BESETZT' => 'besetzt',
    'VELBO_TEXT_GESPEICHERT' => 'gespeichert',
    'VELBO_TEXT_SCHON' => 'schon %1$s von %2$s',
    'VELBO_TEXT_ERWEITERUNG' => 'Erweiterung %1$s',
    'VELBO_TEXT_FEHLER' => 'Fehler',
    'VELBO_TEXT_OHNE_TOKEN' => 'ohne Token',
  ), $more);
}

// The store's code copied into a fresh directory (it keeps its database
// beside itself), loaded with the values; the directory.
function velbo_load_store(array $more = array()) {
  $d = velbo_test_dir();
  copy(VELBO_PHP_DIR . '/ergebnisse-speicher.php', $d . '/code.php');
  define('VELBO_ERGEBNISSE', 1);
  foreach (velbo_store_values($more) as $name => $value) { define($name, $value); }
  require $d . '/code.php';
  return $d;
}
