/*
 * Writes the PHP for a quiz that shows only some of its questions. Each function first writes
 * assignments to "$velbo_..." variables and then the lines of a PHP resource, so the values are
 * set when those lines run. The key ties the two sides together: the form and the result must be
 * written with the same one, or no signature matches.
 */
#include "generator/QuestionPool.h"

#include "generator/PhpResources.h"
#include "generator/QuizFiles.h"
#include "generator/QuizParts.h"
#include "generator/RightAnswerList.h"
#include "generator/SafeText.h"

#include <QRandomGenerator>
#include <array>

namespace velbo {

namespace {

// The longest "order" a form of drawn numbers up to count can send.
std::size_t longestOrder(std::size_t drawn, std::size_t count)
{
    // Counts for each number as many digits as count has, plus one character to part it from the
    // next: 10 drawn of 120 questions give 10 * (3 + 1) = 40.
    return drawn * (std::size_t(numberText(count).size()) + 1);
}

} // namespace

QByteArray newPoolKey()
{
    // Eight words of four bytes are the 32 bytes of the key. As hexadecimal digits they need no
    // escaping between the single quotes of the PHP.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words))).toHex();
}

void appendPoolDraw(LineSink &out, std::size_t drawn, bool keepOrder)
{
    out.addLine("$velbo_gezogen = " + numberText(drawn) + ";");
    out.addLine(keepOrder ? "$velbo_reihenfolge = 1;" : "$velbo_reihenfolge = 0;");
    appendResourceLines(out, u"pool-ziehen.php", ResourcePart::Code);
}

void appendPoolFields(LineSink &out, const QByteArray &key)
{
    out.addLine("$velbo_schluessel = '" + key + "';");
    appendResourceLines(out, u"pool-felder.php", ResourcePart::Code);
}

void appendSignedOrder(LineSink &out, std::size_t drawn, std::size_t count, const QByteArray &key)
{
    out.addLine("  $velbo_anzahl = " + numberText(count) + ";");
    out.addLine("  $velbo_laengste = " + numberText(longestOrder(drawn, count)) + ";");
    out.addLine("  $velbo_schluessel = '" + key + "';");
    appendResourceLines(out, u"reihenfolge-pool.php", ResourcePart::Code);
}

void writePoolResultInc(LineSink &out, const QuestionRecords &questionRecords, std::size_t drawn, const QByteArray &key,
                      bool accessible)
{
    const std::size_t count = questionRecords.size();
    LineBuilder line;
    out.addLine("<?php");
    // The letter of each question's right answer; the backquote, which no
    // answer carries, where none is marked.
    line.append("  $right = array(");
    for (std::size_t i = 0; i < count; ++i) {
        line.append(i ? ", \"" : "\"");
        // rightAnswer counts from 1, so 2 gives code 98, the "b" of the second answer.
        appendPhpLetter(line, 96 + questionRecords[i].rightAnswer);
        line.append('"');
    }
    line.append(");");
    out.addLine(line.view());
    appendRightAnswerTable(out, questionRecords);
    appendSignedOrder(out, drawn, count, key);
    out.addLine("  $velbo_gezogen = " + numberText(drawn) + ";");
    line.clear();
    line.append("  $velbo_abgelehnt = \"");
    // Two layers of escaping, from the inside out: the text becomes HTML first, and that HTML is
    // then escaped for the PHP string that holds it.
    LineBuilder html;
    appendHtmlText(html, PoolFormRejectedText);
    appendPhpDoubleQuoted(line, html.view());
    line.append("\";");
    out.addLine(line.view());
    out.addLine(accessible ? "  $velbo_barrierefrei = 1;" : "  $velbo_barrierefrei = 0;");
    appendResourceLines(out, u"pool-ergebnis.php", ResourcePart::Code);
    out.addLine("?>");
}

} // namespace velbo
