<?php
// The questions of a quiz shuffled on the server, copied into the function
// of "quiz.inc" after its values: "$quiz" (each question as array(its
// number, its text, its answers as array(own letter, text), and for a quiz
// with details its input type and the suffix of its field name), a pool's
// already drawn), "$letters" (the letters shown: a), b), ...),
// "$velbo_fragen_mischen", "$velbo_antworten_mischen", "$velbo_barrierefrei"
// (a fieldset with the question as its legend, not a heading) and
// "$velbo_reihenfolge_senden" (the form sends the order shown). The field
// names and values stay those of the fixed form, so that "result.inc" scores
// them unchanged; numbers and letters are shown in the order shown.

if ($velbo_fragen_mischen) { shuffle($quiz); }
$shown = 0;
$order = array();
foreach ($quiz as $q) {
  $shown++;
  $order[] = $q[0];
  $answers = $q[2];
  if ($velbo_antworten_mischen) { shuffle($answers); }
  $type = isset($q[3]) ? $q[3] : "radio";
  $suffix = isset($q[4]) ? $q[4] : "";
  echo " <hr>\r\n";
  if ($velbo_barrierefrei) {
    echo " <fieldset>\r\n";
    echo "   <legend>" . $shown . ". " . $q[1] . "</legend>\r\n";
  } else {
    echo "   <h3>" . $shown . ". " . $q[1] . "</h3>\r\n";
  }
  foreach ($answers as $k => $a) {
    echo "   <div>\r\n";
    echo "      <input type=\"" . $type . "\" name=\"question" . $q[0] . $suffix . "\" id=\"question" . $q[0] . "_"
      . $a[0] . "\" value=\"" . $a[0] . "\" />\r\n";
    echo "      <label for=\"question" . $q[0] . "_" . $a[0] . "\">" . $letters[$k] . ") " . $a[1] . " </label>\r\n";
    echo "   </div>\r\r\n";
  }
  if ($velbo_barrierefrei) { echo " </fieldset>\r\n"; }
}
// The result page lists the right answers in the order shown here.
if ($velbo_reihenfolge_senden) {
  echo "<input type=\"hidden\" name=\"order\" value=\"" . implode(",", $order) . "\">\r\n";
}
