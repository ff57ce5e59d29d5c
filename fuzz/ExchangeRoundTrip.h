#pragma once
// The round-trip property of the exchange readers: what our writer writes
// of the questions a reader found, the reader reads back as the same
// questions, with their right answers, feedback, explanation and scoring.
// Questions the format cannot hold are left out first.
#include "exchange/HtmlFragment.h"
#include "exchange/QuestionExchange.h"

#include <cstdlib>

namespace velbo::fuzz {

template <typename Reader, typename Writer>
void checkRoundTrip(const ReadResult &first, ExchangeFormat format, Reader read, Writer write)
{
    std::vector<ExchangeQuestion> kept;
    for (const ExchangeQuestion &q : first.questions) {
        // A reader gives only clean texts and whole questions.
        if (q.text.isEmpty() || q.text != cleanText(q.text) || q.answers.size() < 2 || q.right >= q.answers.size())
            std::abort();
        // Every text is a fragment that passed the allow-list: passing it again changes nothing.
        if (safeHtmlFragment(q.text) != q.text)
            std::abort();
        for (const QString &a : q.answers)
            if (safeHtmlFragment(a) != a)
                std::abort();
        // So are feedback and explanation; the right answers are answers of the question.
        const QuestionDetails &d = q.details;
        if (safeHtmlFragment(d.explanation) != d.explanation || d.feedback.size() > size_t(q.answers.size()) ||
            d.answerPictures.size() > size_t(q.answers.size()) || d.rightAnswers.size() == 1)
            std::abort();
        for (const QString &f : d.feedback)
            if (safeHtmlFragment(f) != f)
                std::abort();
        for (const int n : d.rightAnswers)
            if (n < 1 || n > q.answers.size())
                std::abort();
        if (!cannotHold(q, format).isEmpty())
            continue;
        // Aiken and CSV carry text and one right answer: the first is written,
        // the rest of the details is left out (and named by the export).
        ExchangeQuestion asWritten = q;
        if (format == ExchangeFormat::Aiken || format == ExchangeFormat::Csv)
            asWritten.details = {};
        kept.push_back(std::move(asWritten));
    }
    const ReadResult again = read(write(kept));
    if (again.questions != kept || !again.skipped.empty())
        std::abort();
}

} // namespace velbo::fuzz
