#pragma once
// How the generated quiz is served to today's classrooms: shuffled answers
// and questions, and pages for phones and screen readers. All off by default;
// then the generated files are exactly the classic ones.
#include "settings/IniFile.h"

namespace velbo {

struct QuizOptions {
    bool shuffleAnswers = false;   // "Antworten mischen"
    bool shuffleQuestions = false; // "Fragen mischen"
    bool accessible = false;       // "Barrierefrei": "Für Handys und Screenreader"

    bool shuffles() const { return shuffleAnswers || shuffleQuestions; }
    bool any() const { return shuffles() || accessible; }
    bool operator==(const QuizOptions &) const = default;
};

// The three keys of the section "PHP-Einstellungen", each 0 or 1. A key is
// written only when it differs from its default or is in the file already,
// so a first start writes none of them.
QuizOptions readQuizOptions(const IniFile &ini);
void writeQuizOptions(IniFile &ini, const QuizOptions &options);

} // namespace velbo
