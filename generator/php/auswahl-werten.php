<?php
// The scoring of a quiz with details, copied into "result.inc" (and the head
// of a collecting one) right after the quiz's values in "$quiz": each
// question as array(right letters, scored in parts (1) or all or nothing (0),
// check boxes (1) or radio buttons (0), text, answers by letter as
// array(text, feedback), explanation, right answers as text).
//
// $chosenOf($q, $sent): what was sent for a question: one letter for radio
// buttons, a list for check boxes; letters the question does not have are
// passed over, and a list longer than its answers counts as no choice; null
// when nothing was sent.
// $pointsOf($q, $chosen): all or nothing, the point for exactly the right
// answers; in parts, each right answer ticked +1/n, each wrong one -1/n,
// never below 0; as array(numerator, denominator), reduced.
// $addPoints: the sum over the least common denominator, so that the numbers
// stay small. $pointsText: "2 1/2". $pointsWord: "Punkt" or "Punkte".

  $chosenOf = function ($q, $sent) {
    if ($sent === null || $sent === '' || $sent === array()) { return null; }
    if ($q[2]) { $list = is_array($sent) && count($sent) <= count($q[4]) ? $sent : array(); }
    else { $list = is_string($sent) ? array($sent) : array(); }
    $chosen = array();
    foreach ($list as $l) { if (is_string($l) && isset($q[4][$l])) { $chosen[$l] = true; } }
    return $chosen;
  };
  $gcd = function ($a, $b) { while ($b) { $t = $a % $b; $a = $b; $b = $t; } return $a; };
  $pointsOf = function ($q, $chosen) use ($gcd) {
    $n = count($q[0]); $right = 0; $wrong = 0;
    foreach ($chosen as $l => $t) { if (in_array((string)$l, $q[0], true)) { $right++; } else { $wrong++; } }
    if ($n == 0) { return array(0, 1); }
    if (!$q[1]) { return array($right == $n && $wrong == 0 ? 1 : 0, 1); }
    $p = max(0, $right - $wrong);
    $g = $gcd($p, $n);
    return array(intdiv($p, $g), intdiv($n, $g));
  };
  $addPoints = function ($x, $y) use ($gcd) {
    $d = intdiv($x[1], $gcd($x[1], $y[1])) * $y[1];
    $p = $x[0] * intdiv($d, $x[1]) + $y[0] * intdiv($d, $y[1]); $g = $gcd($p, $d);
    return array(intdiv($p, $g), intdiv($d, $g));
  };
  $pointsText = function ($x) {
    $w = intdiv($x[0], $x[1]); $r = $x[0] % $x[1];
    return $r == 0 ? (string)$w : ($w ? $w . ' ' : '') . $r . '/' . $x[1];
  };
  $pointsWord = function ($x) { return $x[0] > 0 && $x[0] <= $x[1] ? 'Punkt' : 'Punkte'; };
