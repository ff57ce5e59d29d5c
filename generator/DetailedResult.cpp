/*
 * Writes the PHP code of a result page for questions with details. Each record becomes one element
 * of $quiz, holding the right letters, two flags and ready-made HTML, so the PHP resources need
 * not build markup from raw texts. Texts are escaped twice, first as HTML and then for a PHP
 * double-quoted string. The data and scoring come first, then the question order and the $velbo_
 * variables, and last the resource that prints the result.
 */
#include "generator/DetailedResult.h"

#include "generator/PhpResources.h"
#include "generator/QuestionHtml.h"
#include "generator/QuestionPool.h"
#include "generator/QuizFiles.h"
#include "generator/QuizParts.h"
#include "generator/RightAnswerList.h"
#include "generator/SafeText.h"

namespace velbo {
namespace {

// A text of ours as HTML inside a PHP double-quoted string.
QByteArray quotedText(const QString &text)
{
    return phpDoubleQuoted(htmlText(text));
}

// Expects finished HTML. The PHP escaping has to be the last step, because it must also cover
// quotes and dollar signs in the markup itself.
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
        // The numbers count from 1 and the answers from 0, so number 2 is rec.answers[1]. The
        // caller must have dropped numbers outside the answers, as nothing is checked here.
        appendAnswerHtml(html, rec, std::size_t(right[i] - 1));
    }
}

// One element of "$quiz".
void appendQuestionData(LineBuilder &line, const QuestionRec &rec, const QuizOptions &options)
{
    const QuestionDetails &details = rec.details.get();
    // Keeps only marks that point to an existing answer: with three answers, marks 2 and 5 leave
    // just 2. The letters and the list of right answers below both rely on this.
    std::vector<int> right;
    for (const int r : rightAnswersOf(rec))
        if (r >= 1 && std::size_t(r) <= rec.answers.size())
            right.push_back(r);
    LineBuilder html;
    line.append("    array(array(");
    for (std::size_t i = 0; i < right.size(); ++i) {
        line.append(i ? ", \"" : "\"");
        // Number 1 gives 97, the letter a. The answers below use 97 plus their index from 0, so a
        // right letter equals the key of its answer.
        appendPhpLetter(line, 96 + std::uint64_t(right[i]));
        line.append('"');
    }
    line.append("), ");
    line.append(scoresInParts(rec, options) ? "1, " : "0, ");
    line.append(hasSeveralRightAnswers(rec) ? "1, " : "0, ");
    // One buffer serves all HTML texts of the question; without a clear before each, the earlier
    // text would be written again.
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

bool anyScoredInParts(const QuestionRecords &questionRecords, const QuizOptions &options)
{
    for (const QuestionRec &rec : questionRecords)
        if (scoresInParts(rec, options))
            return true;
    return false;
}

} // namespace

bool scoresInParts(const QuestionRec &rec, const QuizOptions &options)
{
    // A single right answer is never scored in parts, whatever the question's own scoring or the
    // quiz option says.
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
    appendResourceLines(out, u"auswahl-werten.php", ResourcePart::Code);
}

void writeDetailedResultInc(LineSink &out, const QuestionRecords &questionRecords, const QuizOptions &options,
                          const QByteArray &poolKey, ScoringCode scoring)
{
    const std::size_t count = questionRecords.size();
    const std::size_t drawn = poolKey.isEmpty() ? 0 : options.questionsDrawn(count);
    // The number of questions the score is out of: 10 when 10 of 30 are drawn, otherwise all 30.
    const QByteArray scored = numberText(drawn ? drawn : count);

    out.addLine("<?php");
    if (scoring == ScoringCode::Write)
        appendDetailedScoring(out, questionRecords, options);
    // A drawn pool takes precedence over shuffling. With neither, the typed order is written out:
    // three questions give range(1, 3).
    if (drawn)
        appendSignedOrder(out, drawn, count, poolKey);
    else if (options.shuffleQuestions)
        appendShownOrder(out, count);
    else
        out.addLine("  $order = range(1, " + scored + ");");
    // PHP runs from top to bottom, so these variables have to stand before the resource appended
    // below.
    out.addLine("  $velbo_gewertet = " + scored + ";");
    out.addLine("  $velbo_gezogen = " + numberText(drawn) + ";");
    out.addLine("  $velbo_abgelehnt = \"" + quotedText(PoolFormRejectedText) + "\";");
    out.addLine(anyScoredInParts(questionRecords, options) ? "  $velbo_in_teilen = 1;" : "  $velbo_in_teilen = 0;");
    out.addLine(options.accessible ? "  $velbo_barrierefrei = 1;" : "  $velbo_barrierefrei = 0;");
    appendResourceLines(out, u"auswahl-ergebnis.php", ResourcePart::Code);
    out.addLine("?>");
}

} // namespace velbo
