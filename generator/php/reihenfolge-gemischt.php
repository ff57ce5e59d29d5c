<?php
// The order of a quiz with shuffled questions as its form sent it ("order"),
// copied into "result.inc" after the number of its questions in
// "$velbo_anzahl": "$order" is the sent order when it names each question
// exactly once, else 1 to "$velbo_anzahl" (the questions in their own order).

  $order = range(1, $velbo_anzahl);
  if (isset($_POST['order']) && is_string($_POST['order']) && strlen($_POST['order']) <= 6 * $velbo_anzahl) {
    $sent = explode(',', $_POST['order']);
    $seen = array();
    foreach ($sent as $s) {
      if ((string)(int)$s !== $s || (int)$s < 1 || (int)$s > $velbo_anzahl || isset($seen[(int)$s])) { $seen = array(); break; }
      $seen[(int)$s] = true;
    }
    if (count($seen) == $velbo_anzahl) { $order = array_map('intval', $sent); }
  }
