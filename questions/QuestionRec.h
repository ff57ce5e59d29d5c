#pragma once
// One question as the quiz files are written from it.
#include "questions/QuestionDetails.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace velbo {

// A record text: the whole text of its line, as read, with no cut and no
// substitute characters. It shares its characters with the line it was read
// from and with the grid cell that shows it, so a large quiz is held once.
class RecordText {
public:
    RecordText() = default;
    static RecordText fromText(QString text)
    {
        RecordText s;
        s.m_text = std::move(text);
        return s;
    }
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    bool operator==(const RecordText &) const = default;

private:
    QString m_text;
};

struct QuestionRec {
    RecordText question;            // the question text
    std::uint8_t rightAnswer = 0;   // right answer, from 1; 0 when none is marked
    std::vector<RecordText> answers; // the answer texts, answer a first
    DetailsRef details;             // several right answers, feedback, pictures; mostly none
    bool operator==(const QuestionRec &) const = default;
};

using QuestionRecords = std::vector<QuestionRec>;

// Whether the record's right-answer number names one of its answers.
inline bool hasRightAnswer(const QuestionRec &rec)
{
    return rec.rightAnswer >= 1 && rec.rightAnswer <= rec.answers.size();
}

// Which answers are right, from 1 and ascending: the details' list wins when
// it holds several (rightAnswer is then the first of them, for the file);
// else rightAnswer alone, when it names one of the record's answers.
std::vector<int> rightAnswersOf(const QuestionRec &rec);

// Whether the pupil may tick several answers: more than one is right.
inline bool hasSeveralRightAnswers(const QuestionRec &rec)
{
    return rec.details.get().rightAnswers.size() > 1;
}

} // namespace velbo
