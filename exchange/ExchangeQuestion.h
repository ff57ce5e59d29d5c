#pragma once
// A question as the exchange formats (GIFT, Aiken, Moodle XML, CSV) carry it,
// what a reader skipped, and the moves between these questions and the grid.
#include "exchange/ImportedQuestions.h"
#include "questions/QuestionDetails.h"
#include "questions/QuestionTable.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velbo {

struct ExchangeQuestion {
    QString text;       // one line, trimmed, never empty
    QStringList answers; // each one line, trimmed, never empty; answer a first
    int right = -1;      // index of the (first) right answer; -1 when none is marked
    // What goes beyond one right answer, by position in answers: several
    // right answers (from 1, only when more than one is right), scoring,
    // explanation, feedback and pictures. Empty for most questions.
    QuestionDetails details{};
    bool operator==(const ExchangeQuestion &) const = default;
};

// The right answers of the question, as indices into its answers, ascending.
std::vector<int> rightIndices(const ExchangeQuestion &question);
// Marks the answers at these indices (ascending) as the right ones.
void setRightIndices(ExchangeQuestion &question, const std::vector<int> &indices);
// The question with only the answers whose keep flag is set; the marks,
// feedback and pictures stay with their answers.
ExchangeQuestion withAnswers(const ExchangeQuestion &question, const std::vector<bool> &keep);

// An item of the file that did not become a question, and why.
struct SkippedItem {
    int line = 0;   // from 1, where the item begins
    QString reason; // e.g. "Wahr/Falsch-Frage übersprungen"
    bool operator==(const SkippedItem &) const = default;
};

// "Zeile 14: Wahr/Falsch-Frage übersprungen"
QString skippedItemText(const SkippedItem &item);

struct ReadResult {
    ImportedQuestions questions;
    std::vector<SkippedItem> skipped;
    // Imported questions from which something was removed that would run on
    // the quiz page; reason names what ("<script>, onclick").
    std::vector<SkippedItem> removed;
    // Imported questions of which a part was not taken (a picture that is
    // too large, say); reason names what and why.
    std::vector<SkippedItem> notes;
    // Items beyond the first MaxNotedItems of each list are only counted: a
    // file of a million broken lines does not make a list of a million.
    int moreSkipped = 0;
    int moreRemoved = 0;
    int moreNotes = 0;
    void skip(SkippedItem item);
    void noteRemoved(SkippedItem item);
    void note(SkippedItem item);
};

inline constexpr size_t MaxNotedItems = 1000;

// "Zeile 7: entfernt, was auf der Quizseite ausgeführt würde: <script>, onclick"
QString removedItemText(const SkippedItem &item);

// One answer as a reader found it, with the credit it gives in percent
// (100 the right answer, 0 or less a wrong one, in between partial credit),
// its feedback (a fragment of ours) and picture.
struct FoundAnswer {
    QString text;
    double credit = 0;
    QString feedback{};
    Picture picture{};
};

// What a reader found of a question beyond its text and answers.
struct FoundExtras {
    QString explanation; // the general feedback, a fragment of ours
    Picture picture;
};

// Builds a question from what a reader found (texts already fragments of
// ours): texts become one trimmed line, empty answers are dropped (the mark
// stays with its answer; an answer that is only a picture keeps it with its
// alt text as the text). The same rule for every format:
// - one answer at 100 %, the others at 0 % or less: one right answer;
// - several answers with credit, all at 100 % or all below (shares, as
//   "~%50%a ~%50%b"): several right answers, scored as the quiz option says,
//   or all or nothing when a wrong answer costs -100 % or more;
// - an answer with partial credit beside a full one (100 % and 50 %), or a
//   single answer with partial credit, cannot be scored by our quiz:
//   "Teilpunkte", skipped.
// Other reasons: no question text, fewer than two answers.
struct BuiltQuestion {
    std::optional<ExchangeQuestion> question;
    QString reason; // set when question is empty
};
BuiltQuestion buildQuestion(const QString &text, const std::vector<FoundAnswer> &answers,
                            const FoundExtras &extras = {});

// "Zeile mit mehr als einer Million Zeichen übersprungen": a line longer than any
// question can be.
QString tooLongLine();

// A text from another program as one trimmed line.
QString cleanText(const QString &text);

// --- The grid --------------------------------------------------------------

// A question of the grid that could not be exported, named in the closing message.
struct LeftOutQuestion {
    int row = 0;      // grid row, from 1
    QString text;     // the question text (may be empty)
    QString reason;   // e.g. "keine richtige Antwort"
};

// One question of the grid with its row.
struct GridQuestion {
    int row = 0;
    ExchangeQuestion question; // text may be empty here, answers are the filled cells
};

// The rows of the table that hold any text, as questions: the question cell,
// the answer cells that hold text in column order, the checked one as right.
std::vector<GridQuestion> questionsOfTable(const QuestionTable &table);

// Imported questions as grid rows, by the grid's rules: every answer gets a
// checkbox, the right one checked; more than four answers widen the table.
// Append keeps the rows that hold text and drops empty rows at the end. The
// Imported forms take the questions as an import holds them.
void appendToTable(QuestionTable &table, const std::vector<ExchangeQuestion> &questions);
void appendImportedToTable(QuestionTable &table, const ImportedQuestions &questions);
QuestionTable tableOf(const std::vector<ExchangeQuestion> &questions);
QuestionTable tableOfImported(const ImportedQuestions &questions);

} // namespace velbo
