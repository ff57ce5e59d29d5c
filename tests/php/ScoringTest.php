<?php
use PHPUnit\Framework\TestCase;

// The scoring of a quiz with details (auswahl-werten.php) as the result page
// and the store use it.
final class ScoringTest extends TestCase {
  // The page's closures for $quiz, as "result.inc" has them after copying.
  private static function scoring(array $quiz) {
    return (function () use ($quiz) {
      require VELBO_PHP_DIR . '/auswahl-werten.php';
      return compact('chosenOf', 'pointsOf', 'addPoints', 'pointsText', 'pointsWord');
    })();
  }

  // A question as "$quiz" holds it: right letters, scored in parts, boxes.
  private static function question(array $right, $inParts, $boxes, $answers = 4) {
    $letters = array();
    foreach (array_slice(array('a', 'b', 'c', 'd', 'e'), 0, $answers) as $l) { $letters[$l] = array("Antwort $l", ''); }
    return array($right, $inParts ? 1 : 0, $boxes ? 1 : 0, 'Frage', $letters, '', 'richtig');
  }

  private static function chosen(array $letters) {
    return array_fill_keys($letters, true);
  }

  public function pointsCases() {
    // right letters, in parts, ticked, points
    return array(
      'all or nothing, exactly the right ones' => array(array('a', 'c'), false, array('a', 'c'), array(1, 1)),
      'all or nothing, one right one missing' => array(array('a', 'c'), false, array('a'), array(0, 1)),
      'all or nothing, one wrong one too' => array(array('a', 'c'), false, array('a', 'b', 'c'), array(0, 1)),
      'in parts, all right' => array(array('a', 'c'), true, array('a', 'c'), array(1, 1)),
      'in parts, half' => array(array('a', 'c'), true, array('a'), array(1, 2)),
      'in parts, a wrong one takes a right one back' => array(array('a', 'b', 'c'), true, array('a', 'b', 'd'), array(1, 3)),
      'in parts, never below nothing' => array(array('a', 'c'), true, array('b', 'd'), array(0, 1)),
      'in parts, reduced' => array(array('a', 'b', 'c', 'd'), true, array('a', 'b'), array(1, 2)),
      'no right answer marked' => array(array(), true, array('a'), array(0, 1)),
      'nothing ticked' => array(array('a'), false, array(), array(0, 1)),
    );
  }

  /** @dataProvider pointsCases */
  public function testPointsOfEachMode(array $right, $inParts, array $ticked, array $points) {
    $s = self::scoring(array());
    $this->assertSame($points, ($s['pointsOf'])(self::question($right, $inParts, true), self::chosen($ticked)));
  }

  // Each question carries its own mode: a quiz mixing them adds each
  // question's points as that question scores them.
  public function testEachQuestionScoresInItsOwnMode() {
    $quiz = array(self::question(array('a', 'b'), true, true), self::question(array('a', 'b'), false, true),
      self::question(array('c'), false, false));
    $s = self::scoring($quiz);
    $total = array(0, 1);
    foreach (array(array('a'), array('a'), array('c')) as $i => $ticked) {
      $total = ($s['addPoints'])($total, ($s['pointsOf'])($quiz[$i], self::chosen($ticked)));
    }
    $this->assertSame(array(3, 2), $total);
    $this->assertSame('1 1/2', ($s['pointsText'])($total));
    $this->assertSame('Punkte', ($s['pointsWord'])($total));
    $this->assertSame('Punkt', ($s['pointsWord'])(array(1, 2)));
    $this->assertSame('Punkte', ($s['pointsWord'])(array(0, 1)));
  }

  public function chosenCases() {
    // boxes, sent, chosen (null: not answered)
    return array(
      'nothing sent' => array(false, null, null),
      'an empty radio value' => array(false, '', null),
      'an empty list' => array(true, array(), null),
      'a radio letter' => array(false, 'b', array('b')),
      'a letter the question does not have' => array(false, 'x', array()),
      'a list for radio buttons' => array(false, array('a'), array()),
      'boxes' => array(true, array('a', 'c'), array('a', 'c')),
      'boxes with a letter twice' => array(true, array('a', 'a'), array('a')),
      'boxes with a foreign letter' => array(true, array('a', 'z'), array('a')),
      'more boxes than answers' => array(true, array('a', 'b', 'c', 'd', 'a'), array()),
      'a string for boxes' => array(true, 'a', array()),
      'a nested list' => array(true, array(array('a')), array()),
    );
  }

  /** @dataProvider chosenCases */
  public function testChosenOfWhatWasSent($boxes, $sent, $chosen) {
    $s = self::scoring(array());
    $got = ($s['chosenOf'])(self::question(array('a'), false, $boxes), $sent);
    $this->assertSame($chosen === null ? null : self::chosen($chosen), $got);
  }
}
