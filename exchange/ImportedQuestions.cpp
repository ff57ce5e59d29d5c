#include "exchange/ImportedQuestions.h"

#include "exchange/ExchangeQuestion.h"

#include <algorithm>
#include <cstring>

namespace velbo {
namespace {

// The first block has the smaller room, each new one twice the room of the
// one before up to the larger (a few questions take little); a question
// larger than that gets a block of its own.
constexpr qsizetype FirstBlockBytes = 4 << 10;
constexpr qsizetype BlockBytes = 1 << 20;

// Whether every surrogate of the text is part of a pair, so that UTF-8 gives it back exactly.
bool pairedSurrogates(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

void appendNumber(QByteArray &out, quint32 n)
{
    char bytes[4];
    std::memcpy(bytes, &n, 4);
    out.append(bytes, 4);
}

quint32 numberAt(const char *&at)
{
    quint32 n = 0;
    std::memcpy(&n, at, 4);
    at += 4;
    return n;
}

// A text as its length and kind, then its bytes: UTF-8, or UTF-16 for the
// rare text UTF-8 cannot carry unchanged (a lone surrogate).
void appendText(QByteArray &out, const QString &text)
{
    if (pairedSurrogates(text)) {
        const QByteArray utf8 = text.toUtf8();
        appendNumber(out, quint32(utf8.size()) << 1);
        out.append(utf8);
    } else {
        const qsizetype bytes = text.size() * qsizetype(sizeof(char16_t));
        appendNumber(out, (quint32(bytes) << 1) | 1u);
        out.append(reinterpret_cast<const char *>(text.utf16()), bytes);
    }
}

QString textAt(const char *&at)
{
    const quint32 head = numberAt(at);
    const qsizetype bytes = qsizetype(head >> 1);
    QString text;
    if (head & 1u) {
        text.resize(bytes / qsizetype(sizeof(char16_t)));
        std::memcpy(text.data(), at, size_t(bytes));
    } else {
        text = QString::fromUtf8(at, bytes);
    }
    at += bytes;
    return text;
}

void appendPicture(QByteArray &out, const Picture &picture)
{
    appendText(out, picture.fileName);
    appendNumber(out, quint32(qint32(picture.width)));
    appendNumber(out, quint32(qint32(picture.height)));
    appendText(out, picture.alt);
}

Picture pictureAt(const char *&at)
{
    Picture p;
    p.fileName = textAt(at);
    p.width = int(qint32(numberAt(at)));
    p.height = int(qint32(numberAt(at)));
    p.alt = textAt(at);
    return p;
}

// The details of a question; a question without any takes one number.
void appendDetails(QByteArray &out, const QuestionDetails &d)
{
    if (d.isEmpty()) {
        appendNumber(out, 0);
        return;
    }
    appendNumber(out, 1);
    appendNumber(out, quint32(d.rightAnswers.size()));
    for (const int n : d.rightAnswers)
        appendNumber(out, quint32(qint32(n)));
    appendNumber(out, quint32(d.scoring));
    appendText(out, d.explanation);
    appendNumber(out, quint32(d.feedback.size()));
    for (const QString &f : d.feedback)
        appendText(out, f);
    appendPicture(out, d.questionPicture);
    appendNumber(out, quint32(d.answerPictures.size()));
    for (const Picture &p : d.answerPictures)
        appendPicture(out, p);
}

QuestionDetails detailsAt(const char *&at)
{
    QuestionDetails d;
    if (numberAt(at) == 0)
        return d;
    const quint32 rights = numberAt(at);
    for (quint32 i = 0; i < rights; ++i)
        d.rightAnswers.push_back(int(qint32(numberAt(at))));
    d.scoring = Scoring(numberAt(at));
    d.explanation = textAt(at);
    const quint32 feedback = numberAt(at);
    for (quint32 i = 0; i < feedback; ++i)
        d.feedback.push_back(textAt(at));
    d.questionPicture = pictureAt(at);
    const quint32 pictures = numberAt(at);
    for (quint32 i = 0; i < pictures; ++i)
        d.answerPictures.push_back(pictureAt(at));
    return d;
}

} // namespace

void ImportedQuestions::push_back(const ExchangeQuestion &question)
{
    // One question: the index of its right answer, the number of answers, the texts, the details.
    QByteArray packed;
    appendNumber(packed, quint32(qint32(question.right)));
    appendNumber(packed, quint32(question.answers.size()));
    appendText(packed, question.text);
    for (const QString &answer : question.answers)
        appendText(packed, answer);
    appendDetails(packed, question.details);
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < packed.size()) {
        QByteArray block;
        const qsizetype room = m_blocks.empty() ? FirstBlockBytes : std::min(BlockBytes, 2 * m_blocks.back().capacity());
        block.reserve(std::max(room, packed.size()));
        m_blocks.push_back(std::move(block));
    }
    QByteArray &block = m_blocks.back();
    m_places.push_back({quint32(m_blocks.size() - 1), quint32(block.size())});
    block.append(packed.constData(), packed.size()); // within its capacity: the block never moves
}

ExchangeQuestion ImportedQuestions::operator[](size_t index) const
{
    const Place &place = m_places[index];
    const char *at = m_blocks[place.block].constData() + place.offset;
    ExchangeQuestion q;
    q.right = int(qint32(numberAt(at)));
    const quint32 answers = numberAt(at);
    q.text = textAt(at);
    q.answers.reserve(qsizetype(answers));
    for (quint32 i = 0; i < answers; ++i)
        q.answers << textAt(at);
    q.details = detailsAt(at);
    return q;
}

ExchangeQuestion ImportedQuestions::const_iterator::operator*() const
{
    return (*m_owner)[m_at];
}

std::vector<ExchangeQuestion> ImportedQuestions::toVector() const
{
    std::vector<ExchangeQuestion> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        out.push_back((*this)[i]);
    return out;
}

bool operator==(const ImportedQuestions &a, const ImportedQuestions &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool operator==(const ImportedQuestions &a, const std::vector<ExchangeQuestion> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace velbo
