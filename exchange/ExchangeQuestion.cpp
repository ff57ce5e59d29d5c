/*
 * Turns what a format reader found into questions the quiz can score, and moves questions between
 * that form and the rows of the grid. A reader hands its texts and credits to buildQuestion, which
 * gives back either a question or the reason for skipping it. Right answers live in two places,
 * the index right (from 0) and details.rightAnswers (from 1), so the code goes through
 * rightIndices and setRightIndices to keep them in step. questionsOfTable reads the grid and
 * appendQuestions fills it, both with answer i in column i + 1.
 */
#include "exchange/ExchangeQuestion.h"

#include "exchange/HtmlFragment.h"

#include <algorithm>

namespace velbo {

QString skippedItemText(const SkippedItem &item)
{
    // The reason goes in last, so a percent sign with a digit inside it is not taken for a place
    // still to be filled.
    return QStringLiteral("Zeile %1: %2").arg(item.line).arg(item.reason);
}

// The first entries stay and later ones only raise the counter: after 1005 calls the list holds
// 1000 and moreSkipped is 5. The total is the sum of both.
void ReadResult::skip(SkippedItem item)
{
    if (skipped.size() < MaxNotedItems)
        skipped.push_back(std::move(item));
    else
        ++moreSkipped;
}

// Each of the three lists has its own limit and counter, so a full list of skipped items still
// leaves room here.
void ReadResult::noteRemoved(SkippedItem item)
{
    if (removed.size() < MaxNotedItems)
        removed.push_back(std::move(item));
    else
        ++moreRemoved;
}

void ReadResult::note(SkippedItem item)
{
    if (notes.size() < MaxNotedItems)
        notes.push_back(std::move(item));
    else
        ++moreNotes;
}

std::vector<int> rightIndices(const ExchangeQuestion &question)
{
    std::vector<int> out;
    const std::vector<int> &several = question.details.rightAnswers;
    // The list counts only when it names more than one answer; otherwise right decides. Numbers
    // outside the answers are left out: {1, 3, 9} with four answers gives 0 and 2.
    if (several.size() > 1) {
        for (const int n : several)
            if (n >= 1 && n <= question.answers.size())
                out.push_back(n - 1);
        return out;
    }
    if (question.right >= 0 && question.right < question.answers.size())
        out.push_back(question.right);
    return out;
}

// Writes both places at once: {0, 2} sets right to 0 and rightAnswers to {1, 3}, while {2} sets
// right to 2 and leaves the list empty. Clearing the list first matters, as a stale one with
// several entries would win over right in rightIndices.
void setRightIndices(ExchangeQuestion &question, const std::vector<int> &indices)
{
    question.right = indices.empty() ? -1 : indices.front();
    question.details.rightAnswers.clear();
    if (indices.size() > 1)
        for (const int i : indices)
            question.details.rightAnswers.push_back(i + 1);
}

ExchangeQuestion withAnswers(const ExchangeQuestion &question, const std::vector<bool> &keep)
{
    ExchangeQuestion out;
    out.text = question.text;
    const QuestionDetails &from = question.details;
    out.details.scoring = from.scoring;
    out.details.explanation = from.explanation;
    out.details.questionPicture = from.questionPicture;
    const std::vector<int> right = rightIndices(question);
    std::vector<int> kept;
    for (int i = 0; i < question.answers.size(); ++i) {
        // Answers beyond the end of keep count as not kept, so a short keep drops the rest.
        if (size_t(i) >= keep.size() || !keep[size_t(i)])
            continue;
        // The position the answer will have in out, taken before it is appended. Marks, feedback
        // and picture move to it: with answers A, B, C, keep {true, false, true} and C right, C
        // moves from 2 to 1 and kept is {1}.
        const size_t at = size_t(out.answers.size());
        if (std::find(right.begin(), right.end(), i) != right.end())
            kept.push_back(int(at));
        out.details.setFeedback(at, from.feedbackOf(size_t(i)));
        out.details.setAnswerPicture(at, from.answerPictureOf(size_t(i)));
        out.answers << question.answers[i];
    }
    setRightIndices(out, kept);
    return out;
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
    // Removed before the loop rather than made a blank, so that a word with the mark inside it is
    // not split in two.
    line.remove(QChar(0xFEFF));
    for (QChar &c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0xFFFE || u == 0xFFFF)
            c = QLatin1Char(' ');
    }
    return line.trimmed();
}

// Empty answers go first and their credits with them; only then are the credits judged. The checks
// run in a fixed order, so a question with partial credit and no text is reported for its credit.
// With no credit at all the question is still built, with no right answer marked.
BuiltQuestion buildQuestion(const QString &text, const std::vector<FoundAnswer> &answers, const FoundExtras &extras)
{
    ExchangeQuestion q;
    q.text = cleanText(text);
    q.answers.reserve(qsizetype(answers.size()));
    int full = 0;
    std::vector<int> credited;
    bool wrongCostsAll = false;
    for (const FoundAnswer &a : answers) {
        QString answer = cleanText(a.text);
        // An answer without text takes the picture's alt text, which is plain text and so has to
        // be made a fragment like the other texts.
        if (answer.isEmpty() && !a.picture.isEmpty())
            answer = plainTextFragment(a.picture.alt.isEmpty() ? QStringLiteral("Bild") : a.picture.alt);
        if (answer.isEmpty())
            continue;
        const size_t at = size_t(q.answers.size());
        if (a.credit > 0)
            credited.push_back(int(at));
        if (a.credit >= 100)
            ++full;
        if (a.credit <= -100)
            wrongCostsAll = true;
        q.details.setFeedback(at, cleanText(a.feedback));
        q.details.setAnswerPicture(at, a.picture);
        q.answers << answer;
    }
    const int withCredit = int(credited.size());
    // Credits 100 and 50 give full 1 and withCredit 2: skipped. A lone 50 gives 0 and 1: skipped.
    // Twice 50 gives 0 and 2, twice 100 gives 2 and 2: both pass as several right answers.
    if ((full > 0 && withCredit > full) || (withCredit == 1 && full == 0))
        return {std::nullopt, QStringLiteral("Frage mit Teilpunkten (eine Antwort nur zum Teil richtig) übersprungen")};
    if (q.text.isEmpty())
        return {std::nullopt, QStringLiteral("Frage ohne Fragetext übersprungen")};
    if (q.answers.size() < 2)
        return {std::nullopt, QStringLiteral("Frage mit weniger als zwei Antworten übersprungen")};
    setRightIndices(q, credited);
    // The minus 100 matters only beside several right answers; with one right answer the scoring
    // stays as it was.
    if (withCredit > 1 && wrongCostsAll)
        q.details.scoring = Scoring::AllOrNothing;
    q.details.explanation = cleanText(extras.explanation);
    q.details.questionPicture = extras.picture;
    q.details.trim();
    return {std::move(q), {}};
}

std::vector<GridQuestion> questionsOfTable(const QuestionTable &table)
{
    std::vector<GridQuestion> out;
    // Row 0 is not read as a question. Rows without any text are left out, but g.row keeps the
    // grid's own number, so the results may have gaps in their numbering.
    for (int row = 1; row < table.rowCount(); ++row) {
        GridQuestion g;
        // Details go by column, so the question is first built with its empty cells and then
        // narrowed by withAnswers, which shifts everything together. With columns 1 and 3 filled
        // and 3 checked, checked is {2}, filled is {true, false, true} and the right index becomes
        // 1.
        g.row = row;
        // The row as it stands, every answer column, then only the cells with text.
        ExchangeQuestion whole;
        whole.text = table.cellText(0, row);
        whole.details = table.rowDetails(row);
        bool any = !whole.text.isEmpty();
        std::vector<int> checked;
        std::vector<bool> filled;
        for (int col = 1; col < table.columnCount(); ++col) {
            const QString &answer = table.cellText(col, row);
            // A checked box beside an empty cell marks nothing.
            if (table.isChecked(col, row) && !answer.isEmpty())
                checked.push_back(col - 1);
            filled.push_back(!answer.isEmpty());
            any = any || !answer.isEmpty();
            whole.answers << answer;
        }
        setRightIndices(whole, checked);
        g.question = withAnswers(whole, filled);
        if (any)
            out.push_back(std::move(g));
    }
    return out;
}

namespace {

// A checkbox counts as content even when no cell of the row holds text.
bool rowIsEmpty(const QuestionTable &table, int row)
{
    for (int col = 0; col < table.columnCount(); ++col)
        if (!table.cellText(col, row).isEmpty() || table.isCheckBox(col, row))
            return false;
    return true;
}

// One body for both kinds of question list; it needs only size() and iteration in order.
template<typename Questions>
void appendQuestions(QuestionTable &table, const Questions &questions)
{
    int rows = table.rowCount();
    // Row 0 stays in any case. With 5 rows of which the last 2 are empty, rows becomes 3, and
    // three new questions fill rows 3 to 5 of a table of 6.
    while (rows > 1 && rowIsEmpty(table, rows - 1))
        --rows;
    table.setRowCount(rows + int(questions.size()));
    int row = rows;
    for (const ExchangeQuestion &q : questions) {
        table.setCellText(0, row, q.text);
        for (int i = 0; i < q.answers.size(); ++i) {
            table.setCellText(i + 1, row, q.answers[i]);
            table.addCheckBox(i + 1, row, false);
        }
        // The first pass gave every answer an unchecked box; this one sets the right ones again as
        // checked, so it has to come second.
        for (const int i : rightIndices(q))
            table.addCheckBox(i + 1, row, true);
        if (!q.details.isEmpty())
            table.setRowDetails(row, q.details); // by answer: answer i stands in column i + 1
        ++row;
    }
    if (table.rowCount() < 2)
        table.setRowCount(2); // an empty quiz still shows one empty row
}

template<typename Questions>
QuestionTable tableOfQuestions(const Questions &questions)
{
    QuestionTable table;
    // One row leaves only row 0, so the first question lands in row 1.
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
