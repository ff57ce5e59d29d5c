<?php
use PHPUnit\Framework\TestCase;

// The results store (ergebnisse-speicher.php): its form tokens, what it
// keeps and for how long, with SQLite in a directory of its own. Each test
// in a process of its own, as the store's values are constants.
/**
 * @runTestsInSeparateProcesses
 * @preserveGlobalState disabled
 */
final class StoreTest extends TestCase {
  // A token as velbo_token_neu() makes it, issued at $time, signed with $key.
  private static function token($time, $key = null) {
    $part = bin2hex(random_bytes(12)) . sprintf('%08x', $time);
    return $part . substr(hash_hmac('sha256', $part, $key === null ? velbo_token_schluessel() : $key), 0, 32);
  }

  public function testTokensThisStoreIssuedHold() {
    velbo_load_store();
    $t = velbo_token_neu();
    $this->assertMatchesRegularExpression('/^[0-9a-f]{64}$/', $t);
    $this->assertTrue(velbo_token_gueltig($t));
    $this->assertNotSame($t, velbo_token_neu());
    $this->assertTrue(velbo_token_gueltig(self::token(time() - 86000)));
  }

  public function testForgedTokensDoNot() {
    velbo_load_store();
    $t = velbo_token_neu();
    $flipped = substr($t, 0, 63) . ($t[63] === '0' ? '1' : '0');
    $otherTime = substr($t, 0, 24) . sprintf('%08x', time() - 10) . substr($t, 32);
    // The key of another quiz's secret, and the plain hash used as key.
    $otherKey = hash_hmac('sha256', 'velbo-formular', hash('sha256', 'ein anderes Geheimnis'), true);
    foreach (array('' => '', 'flipped' => $flipped, 'another time' => $otherTime,
        'another secret' => self::token(time(), $otherKey), 'the hash as key' => self::token(time(), VELBO_SCHLUESSEL_HASH),
        'capitals' => strtoupper($t), 'short' => substr($t, 0, 63), 'long' => $t . '0') as $what => $token) {
      $this->assertFalse(velbo_token_gueltig($token), "token: $what");
    }
    $this->assertFalse(velbo_token_gueltig(array($t)));
    $this->assertFalse(velbo_token_gueltig(null));
  }

  public function testTokensExpireAfterADayAndComeFromNoFuture() {
    velbo_load_store();
    $this->assertFalse(velbo_token_gueltig(self::token(time() - 86400 - 60)));
    $this->assertTrue(velbo_token_gueltig(self::token(time() + 200)));
    $this->assertFalse(velbo_token_gueltig(self::token(time() + 400)));
  }

  public function testATokenFromBeforeTheKeptTimeDoesNotHold() {
    // Kept for half a day (shorter than a token lives; as after 1 August):
    // a token from just after that holds, one from before does not.
    velbo_load_store(array('VELBO_LOESCHEN_NACH_TAGEN' => 0.5));
    $limit = strtotime(velbo_grenze());
    $this->assertTrue(velbo_token_gueltig(self::token($limit + 120)));
    $this->assertFalse(velbo_token_gueltig(self::token($limit - 60)));
  }

  public function testKeptForDays() {
    velbo_load_store(array('VELBO_LOESCHEN_NACH_TAGEN' => 30));
    $before = date('Y-m-d H:i', time() - 30 * 86400);
    $limit = velbo_grenze();
    $after = date('Y-m-d H:i', time() - 30 * 86400);
    $this->assertContains($limit, array($before, $after));
  }

  public function testKeptUntilTheSchoolYearEnds() {
    velbo_load_store();
    foreach (array('2026-07-31 23:59' => '2025-08-01 00:00', '2026-08-01 00:00' => '2026-08-01 00:00',
        '2026-12-18 10:00' => '2026-08-01 00:00', '2027-01-01 00:00' => '2026-08-01 00:00') as $now => $limit) {
      $this->assertSame($limit, velbo_grenze(strtotime($now)), "at $now");
    }
    $this->assertLessThanOrEqual(time(), strtotime(velbo_grenze()));
    $this->assertGreaterThan(time() - 366 * 86400, strtotime(velbo_grenze()));
  }

  private static function rows($dir) {
    $db = new PDO('sqlite:' . $dir . '/ergebnisse-daten/' . VELBO_DB_DATEI);
    return $db->query('SELECT id, kuerzel, punkte, von, antworten FROM velbo_ergebnisse ORDER BY id')->fetchAll(PDO::FETCH_NUM);
  }

  public function testEachTokenIsStoredOnce() {
    $dir = velbo_load_store();
    $t = velbo_token_neu();
    $this->assertSame('neu', velbo_speichern($t, 'Kim', '2', '3', '1:2:1'));
    $this->assertSame('doppelt', velbo_speichern($t, 'Kim', '3', '3', '1:1:1'));
    $this->assertSame(array('2', '3'), velbo_gespeichert($t));
    $this->assertSame(array(array($t, 'Kim', '2', '3', '1:2:1')), self::rows($dir));
    // The folder is closed to the web.
    $this->assertStringEqualsFile(VELBO_PHP_DIR . '/ergebnisse-daten.htaccess',
      file_get_contents($dir . '/ergebnisse-daten/.htaccess'));
  }

  public function testOldSubmissionsGoOnTheNextWrite() {
    $dir = velbo_load_store(array('VELBO_LOESCHEN_NACH_TAGEN' => 2));
    $this->assertSame('neu', velbo_speichern('a', 'A', '1', '3', ''));
    $db = new PDO('sqlite:' . $dir . '/ergebnisse-daten/' . VELBO_DB_DATEI);
    $db->exec("INSERT INTO velbo_ergebnisse VALUES ('alt', '" . date('Y-m-d H:i', time() - 3 * 86400) . "', 'B', '1', '3', '')");
    $db->exec("INSERT INTO velbo_ergebnisse VALUES ('jung', '" . date('Y-m-d H:i', time() - 86400) . "', 'C', '1', '3', '')");
    $db = null;
    $this->assertSame('neu', velbo_speichern('b', 'D', '1', '3', ''));
    $this->assertSame(array('a', 'b', 'jung'), array_column(self::rows($dir), 0));
  }

  public function testCollectingStoresWhatThePageScored() {
    $dir = velbo_load_store();
    $_POST = array('velbo_ende' => '1', 'token' => velbo_token_neu(), 'kuerzel' => " Kim\x07 ",
      'question1' => 'b', 'question2' => 'a', 'question3' => 'c');
    $werten = velbo_werten_knopf(array('a' => 1, 'b' => 2, 'c' => 3), array(1 => 'b', 2 => 'c', 3 => 'c'));
    ob_start();
    $this->assertTrue(velbo_sammeln(array(2, 3, 1), 3, $werten));
    $this->assertSame("<p class=\"velbo-hinweis\">gespeichert</p>\r\n", ob_get_clean());
    $this->assertSame(array(array($_POST['token'], 'Kim', '2', '3', '2:1:0;3:3:1;1:2:1')), self::rows($dir));
    // The same form again is not counted twice.
    ob_start();
    $this->assertTrue(velbo_sammeln(array(2, 3, 1), 3, $werten));
    $this->assertSame("<p class=\"velbo-hinweis\">schon 2 von 3</p>\r\n", ob_get_clean());
    $this->assertCount(1, self::rows($dir));
  }

  public function testAFormWithoutAValidTokenIsNotStored() {
    $dir = velbo_load_store();
    $werten = velbo_werten_knopf(array('a' => 1), array(1 => 'a'));
    foreach (array(array(), array('token' => 'abc'), array('token' => array(velbo_token_neu()))) as $token) {
      $_POST = array('velbo_ende' => '1', 'question1' => 'a') + $token;
      ob_start();
      $this->assertTrue(velbo_sammeln(array(1), 1, $werten));
      $this->assertSame("<p class=\"velbo-hinweis\">ohne Token</p>\r\n", ob_get_clean());
    }
    $this->assertFalse(is_file($dir . '/ergebnisse-daten/' . VELBO_DB_DATEI));
  }

  public function testACutFormIsNeitherScoredNorStored() {
    $dir = velbo_load_store();
    $_POST = array('token' => velbo_token_neu(), 'question1' => 'a', 'question2' => array('a', 'b'));
    ob_start();
    $this->assertFalse(velbo_sammeln(array(1, 2, 3), 3, velbo_werten_knopf(array(), array())));
    $this->assertSame("<p class=\"velbo-hinweis\">abgeschnitten 3 von 3</p>\r\n", ob_get_clean());
    $this->assertFalse(is_file($dir . '/ergebnisse-daten/' . VELBO_DB_DATEI));
  }

  public function testDetailsAreStoredAsThePageScoresThem() {
    $dir = velbo_load_store(array('VELBO_FRAGEN' => 2));
    $quiz = array(
      array(array('a', 'c'), 1, 1, 'F1', array('a' => array('', ''), 'b' => array('', ''), 'c' => array('', '')), '', ''),
      array(array('b'), 0, 0, 'F2', array('a' => array('', ''), 'b' => array('', '')), '', ''));
    $scoring = (function () use ($quiz) {
      require VELBO_PHP_DIR . '/auswahl-werten.php';
      return array($chosenOf, $pointsOf);
    })();
    $_POST = array('velbo_ende' => '1', 'token' => velbo_token_neu(), 'question1' => array('c', 'a'), 'question2' => 'b');
    ob_start();
    $this->assertTrue(velbo_sammeln(array(1, 2), 2, velbo_werten_auswahl($quiz, $scoring[0], $scoring[1],
      array('a' => 1, 'b' => 2, 'c' => 3))));
    ob_end_clean();
    $this->assertSame('2', self::rows($dir)[0][2]);
    $this->assertSame('1:1,3:1;2:2:1', self::rows($dir)[0][4]);
    $_POST['token'] = velbo_token_neu();
    $_POST['question1'] = array('a', 'b');
    ob_start();
    velbo_sammeln(array(1, 2), 2, velbo_werten_auswahl($quiz, $scoring[0], $scoring[1], array('a' => 1, 'b' => 2, 'c' => 3)));
    ob_end_clean();
    $this->assertContains(array('1', '1:1,2:0;2:2:1'), array_map(function ($r) { return array($r[2], $r[4]); }, self::rows($dir)));
  }
}
