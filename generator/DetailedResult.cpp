#include "generator/DetailedResult.h"

#include "generator/QuestionHtml.h"
#include "generator/QuestionPool.h"
#include "generator/QuizFiles.h"
#include "generator/QuizParts.h"
#include "generator/SafeText.h"

namespace velbo {
namespace {

// A text of ours as HTML inside a PHP double-quoted string.
QByteArray quotedText(const QString &text)
{
    return phpDoubleQuoted(htmlText(text));
}

void appendQuoted(LineBuilder &line, const LineBuilder &html)
{
    line.append('"');
    appendPhpDoubleQuoted(line, html.view());
    line.append('"');
}

// "Richtige Antwort: …" or "Richtige Antworten: …; …", or that none is marked.
void appendRightAnswersHtml(LineBuilder &html, const QuestionRec &rec, const std::vector<int> &right)
{
    if (right.empty()) {
        appendHtmlText(html, NoRightAnswerText);
        return;
    }
    appendHtmlText(html, right.size() == 1 ? QStringLiteral("Richtige Antwort: ") : QStringLiteral("Richtige Antworten: "));
    for (std::size_t i = 0; i < right.size(); ++i) {
        if (i)
            html.append("; ");
        appendAnswerHtml(html, rec, std::size_t(right[i] - 1));
    }
}

// One element of "$quiz".
void appendQuestionData(LineBuilder &line, const QuestionRec &rec, const QuizOptions &options)
{
    const QuestionDetails &details = rec.details.get();
    std::vector<int> right;
    for (const int r : rightAnswersOf(rec))
        if (r >= 1 && std::size_t(r) <= rec.answers.size())
            right.push_back(r);
    LineBuilder html;
    line.append("    array(array(");
    for (std::size_t i = 0; i < right.size(); ++i) {
        line.append(i ? ", \"" : "\"");
        appendPhpLetter(line, 96 + std::uint64_t(right[i]));
        line.append('"');
    }
    line.append("), ");
    line.append(scoresInParts(rec, options) ? "1, " : "0, ");
    line.append(hasSeveralRightAnswers(rec) ? "1, " : "0, ");
    html.clear();
    appendQuestionHtml(html, rec, false);
    appendQuoted(line, html);
    line.append(", array(");
    for (std::size_t k = 0; k < rec.answers.size(); ++k) {
        line.append(k ? ", \"" : "\"");
        appendPhpLetter(line, 97 + k);
        line.append("\" => array(");
        html.clear();
        appendAnswerHtml(html, rec, k);
        appendQuoted(line, html);
        line.append(", ");
        html.clear();
        appendHtmlText(html, details.feedbackOf(k));
        appendQuoted(line, html);
        line.append(')');
    }
    line.append("), ");
    html.clear();
    appendHtmlText(html, details.explanation);
    appendQuoted(line, html);
    line.append(", ");
    html.clear();
    appendRightAnswersHtml(html, rec, right);
    appendQuoted(line, html);
    line.append("),");
}

// The order of a quiz with shuffled questions as its form sent it: taken
// only when it names every question exactly once.
void appendShownOrder(LineSink &out, std::size_t count)
{
    const QByteArray n = numberText(count);
    out.addLine("  $order = range(1, " + n + ");");
    out.addLine("  if (isset($_POST['order']) && is_string($_POST['order']) && strlen($_POST['order']) <= "
                + numberText(count * 6) + ") {");
    out.addLine("    $sent = explode(',', $_POST['order']);");
    out.addLine("    $seen = array();");
    out.addLine("    foreach ($sent as $s) {");
    out.addLine("      if ((string)(int)$s !== $s || (int)$s < 1 || (int)$s > " + n
                + " || isset($seen[(int)$s])) { $seen = array(); break; }");
    out.addLine("      $seen[(int)$s] = true;");
    out.addLine("    }");
    out.addLine("    if (count($seen) == " + n + ") { $order = array_map('intval', $sent); }");
    out.addLine("  }");
}

struct ResultMarkup {
    QByteArray summaryOpen, summaryClose, listOpen, headingOpen, headingClose, lineOpen, messageOpen, messageClose;
};

ResultMarkup resultMarkup(bool accessible)
{
    if (accessible)
        return {"<p class='ergebnis'>", "</p>", "", "<h2>", "</h2>", "<div class='erg'>", "<p>", "</p>"};
    return {"<center>", "</center>", "<div id='velbo'>", "<h3>", "</h3>", "<div id='erg'>", "", ""};
}

bool anyScoredInParts(const QuestionRecords &questionRecords, const QuizOptions &options)
{
    for (const QuestionRec &rec : questionRecords)
        if (scoresInParts(rec, options))
            return true;
    return false;
}

// The list of the questions scored, each with the pupil's choice, its
// points, the feedback of the chosen answers and the explanation.
void appendMarkedList(LineSink &out, const ResultMarkup &m)
{
    out.addLine("  $shown = 0;");
    out.addLine("  foreach ($marks as $mark) {");
    out.addLine("    $shown++;");
    out.addLine("    $q = $quiz[$mark[0] - 1];");
    out.addLine("    echo \"        " + m.headingOpen + "\" . $shown . \". \" . $q[3] . \"" + m.headingClose
                + "\\r\\n\";");
    out.addLine("    echo \"        " + m.lineOpen + "\" . $q[6] . \"</div>\\r\\n\";");
    out.addLine("    $texts = array();");
    out.addLine("    foreach ($q[4] as $l => $a) { if (isset($mark[1][$l])) { $texts[] = $a[0]; } }");
    out.addLine("    $p = $mark[2];");
    out.addLine("    $verdict = $p[0] == 0 ? \"falsch\" : ($p[0] == $p[1] ? \"richtig\" : \"teilweise richtig\");");
    out.addLine("    echo \"        " + m.lineOpen + "\" . (count($texts) > 1 ? \"Ihre Antworten: \" : \"Ihre Antwort: \")"
                " . (count($texts) ? implode(\"; \", $texts) : \"" + quotedText(QStringLiteral("(keine gültige Auswahl)"))
                + "\") . \" &ndash; \" . $verdict . \" (\" . $pointsText($p) . \" \" . $pointsWord($p) . \")</div>\\r\\n\";");
    out.addLine("    foreach ($q[4] as $l => $a) {");
    out.addLine("      if (isset($mark[1][$l]) && $a[1] !== '') { echo \"        " + m.lineOpen
                + quotedText(QStringLiteral("Rückmeldung zu „"))
                + "\" . $a[0] . \"" + quotedText(QStringLiteral("“: ")) + "\" . $a[1] . \"</div>\\r\\n\"; }");
    out.addLine("    }");
    out.addLine("    if ($q[5] !== '') { echo \"        " + m.lineOpen + quotedText(QStringLiteral("Erklärung: "))
                + "\" . $q[5] . \"</div>\\r\\n\"; }");
    out.addLine("  }");
}

} // namespace

bool scoresInParts(const QuestionRec &rec, const QuizOptions &options)
{
    if (!hasSeveralRightAnswers(rec))
        return false;
    switch (rec.details.get().scoring) {
    case Scoring::AllOrNothing:
        return false;
    case Scoring::Partial:
        return true;
    case Scoring::QuizSetting:
        break;
    }
    return options.partialCredit;
}

void appendDetailedScoring(LineSink &out, const QuestionRecords &questionRecords, const QuizOptions &options)
{
    LineBuilder line;
    out.addLine("  $quiz = array(");
    for (const QuestionRec &rec : questionRecords) {
        line.clear();
        appendQuestionData(line, rec, options);
        out.addLine(line.view());
    }
    out.addLine("  );");
    // What was sent for a question: one letter for radio buttons, a list for
    // check boxes; letters the question does not have are passed over, and a
    // list longer than its answers counts as no choice.
    out.addLine("  $chosenOf = function ($q, $sent) {");
    out.addLine("    if ($sent === null || $sent === '' || $sent === array()) { return null; }");
    out.addLine("    if ($q[2]) { $list = is_array($sent) && count($sent) <= count($q[4]) ? $sent : array(); }");
    out.addLine("    else { $list = is_string($sent) ? array($sent) : array(); }");
    out.addLine("    $chosen = array();");
    out.addLine("    foreach ($list as $l) { if (is_string($l) && isset($q[4][$l])) { $chosen[$l] = true; } }");
    out.addLine("    return $chosen;");
    out.addLine("  };");
    out.addLine("  $gcd = function ($a, $b) { while ($b) { $t = $a % $b; $a = $b; $b = $t; } return $a; };");
    // All or nothing: the point for exactly the right answers. In parts:
    // each right answer ticked +1/n, each wrong one -1/n, never below 0.
    out.addLine("  $pointsOf = function ($q, $chosen) use ($gcd) {");
    out.addLine("    $n = count($q[0]); $right = 0; $wrong = 0;");
    out.addLine("    foreach ($chosen as $l => $t) { if (in_array((string)$l, $q[0], true)) { $right++; } "
                "else { $wrong++; } }");
    out.addLine("    if ($n == 0) { return array(0, 1); }");
    out.addLine("    if (!$q[1]) { return array($right == $n && $wrong == 0 ? 1 : 0, 1); }");
    out.addLine("    $p = max(0, $right - $wrong);");
    out.addLine("    $g = $gcd($p, $n);");
    out.addLine("    return array(intdiv($p, $g), intdiv($n, $g));");
    out.addLine("  };");
    // Over the least common denominator, so that the numbers stay small.
    out.addLine("  $addPoints = function ($x, $y) use ($gcd) {");
    out.addLine("    $d = intdiv($x[1], $gcd($x[1], $y[1])) * $y[1];");
    out.addLine("    $p = $x[0] * intdiv($d, $x[1]) + $y[0] * intdiv($d, $y[1]); $g = $gcd($p, $d);");
    out.addLine("    return array(intdiv($p, $g), intdiv($d, $g));");
    out.addLine("  };");
    out.addLine("  $pointsText = function ($x) {");
    out.addLine("    $w = intdiv($x[0], $x[1]); $r = $x[0] % $x[1];");
    out.addLine("    return $r == 0 ? (string)$w : ($w ? $w . ' ' : '') . $r . '/' . $x[1];");
    out.addLine("  };");
    out.addLine("  $pointsWord = function ($x) { return $x[0] > 0 && $x[0] <= $x[1] ? 'Punkt' : 'Punkte'; };");
}

void writeDetailedResultInc(LineSink &out, const QuestionRecords &questionRecords, const QuizOptions &options,
                          const QByteArray &poolKey, ScoringCode scoring)
{
    const std::size_t count = questionRecords.size();
    const std::size_t drawn = poolKey.isEmpty() ? 0 : options.questionsDrawn(count);
    const ResultMarkup m = resultMarkup(options.accessible);
    const QByteArray scored = numberText(drawn ? drawn : count);

    out.addLine("<?php");
    out.addLine("  $notall = false;");
    if (scoring == ScoringCode::Write)
        appendDetailedScoring(out, questionRecords, options);
    if (drawn) {
        appendSignedOrder(out, drawn, count, poolKey);
        out.addLine("  if (count($order) != " + scored + ") { echo \"" + m.messageOpen
                    + quotedText(PoolFormRejectedText) + m.messageClose + "\\r\\n\"; }");
        out.addLine("  else {");
    } else if (options.shuffleQuestions) {
        appendShownOrder(out, count);
    } else {
        out.addLine("  $order = range(1, " + scored + ");");
    }
    // Each question shown: what was chosen and its points.
    out.addLine("  $marks = array();");
    out.addLine("  foreach ($order as $n) {");
    out.addLine("    $chosen = $chosenOf($quiz[$n - 1], isset($_POST['question' . $n]) ? $_POST['question' . $n] : null);");
    out.addLine("    if ($chosen === null) { $notall = true; }");
    out.addLine("    else { $marks[] = array($n, $chosen, $pointsOf($quiz[$n - 1], $chosen)); }");
    out.addLine("  }");
    out.addLine("  if ($notall) {");
    out.addLine("    echo \"" + m.messageOpen
                + "Bitte alle Fragen beantworten, nutzen Sie die Zur&uuml;ck-Taste des Browsers, um weiterzumachen!"
                + m.messageClose + "\\r\\n\"; }");
    out.addLine("  else {");
    out.addLine("  $total = array(0, 1);");
    out.addLine("  $solved = 0;");
    out.addLine("  foreach ($marks as $mark) { $total = $addPoints($total, $mark[2]); "
                "if ($mark[2][0] == $mark[2][1]) { $solved++; } }");
    if (anyScoredInParts(questionRecords, options))
        out.addLine("  echo \"" + m.summaryOpen + "\" . $pointsText($total) . \" von " + scored + " Punkten erreicht"
                    + m.summaryClose + "\\r\\n\";");
    else
        out.addLine("  echo \"" + m.summaryOpen + "$solved von " + scored + " Fragen richtig beantwortet" + m.summaryClose
                    + "\\r\\n\";");
    out.addLine("  echo \"        <br><br>" + m.listOpen + "\\r\\n\";");
    out.addLine("  echo \"        <h1>Richtige Antworten:</h1>\\r\\n\";");
    appendMarkedList(out, m);
    out.addLine("  }");
    if (drawn)
        out.addLine("  }");
    out.addLine("?>");
}

} // namespace velbo
