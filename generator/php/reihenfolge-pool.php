<?php
// The questions a pool showed on this visit, as "quiz.inc" signed them,
// copied into "result.inc" after the values "$velbo_anzahl" (the questions
// of the quiz), "$velbo_laengste" (the longest order a form can send) and
// "$velbo_schluessel" (the key of the signature): "$order" holds the numbers
// of the questions shown, in the order shown, when the signature holds and
// each is a number of a question, none twice; else it is empty. The page
// then checks that it holds as many as were drawn.

  $order = array();
  $seen = array();
  if (isset($_POST['order'], $_POST['signatur']) && is_string($_POST['order'])
      && is_string($_POST['signatur']) && strlen($_POST['order']) <= $velbo_laengste
      && hash_equals(hash_hmac('sha256', $_POST['order'], $velbo_schluessel), $_POST['signatur'])) {
    foreach (explode(',', $_POST['order']) as $s) {
      if ((string)(int)$s !== $s || (int)$s < 1 || (int)$s > $velbo_anzahl || isset($seen[(int)$s])) { $order = array(); break; }
      $order[] = (int)$s;
      $seen[(int)$s] = true;
    }
  }
