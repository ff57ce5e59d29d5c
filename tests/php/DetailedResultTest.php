<?php
use PHPUnit\Framework\TestCase;

// The result page of a quiz with details (auswahl-ergebnis.php after
// auswahl-werten.php): the sum, each shown question with the choice, its
// points, the feedback of the chosen answers and the explanation, in the
// markup of either page.
final class DetailedResultTest extends TestCase {
  protected function tearDown(): void {
    $_POST = array();
  }

  private static function page(array $order, array $post, $velbo_barrierefrei, $velbo_gezogen = 0) {
    $_POST = $post;
    $quiz = array(
      array(array('a', 'c'), 1, 1, 'Primzahlen?', array('a' => array('2', 'gut'), 'b' => array('4', 'nein'),
        'c' => array('3', '')), 'Weil.', 'Richtige Antworten: 2; 3'),
      array(array('b'), 0, 0, 'Hauptstadt?', array('a' => array('Bonn', ''), 'b' => array('Berlin', '')), '',
        'Richtige Antwort: Berlin'));
    require VELBO_PHP_DIR . '/auswahl-werten.php';
    $velbo_gewertet = $velbo_gezogen ? $velbo_gezogen : 2;
    $velbo_abgelehnt = 'Abgelehnt.';
    $velbo_in_teilen = 1;
    ob_start();
    require VELBO_PHP_DIR . '/auswahl-ergebnis.php';
    return ob_get_clean();
  }

  public function testEachShownQuestionWithItsChoicePointsAndFeedback() {
    $post = array('question1' => array('a', 'b'), 'question2' => 'b');
    $this->assertSame("<center>1 von 2 Punkten erreicht</center>\r\n"
      . "        <br><br><div id='velbo'>\r\n        <h1>Richtige Antworten:</h1>\r\n"
      . "        <h3>1. Hauptstadt?</h3>\r\n        <div id='erg'>Richtige Antwort: Berlin</div>\r\n"
      . "        <div id='erg'>Ihre Antwort: Berlin &ndash; richtig (1 Punkt)</div>\r\n"
      . "        <h3>2. Primzahlen?</h3>\r\n        <div id='erg'>Richtige Antworten: 2; 3</div>\r\n"
      . "        <div id='erg'>Ihre Antworten: 2; 4 &ndash; falsch (0 Punkte)</div>\r\n"
      . "        <div id='erg'>R&uuml;ckmeldung zu &#8222;2&#8220;: gut</div>\r\n"
      . "        <div id='erg'>R&uuml;ckmeldung zu &#8222;4&#8220;: nein</div>\r\n"
      . "        <div id='erg'>Erkl&auml;rung: Weil.</div>\r\n",
      self::page(array(2, 1), $post, 0));
    $accessible = self::page(array(1, 2), array('question1' => array('a'), 'question2' => 'a'), 1);
    $this->assertStringStartsWith("<p class='ergebnis'>1/2 von 2 Punkten erreicht</p>\r\n        <br><br>\r\n"
      . "        <h1>Richtige Antworten:</h1>\r\n        <h2>1. Primzahlen?</h2>\r\n"
      . "        <div class='erg'>Richtige Antworten: 2; 3</div>\r\n"
      . "        <div class='erg'>Ihre Antwort: 2 &ndash; teilweise richtig (1/2 Punkt)</div>\r\n", $accessible);
    $this->assertStringNotContainsString('nein', $accessible);
  }

  public function testAnUnansweredQuestionAsksForAllAndAPoolFormWithoutItsQuestionsIsRejected() {
    $bitte = 'Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des Browsers, um weiterzumachen!';
    $this->assertSame("$bitte\r\n", self::page(array(1, 2), array('question1' => array('a')), 0));
    $this->assertSame("<p>$bitte</p>\r\n", self::page(array(1, 2), array('question2' => 'b'), 1));
    $this->assertSame("<p>Abgelehnt.</p>\r\n", self::page(array(), array('question2' => 'b'), 1, 1));
    $this->assertStringStartsWith('<center>1 von 1 Punkten', self::page(array(2), array('question2' => 'b'), 0, 1));
  }
}
