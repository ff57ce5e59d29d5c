#include "exchange/ExchangeQuestion.h"

#include <algorithm>

namespace velbo {

QString skippedItemText(const SkippedItem &item)
{
    return QStringLiteral("Zeile %1: %2").arg(item.line).arg(item.reason);
}

void ReadResult::skip(SkippedItem item)
{
    if (skipped.size() < MaxNotedItems)
        skipped.push_back(std::move(item));
    else
        ++moreSkipped;
}

void ReadResult::noteRemoved(SkippedItem item)
{
    if (removed.size() < MaxNotedItems)
        removed.push_back(std::move(item));
    else
        ++moreRemoved;
}

QString removedItemText(const SkippedItem &item)
{
    return QStringLiteral("Zeile %1: entfernt, was auf der Quizseite ausgeführt würde: %2").arg(item.line).arg(item.reason);
}

QString tooLongLine()
{
    return QStringLiteral("Zeile mit mehr als einer Million Zeichen übersprungen");
}

QString cleanText(const QString &text)
{
    // Control characters (tabs and line breaks among them) become blanks; a
    // byte-order mark inside the text, invisible, goes.
    const bool clean = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || u == 0x7F || u == 0xFFFE || u == 0xFFFF || u == 0xFEFF;
    });
    if (clean) // no copy: the text is shared
        return text.trimmed();
    QString line = text;
    line.remove(QChar(0xFEFF));
    for (QChar &c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0xFFFE || u == 0xFFFF)
            c = QLatin1Char(' ');
    }
    return line.trimmed();
}

BuiltQuestion buildQuestion(const QString &text, const std::vector<FoundAnswer> &answers)
{
    ExchangeQuestion q;
    q.text = cleanText(text);
    q.answers.reserve(qsizetype(answers.size()));
    int full = 0;
    int withCredit = 0;
    for (const FoundAnswer &a : answers) {
        const QString answer = cleanText(a.text);
        if (answer.isEmpty())
            continue;
        if (a.credit > 0)
            ++withCredit;
        if (a.credit >= 100) {
            ++full;
            q.right = int(q.answers.size());
        }
        q.answers << answer;
    }
    if (withCredit > 1 && full != 1)
        return {std::nullopt, QStringLiteral("Frage mit mehreren richtigen Antworten übersprungen")};
    if (withCredit > full)
        return {std::nullopt, QStringLiteral("Frage mit Teilpunkten (eine Antwort nur zum Teil richtig) übersprungen")};
    if (q.text.isEmpty())
        return {std::nullopt, QStringLiteral("Frage ohne Fragetext übersprungen")};
    if (q.answers.size() < 2)
        return {std::nullopt, QStringLiteral("Frage mit weniger als zwei Antworten übersprungen")};
    return {std::move(q), {}};
}

std::vector<GridQuestion> questionsOfTable(const QuestionTable &table)
{
    std::vector<GridQuestion> out;
    for (int row = 1; row < table.rowCount(); ++row) {
        GridQuestion g;
        g.row = row;
        g.question.text = table.cellText(0, row);
        bool any = !g.question.text.isEmpty();
        int checkedColumn = 0;
        for (int col = 1; col < table.columnCount(); ++col)
            if (table.isChecked(col, row))
                checkedColumn = col; // the rightmost mark counts, as in the question file
        for (int col = 1; col < table.columnCount(); ++col) {
            const QString &answer = table.cellText(col, row);
            if (answer.isEmpty())
                continue;
            any = true;
            if (col == checkedColumn)
                g.question.right = int(g.question.answers.size());
            g.question.answers << answer;
        }
        if (any)
            out.push_back(std::move(g));
    }
    return out;
}

namespace {

bool rowIsEmpty(const QuestionTable &table, int row)
{
    for (int col = 0; col < table.columnCount(); ++col)
        if (!table.cellText(col, row).isEmpty() || table.isCheckBox(col, row))
            return false;
    return true;
}

template<typename Questions>
void appendQuestions(QuestionTable &table, const Questions &questions)
{
    int rows = table.rowCount();
    while (rows > 1 && rowIsEmpty(table, rows - 1))
        --rows;
    table.setRowCount(rows + int(questions.size()));
    int row = rows;
    for (const ExchangeQuestion &q : questions) {
        table.setCellText(0, row, q.text);
        for (int i = 0; i < q.answers.size(); ++i) {
            table.setCellText(i + 1, row, q.answers[i]);
            table.addCheckBox(i + 1, row, i == q.right);
        }
        ++row;
    }
    if (table.rowCount() < 2)
        table.setRowCount(2); // an empty quiz still shows one empty row
}

template<typename Questions>
QuestionTable tableOfQuestions(const Questions &questions)
{
    QuestionTable table;
    table.setRowCount(1);
    appendQuestions(table, questions);
    return table;
}

} // namespace

void appendToTable(QuestionTable &table, const std::vector<ExchangeQuestion> &questions)
{
    appendQuestions(table, questions);
}

void appendImportedToTable(QuestionTable &table, const ImportedQuestions &questions)
{
    appendQuestions(table, questions);
}

QuestionTable tableOf(const std::vector<ExchangeQuestion> &questions)
{
    return tableOfQuestions(questions);
}

QuestionTable tableOfImported(const ImportedQuestions &questions)
{
    return tableOfQuestions(questions);
}

} // namespace velbo
