<?php
use PHPUnit\Framework\TestCase;

// The result page of a pool without details (pool-ergebnis.php): scored
// are exactly the questions shown, out of how many were drawn, the right
// answers listed in the order shown, in the markup of either page.
final class PoolResultTest extends TestCase {
  protected function tearDown(): void {
    $_POST = array();
  }

  // The page for the shown questions $order of a pool of five that draws
  // three; the right letters are b, a, c, a, `.
  private static function page(array $order, array $post, $velbo_barrierefrei) {
    $_POST = $post;
    $right = array('b', 'a', 'c', 'a', '`');
    $answers = array();
    foreach (range(1, 5) as $n) { $answers[] = array("Frage $n", "Antwort $n"); }
    $velbo_gezogen = 3;
    $velbo_abgelehnt = 'Abgelehnt.';
    ob_start();
    require VELBO_PHP_DIR . '/pool-ergebnis.php';
    return ob_get_clean();
  }

  public function testTheShownQuestionsAreScoredOutOfTheDrawnOnes() {
    // Question 1 is right but not shown: it does not count.
    $post = array('question4' => 'a', 'question2' => 'b', 'question3' => 'c', 'question1' => 'b');
    $this->assertSame("<center>2 von 3 Fragen richtig beantwortet</center>\r\n"
      . "        <br><br><div id='velbo'>\r\n        <h1>Richtige Antworten:</h1>\r\n"
      . "        <h3>1. Frage 4</h3>\r\n        <div id='erg'>Antwort 4</div>\r\n"
      . "        <h3>2. Frage 2</h3>\r\n        <div id='erg'>Antwort 2</div>\r\n"
      . "        <h3>3. Frage 3</h3>\r\n        <div id='erg'>Antwort 3</div>\r\n",
      self::page(array(4, 2, 3), $post, 0));
    $this->assertSame("<p class='ergebnis'>2 von 3 Fragen richtig beantwortet</p>\r\n"
      . "        <br><br>\r\n        <h1>Richtige Antworten:</h1>\r\n"
      . "        <h2>1. Frage 4</h2>\r\n        <div class='erg'>Antwort 4</div>\r\n"
      . "        <h2>2. Frage 2</h2>\r\n        <div class='erg'>Antwort 2</div>\r\n"
      . "        <h2>3. Frage 3</h2>\r\n        <div class='erg'>Antwort 3</div>\r\n",
      self::page(array(4, 2, 3), $post, 1));
    // A question without a right answer marked is right for no answer.
    $this->assertStringStartsWith('<center>1 von 3', self::page(array(5, 2, 3), array('question5' => 'a',
      'question2' => 'a', 'question3' => 'a'), 0));
  }

  public function testAShownQuestionLeftOutAsksForAllAndShowsNoAnswers() {
    foreach (array(array('question4' => 'a', 'question2' => 'a'),
        array('question4' => 'a', 'question2' => 'a', 'question3' => ''),
        array('question4' => 'a', 'question2' => 'a', 'question3' => array('c'))) as $post) {
      $bitte = 'Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des Browsers, um weiterzumachen!';
      $this->assertSame($bitte, self::page(array(4, 2, 3), $post, 0));
      $this->assertSame("<p>$bitte</p>\r\n", self::page(array(4, 2, 3), $post, 1));
    }
  }

  public function testAFormWithoutTheDrawnQuestionsIsRejected() {
    $post = array('question1' => 'b', 'question2' => 'a', 'question3' => 'c');
    foreach (array(array(), array(1, 2), array(1, 2, 3, 4)) as $order) {
      $this->assertSame("Abgelehnt.\r\n", self::page($order, $post, 0));
      $this->assertSame("<p>Abgelehnt.</p>\r\n", self::page($order, $post, 1));
    }
  }
}
