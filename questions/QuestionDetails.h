#pragma once
// What a question may carry beyond its text, its answers and one right
// answer: several right answers, how it is scored, an explanation, feedback
// per answer and pictures. Most questions carry none of it, and then nothing
// of it is stored anywhere.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace velbo {

// The folder beside the question file (and in the generated quiz) that
// holds the quiz's pictures.
inline const QString PictureFolderName = QStringLiteral("quiz-bilder");

// A picture of a question or an answer: a file in the picture folder.
struct Picture {
    QString fileName; // the name inside the picture folder; empty: no picture
    int width = 0;    // in CSS pixels, as the quiz shows it
    int height = 0;
    QString alt;      // the text that stands for the picture
    bool isEmpty() const { return fileName.isEmpty(); }
    bool operator==(const Picture &) const = default;
};

// How a question with several right answers is scored.
enum class Scoring : std::uint8_t {
    QuizSetting,  // as the quiz options say
    AllOrNothing, // the point only for exactly the right answers
    Partial,      // +1/n per right answer ticked, -1/n per wrong one, never below 0
};

struct QuestionDetails {
    // The right answers, counted from 1 and ascending, when more than one is
    // right; empty for a question with at most one right answer.
    std::vector<int> rightAnswers;
    Scoring scoring = Scoring::QuizSetting;
    QString explanation;              // shown with the result
    std::vector<QString> feedback;    // per answer, answer a first; may be shorter than the answers
    Picture questionPicture;
    std::vector<Picture> answerPictures; // per answer, answer a first; may be shorter

    bool isEmpty() const;
    bool operator==(const QuestionDetails &) const = default;

    // The feedback or picture of answer `index` (from 0), empty when it has none.
    const QString &feedbackOf(size_t index) const;
    const Picture &answerPictureOf(size_t index) const;
    void setFeedback(size_t index, const QString &text);
    void setAnswerPicture(size_t index, const Picture &picture);
    // Whether any answer has feedback, any text a picture.
    bool hasFeedback() const;
    bool hasPictures() const;
    // The lists without the empty entries at their ends.
    void trim();
};

// A question's details, held once and shared by its copies; a question
// without details holds nothing.
class DetailsRef {
public:
    DetailsRef() = default;
    DetailsRef(QuestionDetails details) { set(std::move(details)); }
    const QuestionDetails &get() const;
    void set(QuestionDetails details);
    bool isEmpty() const { return !m_details; }
    bool operator==(const DetailsRef &other) const { return get() == other.get(); }

private:
    std::shared_ptr<const QuestionDetails> m_details;
};

// The record terminator "*" that carries the details after it, as fields
// "\tkey=value". Readers that know nothing of them end the record at the "*"
// and pass over the rest of its line. Values are kept on the line by
// escaping "%", tab, CR and LF (and "|" inside a picture) as %XX.
QString terminatorLine(const QuestionDetails &details);
// The details on a terminator line, for a question of `answerCount` answers.
// Whatever is not understood is passed over: unknown keys, answer numbers
// outside the answers, pictures whose file name leaves the picture folder.
QuestionDetails detailsOfTerminator(QStringView line, size_t answerCount);

// Whether a name can be a file of the picture folder: a plain name of
// letters, digits, "-", "_" and one ".", no folder, nothing hidden.
bool isPictureFileName(QStringView name);

} // namespace velbo
