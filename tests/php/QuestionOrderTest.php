<?php
use PHPUnit\Framework\TestCase;

// The order of the questions a form sends back: shuffled questions
// (reihenfolge-gemischt.php) and the questions a pool drew (pool-ziehen.php)
// and signed (pool-felder.php, checked by reihenfolge-pool.php).
final class QuestionOrderTest extends TestCase {
  const KEY = '0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0';

  protected function tearDown(): void {
    $_POST = array();
  }

  private static function shuffledOrder(array $post, $velbo_anzahl) {
    $_POST = $post;
    require VELBO_PHP_DIR . '/reihenfolge-gemischt.php';
    return $order;
  }

  // For a pool of $velbo_anzahl questions that draws 3.
  private static function poolOrder(array $post, $velbo_anzahl = 7) {
    $_POST = $post;
    $velbo_laengste = 3 * (strlen((string)$velbo_anzahl) + 1);
    $velbo_schluessel = self::KEY;
    require VELBO_PHP_DIR . '/reihenfolge-pool.php';
    return $order;
  }

  private static function signed($order) {
    return array('order' => $order, 'signatur' => hash_hmac('sha256', $order, self::KEY));
  }

  public function shuffledCases() {
    return array(
      'each question once' => array(array('order' => '3,1,4,2'), array(3, 1, 4, 2)),
      'no order' => array(array(), array(1, 2, 3, 4)),
      'a question left out' => array(array('order' => '3,1,4'), array(1, 2, 3, 4)),
      'a question twice' => array(array('order' => '3,1,3,2'), array(1, 2, 3, 4)),
      'a question the quiz has not' => array(array('order' => '3,1,5,2'), array(1, 2, 3, 4)),
      'zero' => array(array('order' => '0,1,2,3'), array(1, 2, 3, 4)),
      'a number with a sign' => array(array('order' => '+3,1,4,2'), array(1, 2, 3, 4)),
      'a leading zero' => array(array('order' => '03,1,4,2'), array(1, 2, 3, 4)),
      'spaces' => array(array('order' => '3, 1,4,2'), array(1, 2, 3, 4)),
      'a list' => array(array('order' => array('3,1,4,2')), array(1, 2, 3, 4)),
      'too long' => array(array('order' => '3,1,4,2' . str_repeat(',', 30)), array(1, 2, 3, 4)),
    );
  }

  /** @dataProvider shuffledCases */
  public function testShuffledOrderIsTakenOnlyWhenWhole(array $post, array $order) {
    $this->assertSame($order, self::shuffledOrder($post, 4));
  }

  public function poolCases() {
    $other = hash_hmac('sha256', '2,5,7', 'ein anderer Schluessel');
    return array(
      'signed' => array(self::signed('6,2,3'), array(6, 2, 3)),
      'signed, each only once' => array(self::signed('6,2,6'), array()),
      'signed, a question the quiz has not' => array(self::signed('6,2,8'), array()),
      'signed, not a number' => array(self::signed('6,2,x'), array()),
      'another order under its signature' => array(array('order' => '2,3,6') + self::signed('6,2,3'), array()),
      'signed with another key' => array(array('order' => '2,5,7', 'signatur' => $other), array()),
      'no signature' => array(array('order' => '6,2,3'), array()),
      'the signature in capitals' => array(array('order' => '6,2,3',
        'signatur' => strtoupper(hash_hmac('sha256', '6,2,3', self::KEY))), array()),
      'fields as lists' => array(array('order' => array('6,2,3'), 'signatur' => array(self::signed('6,2,3')['signatur'])), array()),
      'longer than a form can send' => array(self::signed('6,2,3,1'), array()),
    );
  }

  // One visit of quiz.inc's pool: the questions drawn and the hidden
  // fields it echoes.
  private static function poolVisit($velbo_gezogen, $velbo_reihenfolge, $count = 7) {
    $quiz = array();
    for ($n = 1; $n <= $count; $n++) { $quiz[] = array($n, "Frage $n"); }
    require VELBO_PHP_DIR . '/pool-ziehen.php';
    $order = array_column($quiz, 0);
    $velbo_schluessel = self::KEY;
    ob_start();
    require VELBO_PHP_DIR . '/pool-felder.php';
    preg_match_all('/<input type="hidden" name="([a-z]+)" value="([^"]*)">\r\n/', ob_get_clean(), $m);
    return array($order, array_combine($m[1], $m[2]));
  }

  public function testEachVisitDrawsDifferentQuestionsOfThePoolAndSignsThem() {
    foreach (array(0, 1) as $ownOrder) {
      $seen = array();
      $orders = array();
      for ($visit = 0; $visit < 200; $visit++) {
        list($order, $fields) = self::poolVisit(3, $ownOrder);
        $this->assertCount(3, array_unique($order));
        $this->assertSame(array(), array_diff($order, range(1, 7)));
        if ($ownOrder) {
          $sorted = $order;
          sort($sorted);
          $this->assertSame($sorted, $order);
        }
        $seen += array_fill_keys($order, true);
        $orders[implode(',', $order)] = true;
        // What the form sends back is what the result page takes.
        $this->assertSame(array('order', 'signatur'), array_keys($fields));
        $this->assertSame($order, self::poolOrder($fields));
      }
      $this->assertCount(7, $seen, 'every question comes up');
      $this->assertGreaterThan($ownOrder ? 20 : 100, count($orders));
    }
  }

  /** @dataProvider poolCases */
  public function testPoolTakesOnlyTheSignedQuestions(array $post, array $order) {
    $this->assertSame($order, self::poolOrder($post));
  }
}
