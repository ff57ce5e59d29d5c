#pragma once
// One question as the quiz files are written from it.
#include <QString>
#include <cstdint>
#include <vector>

namespace velbo {

// A record text: the whole text of its line, as read, with no cut and no
// substitute characters. It shares its characters with the line it was read
// from and with the grid cell that shows it, so a large quiz is held once.
class String50 {
public:
    String50() = default;
    static String50 fromText(QString text)
    {
        String50 s;
        s.m_text = std::move(text);
        return s;
    }
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    bool operator==(const String50 &) const = default;

private:
    QString m_text;
};

struct QuestionRec {
    String50 Header;                // the question text
    std::uint8_t rightAnsw = 0;     // right answer, from 1; 0 when none is marked
    std::vector<String50> questions; // the answer texts, answer a first
    bool operator==(const QuestionRec &) const = default;
};

using QuestionArr = std::vector<QuestionRec>;

// Whether the record's right-answer number names one of its answers.
inline bool hasRightAnswer(const QuestionRec &rec)
{
    return rec.rightAnsw >= 1 && rec.rightAnsw <= rec.questions.size();
}

} // namespace velbo
