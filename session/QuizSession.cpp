#include "session/QuizSession.h"

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "tools/DirectoryPath.h"

namespace velbo {

QuizSession::QuizSession(const QString &workDir)
    : m_workDir(withTrailingDelimiter(workDir))
{
    m_settings.outputDirectory = m_workDir;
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
        LoadResult(loadQuestionLines(questionFilePath(), m_questions.questionLines, m_questions.fileVersion, m_questions.title));
    if (m_questionsLoad == Loaded)
        m_questions.questionRecords = recordsOfLines(m_questions.questionLines.lines);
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
