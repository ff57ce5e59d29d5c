#include "session/QuizSession.h"

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"

namespace velbo {

QuizSession::QuizSession(const QString &workDir)
    : m_workDir(workDir.endsWith(QLatin1Char('/')) ? workDir : workDir + QLatin1Char('/'))
{
    m_settings.questions_Path = m_workDir;
}

QuizSession QuizSession::load(const QString &workDir)
{
    QuizSession session(workDir);
    session.readSettings();
    session.readQuestions();
    return session;
}

void QuizSession::readSettings()
{
    const QString iniPath = settingsFilePath();
    IniFile ini;
    ini.load(iniPath); // an unreadable file reads like a missing one
    m_settings = velbo::readSettings(ini, m_workDir);
    m_settingsNotes = velbo::settingsNotes(ini, iniPath);
}

void QuizSession::readQuestions()
{
    m_questions = QuestionData{};
    m_questionsLoad =
        LoadResult(initQuestions_Text(questionFilePath(), m_questions.Questions_Text, m_questions.FileVer, m_questions.Title));
    if (m_questionsLoad == Loaded)
        m_questions.Questions_Rec = SetQuestions_Rec(m_questions.Questions_Text.lines);
}

QString QuizSession::settingsFilePath() const
{
    return m_workDir + SettingsFileName;
}

QString QuizSession::questionFilePath() const
{
    return m_workDir + QuestionFileName;
}

} // namespace velbo
