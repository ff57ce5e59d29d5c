<?php
// The hidden fields of a pool's form, copied into the PHP of "quiz.inc"
// after the loop that filled "$order" and the value "$velbo_schluessel":
// the questions shown, in the order shown, and their signature, which
// reihenfolge-pool.php checks on the result page.

$sent = implode(",", $order);
echo "<input type=\"hidden\" name=\"order\" value=\"" . $sent . "\">\r\n";
echo "<input type=\"hidden\" name=\"signatur\" value=\"" . hash_hmac('sha256', $sent, $velbo_schluessel) . "\">\r\n";
