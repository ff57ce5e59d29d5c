<?php
// The result page of a pool of questions without details, copied into
// "result.inc" after its values: "$right" (each question's right letter; a
// backquote, which no answer carries, where none is marked), "$answers"
// (each question's text and right answer as HTML), "$order" (the questions
// shown, from reihenfolge-pool.php), "$velbo_gezogen" (how many a visit
// shows), "$velbo_abgelehnt" (what a rejected form is told, as HTML) and
// "$velbo_barrierefrei" (the markup of the pages for phones and screen
// readers). Scored are exactly the questions shown, out of how many were
// drawn; the right answers follow in the order shown.

  $notall = false;
  if (count($order) != $velbo_gezogen) {
    echo ($velbo_barrierefrei ? "<p>" . $velbo_abgelehnt . "</p>" : $velbo_abgelehnt) . "\r\n";
  } else {
    $solved = 0;
    foreach ($order as $q) {
      $a = isset($_POST['question' . $q]) ? $_POST['question' . $q] : '';
      if (!is_string($a) || $a === '') { $notall = true; }
      elseif ($a === $right[$q - 1]) { $solved++; }
    }
    if ($notall) {
      $bitte = "Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des Browsers, um weiterzumachen!";
      echo $velbo_barrierefrei ? "<p>" . $bitte . "</p>\r\n" : $bitte;
    } else {
      $richtig = $solved . " von " . $velbo_gezogen . " Fragen richtig beantwortet";
      echo $velbo_barrierefrei ? "<p class='ergebnis'>" . $richtig . "</p>\r\n" : "<center>" . $richtig . "</center>\r\n";
      echo $velbo_barrierefrei ? "        <br><br>\r\n" : "        <br><br><div id='velbo'>\r\n";
      echo "        <h1>Richtige Antworten:</h1>\r\n";
      $heading = $velbo_barrierefrei ? "h2" : "h3";
      $line = $velbo_barrierefrei ? "<div class='erg'>" : "<div id='erg'>";
      $shown = 0;
      foreach ($order as $q) {
        $shown++;
        echo "        <" . $heading . ">" . $shown . ". " . $answers[$q - 1][0] . "</" . $heading . ">\r\n";
        echo "        " . $line . $answers[$q - 1][1] . "</div>\r\n";
      }
    }
  }
