#include "settings/QuizOptions.h"

#include "tools/IntegerText.h"

namespace velbo {
namespace {

const QString PhpSection = QStringLiteral("PHP-Einstellungen");

struct OptionKey {
    const char *key;
    bool QuizOptions::*flag;
};

const OptionKey Keys[] = {
    {"Antworten mischen", &QuizOptions::shuffleAnswers},
    {"Fragen mischen", &QuizOptions::shuffleQuestions},
    {"Barrierefrei", &QuizOptions::accessible},
};

} // namespace

QuizOptions readQuizOptions(const IniFile &ini)
{
    const QuizOptions defaults;
    QuizOptions options;
    for (const OptionKey &k : Keys) {
        const auto text = ini.value(PhpSection, QString::fromUtf8(k.key));
        const bool fallback = defaults.*k.flag;
        options.*k.flag = text ? parseInt32(*text).value_or(fallback ? 1 : 0) != 0 : fallback;
    }
    return options;
}

void writeQuizOptions(IniFile &ini, const QuizOptions &options)
{
    const QuizOptions defaults;
    for (const OptionKey &k : Keys) {
        const QString key = QString::fromUtf8(k.key);
        const bool value = options.*k.flag;
        if (value != defaults.*k.flag || ini.value(PhpSection, key))
            ini.writeString(PhpSection, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

} // namespace velbo
