<?php
// The result page of a quiz with details, copied into "result.inc" after
// the scoring (auswahl-werten.php) and its values: "$order" (the questions
// shown, in the order shown), "$velbo_gewertet" (how many are scored),
// "$velbo_gezogen" (a pool: how many a visit shows, else 0),
// "$velbo_abgelehnt" (what a form without a pool's drawn questions is told,
// as HTML), "$velbo_in_teilen" (1: the sum is given in points, since some
// question scores in parts; 0: as the number of questions right) and
// "$velbo_barrierefrei" (the markup of the pages for phones and screen
// readers). Each question shown then with the pupil's choice, its points,
// the feedback of the chosen answers and the explanation.

  $notall = false;
  $velbo_auf = $velbo_barrierefrei ? "<p>" : "";
  $velbo_zu = $velbo_barrierefrei ? "</p>" : "";
  if ($velbo_gezogen && count($order) != $velbo_gezogen) {
    echo $velbo_auf . $velbo_abgelehnt . $velbo_zu . "\r\n";
  } else {
    $marks = array();
    foreach ($order as $n) {
      $chosen = $chosenOf($quiz[$n - 1], isset($_POST['question' . $n]) ? $_POST['question' . $n] : null);
      if ($chosen === null) { $notall = true; }
      else { $marks[] = array($n, $chosen, $pointsOf($quiz[$n - 1], $chosen)); }
    }
    if ($notall) {
      echo $velbo_auf . "Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des Browsers, um weiterzumachen!"
        . $velbo_zu . "\r\n";
    } else {
      $total = array(0, 1);
      $solved = 0;
      foreach ($marks as $mark) { $total = $addPoints($total, $mark[2]); if ($mark[2][0] == $mark[2][1]) { $solved++; } }
      $summary = $velbo_in_teilen ? $pointsText($total) . " von " . $velbo_gewertet . " Punkten erreicht"
        : $solved . " von " . $velbo_gewertet . " Fragen richtig beantwortet";
      echo $velbo_barrierefrei ? "<p class='ergebnis'>" . $summary . "</p>\r\n" : "<center>" . $summary . "</center>\r\n";
      echo $velbo_barrierefrei ? "        <br><br>\r\n" : "        <br><br><div id='velbo'>\r\n";
      echo "        <h1>Richtige Antworten:</h1>\r\n";
      $heading = $velbo_barrierefrei ? "h2" : "h3";
      $line = $velbo_barrierefrei ? "        <div class='erg'>" : "        <div id='erg'>";
      $shown = 0;
      foreach ($marks as $mark) {
        $shown++;
        $q = $quiz[$mark[0] - 1];
        echo "        <" . $heading . ">" . $shown . ". " . $q[3] . "</" . $heading . ">\r\n";
        echo $line . $q[6] . "</div>\r\n";
        $texts = array();
        foreach ($q[4] as $l => $a) { if (isset($mark[1][$l])) { $texts[] = $a[0]; } }
        $p = $mark[2];
        $verdict = $p[0] == 0 ? "falsch" : ($p[0] == $p[1] ? "richtig" : "teilweise richtig");
        echo $line . (count($texts) > 1 ? "Ihre Antworten: " : "Ihre Antwort: ")
          . (count($texts) ? implode("; ", $texts) : "(keine g&uuml;ltige Auswahl)") . " &ndash; " . $verdict
          . " (" . $pointsText($p) . " " . $pointsWord($p) . ")</div>\r\n";
        foreach ($q[4] as $l => $a) {
          if (isset($mark[1][$l]) && $a[1] !== '') { echo $line . "R&uuml;ckmeldung zu &#8222;" . $a[0] . "&#8220;: " . $a[1] . "</div>\r\n"; }
        }
        if ($q[5] !== '') { echo $line . "Erkl&auml;rung: " . $q[5] . "</div>\r\n"; }
      }
    }
  }
