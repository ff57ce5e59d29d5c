<?php
use PHPUnit\Framework\TestCase;

// The teacher's endpoint (ergebnisse.php): only POST, only with the secret
// whose SHA-256 the store keeps. Each request runs the endpoint in a PHP
// process of its own, beside a store with SQLite.
final class EndpointTest extends TestCase {
  const SECRET = 'das Geheimnis';
  private static $dir;

  public static function setUpBeforeClass(): void {
    self::$dir = velbo_test_dir();
    copy(VELBO_PHP_DIR . '/ergebnisse.php', self::$dir . '/ergebnisse.php');
    copy(VELBO_PHP_DIR . '/ergebnisse-speicher.php', self::$dir . '/code.php');
    // The store as the program writes it: its values, then its code.
    $store = "<?php\nif (!defined('VELBO_ERGEBNISSE')) { http_response_code(404); exit; }\n";
    foreach (velbo_store_values(array('VELBO_SCHLUESSEL_HASH' => hash('sha256', self::SECRET))) as $name => $value) {
      $store .= 'define(' . var_export($name, true) . ', ' . var_export($value, true) . ");\n";
    }
    file_put_contents(self::$dir . '/ergebnisse-speicher.php', $store . "require __DIR__ . '/code.php';\n");
  }

  // The status and the body of a request with $method and the fields $post.
  private static function request($method, array $post = array()) {
    $prepend = self::$dir . '/anfrage-' . bin2hex(random_bytes(4)) . '.php';
    file_put_contents($prepend, '<?php $_SERVER["REQUEST_METHOD"] = ' . var_export($method, true) . '; $_POST = '
      . var_export($post, true) . '; register_shutdown_function(function () { '
      . 'fwrite(STDERR, "STATUS " . (http_response_code() ?: 200)); });');
    $cmd = array(PHP_BINARY, '-d', 'auto_prepend_file=' . $prepend,
      self::$dir . '/ergebnisse.php');
    $p = proc_open($cmd, array(1 => array('pipe', 'w'), 2 => array('pipe', 'w')), $pipes);
    $out = stream_get_contents($pipes[1]);
    $err = stream_get_contents($pipes[2]);
    proc_close($p);
    unlink($prepend);
    preg_match('/STATUS ([0-9]+)$/', $err, $m);
    return array(isset($m[1]) ? (int)$m[1] : 0, $out);
  }

  public function refusedCases() {
    $hash = hash('sha256', self::SECRET);
    return array(
      'GET' => array('GET', array('schluessel' => self::SECRET, 'aktion' => 'abholen'), 405),
      'no secret' => array('POST', array('aktion' => 'abholen'), 403),
      'an empty secret' => array('POST', array('schluessel' => '', 'aktion' => 'abholen'), 403),
      'another secret' => array('POST', array('schluessel' => 'das geheimnis', 'aktion' => 'abholen'), 403),
      'the hash itself' => array('POST', array('schluessel' => $hash, 'aktion' => 'abholen'), 403),
      'the secret as a list' => array('POST', array('schluessel' => array(self::SECRET), 'aktion' => 'abholen'), 403),
      'the secret, no action' => array('POST', array('schluessel' => self::SECRET), 400),
      'the secret, an unknown action' => array('POST', array('schluessel' => self::SECRET, 'aktion' => 'alles'), 400),
    );
  }

  /** @dataProvider refusedCases */
  public function testRefusedRequestsShowNothing($method, array $post, $status) {
    list($got, $body) = self::request($method, $post);
    $this->assertSame($status, $got);
    $this->assertStringNotContainsString('VELBO-ERGEBNISSE', $body);
  }

  public function testTheSecretFetchesAndDeletes() {
    $this->assertSame(array(200, "VELBO-ERGEBNISSE 1\nFRAGEN 3\nENDE 0\n"),
      self::request('POST', array('schluessel' => self::SECRET, 'aktion' => 'abholen')));
    $db = new PDO('sqlite:' . self::$dir . '/ergebnisse-daten/.ht-test.sqlite');
    $db->exec("INSERT INTO velbo_ergebnisse VALUES ('t1', '" . date('Y-m-d H:i') . "', 'K\xC3\xA4the', '2', '3', '1:2:1')");
    $db = null;
    list($status, $body) = self::request('POST', array('schluessel' => self::SECRET, 'aktion' => 'abholen'));
    $this->assertSame(200, $status);
    $this->assertStringContainsString("\tK%C3%A4the\t2\t3\t1:2:1\nENDE 1\n", $body);
    $this->assertSame(array(200, "VELBO-ERGEBNISSE 1\nGELOESCHT 1\n"),
      self::request('POST', array('schluessel' => self::SECRET, 'aktion' => 'loeschen')));
  }

  public function testTheStoreAloneAnswers404() {
    $p = proc_open(array(PHP_BINARY, '-r', 'register_shutdown_function(function () { echo http_response_code(); });'
      . ' require ' . var_export(self::$dir . '/ergebnisse-speicher.php', true) . ';'),
      array(1 => array('pipe', 'w')), $pipes);
    $this->assertSame('404', stream_get_contents($pipes[1]));
    proc_close($p);
  }
}
