#pragma once
// How the generated quiz is served to today's classrooms: shuffled answers
// and questions, and pages for phones and screen readers. All off by default;
// then the generated files are exactly the classic ones.
#include "settings/IniFile.h"

#include <algorithm>
#include <cstddef>

namespace velbo {

struct QuizOptions {
    bool shuffleAnswers = false;   // "Antworten mischen"
    bool shuffleQuestions = false; // "Fragen mischen"
    bool accessible = false;       // "Barrierefrei": "Für Handys und Screenreader"
    int questionsPerVisit = 0;     // "Fragen je Besuch": drawn at random per visit, 0 = all
    bool partialCredit = false;    // "Teilpunkte": questions with several right answers score in parts
    bool collectResults = false;   // "Ergebnisse sammeln": each sent form is stored on the server

    // How many questions a visit shows of a quiz of count questions when
    // they are drawn, or 0 when every question is shown.
    std::size_t questionsDrawn(std::size_t count) const
    {
        const auto n = std::size_t(std::max(questionsPerVisit, 0));
        return n < count ? n : 0;
    }

    bool shuffles() const { return shuffleAnswers || shuffleQuestions; }
    bool any() const { return shuffles() || accessible; }
    bool operator==(const QuizOptions &) const = default;
};

// The keys of the section "PHP-Einstellungen": the switches 0 or 1, and
// "Fragen je Besuch" a number from 0 to MaxQuestionsPerVisit (a negative
// number or text reads as 0, a larger number as the largest). A key is
// written only when it differs from its default or is in the file already,
// so a first start writes none of them.
inline constexpr int MaxQuestionsPerVisit = 99999;
QuizOptions readQuizOptions(const IniFile &ini);
void writeQuizOptions(IniFile &ini, const QuizOptions &options);

} // namespace velbo
