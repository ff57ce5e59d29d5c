/*
 * Carries the quiz options between QuizOptions and the PHP section of an IniFile. The switches run
 * through one table of key names and member pointers, which reading and writing share, so a new
 * switch needs only its member and a table row. The number of questions per visit is handled apart
 * because it has a range.
 */
#include "settings/QuizOptions.h"

#include "tools/IntegerText.h"

#include <algorithm>

namespace velbo {
namespace {

const QString PhpSection = QStringLiteral("PHP-Einstellungen");

struct OptionKey {
    const char *key;
    bool QuizOptions::*flag;
};

const char PerVisitKey[] = "Fragen je Besuch";

const OptionKey Keys[] = {
    {"Antworten mischen", &QuizOptions::shuffleAnswers},
    {"Fragen mischen", &QuizOptions::shuffleQuestions},
    {"Barrierefrei", &QuizOptions::accessible},
    {"Teilpunkte", &QuizOptions::partialCredit},
    {"Ergebnisse sammeln", &QuizOptions::collectResults},
};

} // namespace

QuizOptions readQuizOptions(const IniFile &ini)
{
    const QuizOptions defaults;
    QuizOptions options;
    for (const OptionKey &k : Keys) {
        const auto text = ini.value(PhpSection, QString::fromUtf8(k.key));
        const bool fallback = defaults.*k.flag;
        // A missing key and a text that is no number both give the default; any number but 0
        // switches the option on.
        options.*k.flag = text ? parseInt32(*text).value_or(fallback ? 1 : 0) != 0 : fallback;
    }
    if (const auto text = ini.value(PhpSection, QString::fromUtf8(PerVisitKey))) {
        // Beyond the 64-bit range it is a run of digits all the same: the largest.
        const QString trimmed = text->trimmed();
        // 18 digits always fit into 64 bits, so only longer runs skip the parser.
        const bool manyDigits = trimmed.size() > 18
                                && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); });
        const qint64 n = manyDigits ? MaxQuestionsPerVisit : parseInt64(*text).value_or(0);
        options.questionsPerVisit = int(std::clamp<qint64>(n, 0, MaxQuestionsPerVisit));
    }
    return options;
}

void writeQuizOptions(IniFile &ini, const QuizOptions &options)
{
    const QuizOptions defaults;
    for (const OptionKey &k : Keys) {
        const QString key = QString::fromUtf8(k.key);
        const bool value = options.*k.flag;
        // A key already in the file is written even at its default value; otherwise the old value
        // would come back on the next read.
        if (value != defaults.*k.flag || ini.value(PhpSection, key))
            ini.writeString(PhpSection, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    }
    const QString perVisit = QString::fromUtf8(PerVisitKey);
    const int n = std::clamp(options.questionsPerVisit, 0, MaxQuestionsPerVisit);
    if (n != defaults.questionsPerVisit || ini.value(PhpSection, perVisit))
        ini.writeString(PhpSection, perVisit, QString::number(n));
}

} // namespace velbo
