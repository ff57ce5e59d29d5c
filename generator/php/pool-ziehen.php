<?php
// The questions of one visit of a pool, copied into the PHP of "quiz.inc"
// after "$quiz" (every question of the quiz) and the values "$velbo_gezogen"
// (how many a visit shows, fewer than all) and "$velbo_reihenfolge" (1: the
// drawn questions keep their own order, 0: the order drawn): the first
// places of a shuffle (Fisher-Yates) from the system's random source.

$pick = range(0, count($quiz) - 1);
for ($i = 0; $i < $velbo_gezogen; $i++) {
  $j = random_int($i, count($quiz) - 1);
  $t = $pick[$i]; $pick[$i] = $pick[$j]; $pick[$j] = $t;
}
$pick = array_slice($pick, 0, $velbo_gezogen);
if ($velbo_reihenfolge) { sort($pick); }
$drawn = array();
foreach ($pick as $i) { $drawn[] = $quiz[$i]; }
$quiz = $drawn;
