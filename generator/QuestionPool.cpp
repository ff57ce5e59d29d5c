#include "generator/QuestionPool.h"

#include "generator/QuizFiles.h"
#include "generator/QuizParts.h"
#include "generator/SafeText.h"

#include <QRandomGenerator>
#include <array>

namespace velbo {

namespace {

// The longest "order" a form of drawn numbers up to count can send.
std::size_t longestOrder(std::size_t drawn, std::size_t count)
{
    return drawn * (std::size_t(numberText(count).size()) + 1);
}

} // namespace

QByteArray newPoolKey()
{
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words))).toHex();
}

void appendPoolDraw(LineSink &out, std::size_t drawn, std::size_t count, bool keepOrder)
{
    const QByteArray last = numberText(count - 1);
    // The first drawn places of a shuffle (Fisher-Yates) from the system's
    // random source.
    out.addLine("$pick = range(0, " + last + ");");
    out.addLine("for ($i = 0; $i < " + numberText(drawn) + "; $i++) {");
    out.addLine("  $j = random_int($i, " + last + ");");
    out.addLine("  $t = $pick[$i]; $pick[$i] = $pick[$j]; $pick[$j] = $t;");
    out.addLine("}");
    out.addLine("$pick = array_slice($pick, 0, " + numberText(drawn) + ");");
    if (keepOrder)
        out.addLine("sort($pick);");
    out.addLine("$drawn = array();");
    out.addLine("foreach ($pick as $i) { $drawn[] = $quiz[$i]; }");
    out.addLine("$quiz = $drawn;");
}

void appendPoolFields(LineSink &out, const QByteArray &key)
{
    out.addLine("$sent = implode(\",\", $order);");
    out.addLine("echo \"<input type=\\\"hidden\\\" name=\\\"order\\\" value=\\\"\" . $sent . \"\\\">\\r\\n\";");
    out.addLine("echo \"<input type=\\\"hidden\\\" name=\\\"signatur\\\" value=\\\"\" . hash_hmac('sha256', $sent, '"
                + key + "') . \"\\\">\\r\\n\";");
}

void appendSignedOrder(LineSink &out, std::size_t drawn, std::size_t count, const QByteArray &key)
{
    const QByteArray m = numberText(count);
    // Only the questions drawn for this visit, as signed by quiz.inc: each a
    // number of a question, none twice, as many as drawn.
    out.addLine("  $order = array();");
    out.addLine("  $seen = array();");
    out.addLine("  if (isset($_POST['order'], $_POST['signatur']) && is_string($_POST['order'])");
    out.addLine("      && is_string($_POST['signatur']) && strlen($_POST['order']) <= "
                + numberText(longestOrder(drawn, count)));
    out.addLine("      && hash_equals(hash_hmac('sha256', $_POST['order'], '" + key + "'), $_POST['signatur'])) {");
    out.addLine("    foreach (explode(',', $_POST['order']) as $s) {");
    out.addLine("      if ((string)(int)$s !== $s || (int)$s < 1 || (int)$s > " + m
                + " || isset($seen[(int)$s])) { $order = array(); break; }");
    out.addLine("      $order[] = (int)$s;");
    out.addLine("      $seen[(int)$s] = true;");
    out.addLine("    }");
    out.addLine("  }");
}

void writePoolResultInc(LineSink &out, const QuestionRecords &questionRecords, std::size_t drawn, const QByteArray &key,
                      bool accessible)
{
    const std::size_t count = questionRecords.size();
    const QByteArray n = numberText(drawn);
    LineBuilder line;
    out.addLine("<?php");
    out.addLine("  $notall = false;");
    // The letter of each question's right answer; the backquote, which no
    // answer carries, where none is marked.
    line.append("  $right = array(");
    for (std::size_t i = 0; i < count; ++i) {
        line.append(i ? ", \"" : "\"");
        appendPhpLetter(line, 96 + questionRecords[i].rightAnswer);
        line.append('"');
    }
    line.append(");");
    out.addLine(line.view());
    appendRightAnswerTable(out, questionRecords);

    appendSignedOrder(out, drawn, count, key);
    line.clear();
    line.append("  if (count($order) != ");
    line.append(n);
    line.append(") { echo \"");
    line.append(accessible ? "<p>" : "");
    LineBuilder html;
    appendHtmlText(html, PoolFormRejectedText);
    appendPhpDoubleQuoted(line, html.view());
    line.append(accessible ? "</p>" : "");
    line.append("\\r\\n\"; }");
    out.addLine(line.view());
    out.addLine("  else {");
    out.addLine("  $solved = 0;");
    out.addLine("  foreach ($order as $q) {");
    out.addLine("    $a = isset($_POST['question' . $q]) ? $_POST['question' . $q] : '';");
    out.addLine("    if (!is_string($a) || $a === '') { $notall = true; }");
    out.addLine("    elseif ($a === $right[$q - 1]) { $solved++; }");
    out.addLine("  }");
    out.addLine("  if ($notall) {");
    out.addLine(accessible ? "    echo \"<p>Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des "
                             "Browsers, um weiterzumachen!</p>\\r\\n\"; }"
                           : "    echo \"Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des "
                             "Browsers, um weiterzumachen!\"; }");
    out.addLine(accessible ? "  else { echo \"<p class='ergebnis'>$solved von " + n
                                 + " Fragen richtig beantwortet</p>\\r\\n\";"
                           : "  else { echo \"<center>$solved von " + n + " Fragen richtig beantwortet</center>\\r\\n\";");
    out.addLine(accessible ? "  echo \"        <br><br>\\r\\n\";" : "  echo \"        <br><br><div id='velbo'>\\r\\n\";");
    out.addLine("  echo \"        <h1>Richtige Antworten:</h1>\\r\\n\";");
    const QByteArray open = accessible ? "<h2>" : "<h3>", close = accessible ? "</h2>" : "</h3>";
    const QByteArray answerOpen = accessible ? "<div class='erg'>" : "<div id='erg'>";
    out.addLine("  $shown = 0;");
    out.addLine("  foreach ($order as $q) {");
    out.addLine("    $shown++;");
    out.addLine("    echo \"        " + open + "\" . $shown . \". \" . $answers[$q - 1][0] . \"" + close + "\\r\\n\";");
    out.addLine("    echo \"        " + answerOpen + "\" . $answers[$q - 1][1] . \"</div>\\r\\n\";");
    out.addLine("  }");
    out.addLine("   }");
    out.addLine("  }");
    out.addLine("?>");
}

} // namespace velbo
