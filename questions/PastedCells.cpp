/*
 * Turns tab-separated clipboard text into question rows and back. parseTabSeparated() yields rows
 * of fields, pastedQuestionRows() fits them to the grid's columns and splits off a last column of
 * right answers, and pasteSummary() words the result for the user. toTabSeparated() writes the
 * quoting that the parser undoes. Column 0 is no answer column, so a grid of n columns has n - 1
 * answers.
 */
#include "questions/PastedCells.h"

#include <algorithm>

namespace velbo {

// Reads character by character; a tab ends a field, a line break ends field and row. A blank line
// gives a row with one empty field.
QList<QStringList> parseTabSeparated(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool inRow = false;     // something of the current row has been read
    bool fieldBegun = false; // the current field has a character already
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        // A quote opens a quoted field only as the first character; in 5" disk it is plain text.
        if (c == QLatin1Char('"') && !fieldBegun) {
            // A quoted field: up to the closing quote, "" stands for one quote.
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Tabs and line breaks between the quotes belong to the text. If the closing quote
                // is missing, the field runs to the end of the input.
                field += text.at(i++);
            }
            // Set even for an empty quoted field. Text after the closing quote is then appended as
            // it stands: "a"b gives ab.
            fieldBegun = inRow = true;
        } else if (c == QLatin1Char('\t')) {
            row << field;
            field.clear();
            fieldBegun = false;
            inRow = true;
            ++i;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            fieldBegun = inRow = false;
            // CR LF counts as one line break; otherwise each row would be followed by an empty
            // one.
            i += (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
        } else {
            field += c;
            fieldBegun = inRow = true;
            ++i;
        }
    }
    // Keeps a last row without a line break, but adds none after a final break: "a\tb\n" is one
    // row, and "a\t" is one row of two fields, the second empty.
    if (inRow) {
        row << field;
        rows << row;
    }
    return rows;
}

QString toTabSeparated(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += QLatin1Char('\t');
            QString field = row.at(c);
            if (field.contains(QLatin1Char('\t')) || field.contains(QLatin1Char('\n'))
                || field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('"'))) {
                // Quotes are doubled before the outer ones are added, or those would be doubled
                // too: a"b becomes "a""b".
                field.replace(QLatin1String("\""), QLatin1String("\"\""));
                field = QLatin1Char('"') + field + QLatin1Char('"');
            }
            out += field;
        }
        out += QLatin1Char('\n');
    }
    return out;
}

// The number of the right answer, counted from 1, or 0 for none. With four answers "c" and "3"
// both give 3, while "e", "7" and "ab" give 0.
int rightAnswerFromText(const QString &field, int answerCount)
{
    const QString t = field.trimmed();
    if (t.isEmpty())
        return 0;
    int answer = 0;
    // Only ASCII letters can be counted from 'a'; an "ä" goes on to toInt(), fails there and gives
    // 0.
    if (t.size() == 1 && t.at(0).isLetter() && t.at(0).unicode() < 128) {
        answer = t.at(0).toLower().unicode() - 'a' + 1;
    } else {
        bool ok = false;
        answer = t.toInt(&ok);
        if (!ok)
            return 0;
    }
    return answer >= 1 && answer <= answerCount ? answer : 0;
}

// Works in two passes: the first decides for the block as a whole whether its last column holds
// right answers, the second builds the rows by that decision.
PastedBlock pastedQuestionRows(const QList<QStringList> &rows, int firstColumn, int columnCount)
{
    PastedBlock out;
    firstColumn = std::max(firstColumn, 0);
    const int limit = std::max(columnCount, MaxPastedAnswers + 1); // columns a paste may fill
    out.columnCount = columnCount;
    out.maxAnswers = limit - 1;
    const qsizetype fit = std::max(0, limit - firstColumn);
    qsizetype width = 0;
    for (const QStringList &fields : rows)
        width = std::max(width, fields.size());
    // Is the last column a column of right answers? Its letters count the
    // answers the grid has once it holds the texts before it.
    const qsizetype last = width - 1;
    // Example: six fields pasted at column 0 of a grid with five columns have last = 5, so five
    // columns hold texts and answers is 4; "d" is the highest valid letter.
    const int answers = int(std::min<qsizetype>(std::max<qsizetype>(columnCount, firstColumn + last), limit)) - 1;
    qsizetype filled = 0, readable = 0;
    // A single column is always text. The test also keeps at(last) from being called with -1 when
    // the rows have no fields.
    if (width >= 2)
        for (const QStringList &fields : rows)
            if (fields.size() == width && !fields.at(last).trimmed().isEmpty()) {
                ++filled;
                if (rightAnswerFromText(fields.at(last), answers) > 0)
                    ++readable;
            }
    // At least half of the filled cells must be readable: with 8 filled, 4 suffice and 3 do not.
    // Blank cells and shorter rows have no say, so a few missing keys do not turn the column into
    // answer texts.
    const bool keyColumn = readable > 0 && 2 * readable >= filled;
    out.rows.reserve(size_t(rows.size()));
    for (const QStringList &fields : rows) {
        PastedRow r;
        // A shorter row does not reach the key column; its last field is a text.
        const bool hasKey = keyColumn && fields.size() == width;
        const qsizetype texts = hasKey ? last : fields.size();
        r.texts = fields.mid(0, std::min(texts, fit));
        // Only texts with content count as lost; blank cells beyond the limit are dropped
        // silently.
        for (qsizetype i = r.texts.size(); i < texts; ++i)
            if (!fields.at(i).trimmed().isEmpty())
                ++out.droppedTexts;
        out.columnCount = std::max(out.columnCount, firstColumn + int(r.texts.size()));
        // An unreadable key gives 0, and its text is neither kept nor counted as dropped.
        if (hasKey)
            r.rightAnswer = rightAnswerFromText(fields.at(last), answers);
        out.rows.push_back(std::move(r));
    }
    return out;
}

QString pasteSummary(int pastedRows, const std::vector<int> &rowsWithoutRightAnswer, int widenedToAnswers,
                     int droppedTexts, int maxAnswers)
{
    QString text = pastedRows == 1 ? QStringLiteral("1 Zeile eingefügt") : QStringLiteral("%1 Zeilen eingefügt").arg(pastedRows);
    const size_t n = rowsWithoutRightAnswer.size();
    if (n == 0) {
        text += QStringLiteral(", jede mit richtiger Antwort.");
    } else {
        text += n == 1 ? QStringLiteral(", davon 1 ohne richtige Antwort: Zeile ")
                       : QStringLiteral(", davon %1 ohne richtige Antwort: Zeile ").arg(n);
        // Keeps the message short: with 23 rows, 20 numbers are listed, followed by "und 3
        // weitere".
        constexpr size_t Named = 20;
        QStringList numbers;
        for (size_t i = 0; i < std::min(n, Named); ++i)
            numbers << QString::number(rowsWithoutRightAnswer[i]);
        text += numbers.join(QStringLiteral(", "));
        if (n > Named)
            text += QStringLiteral(" und %1 weitere").arg(n - Named);
        text += QLatin1Char('.');
    }
    // 0 means that the table was not widened. The letter is that of the last answer: 6 gives "f".
    if (widenedToAnswers > 0)
        text += QStringLiteral("\nDie Tabelle hat dafür jetzt %1 Antwortspalten, bis Antwort %2).")
                    .arg(widenedToAnswers)
                    .arg(QChar(u'a' + (widenedToAnswers - 1) % 26));
    if (droppedTexts > 0)
        text += (droppedTexts == 1 ? QStringLiteral("\n1 Text jenseits der letzten Antwortspalte wurde nicht eingefügt")
                                   : QStringLiteral("\n%1 Texte jenseits der letzten Antwortspalte wurden nicht eingefügt")
                                         .arg(droppedTexts))
                + QStringLiteral(" (höchstens %1 Antworten je Frage).").arg(maxAnswers);
    // The hint where the key belongs appears only if a row lacks its right answer.
    if (n > 0)
        text += QStringLiteral("\nDie richtige Antwort steht in der letzten Spalte, als Buchstabe (a, b, …) oder "
                               "Zahl (1, 2, …).");
    return text;
}

} // namespace velbo
