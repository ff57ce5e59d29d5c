/*
 * Ties one working directory to its settings, questions and output path. load constructs the
 * session, then reads the settings and the questions, each replacing whatever the object held.
 * Later calls work on that state: two flags make the keychain read and the backup of a defective
 * question file happen at most once per read state.
 */
#include "session/QuizSession.h"

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "tools/DirectoryPath.h"
#include "tools/SaveFile.h"

#include <QFileInfo>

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
    // Replaces the settings as a whole, so readPasswords must come after it: passwords filled in
    // earlier would be lost, and the flag would stop a second fill.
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
    // isFile keeps a directory of that name from counting as something to back up.
    m_backupPending = m_questionsLoad == Defective && QFileInfo(questionFilePath()).isFile();
}

QString QuizSession::outputDirectory() const
{
    const QString &named = m_settings.outputDirectory;
    return named.trimmed().isEmpty() ? m_workDir : withTrailingDelimiter(named);
}

void QuizSession::readPasswords(PasswordKeychain &keychain, bool migrate)
{
    if (m_passwordsRead)
        return;
    // Set before the call, so an exception from the keychain does not lead to a second attempt.
    m_passwordsRead = true;
    readPasswordFromKeychain(m_settings, keychain, migrate);
}

void QuizSession::keepDefectiveQuestionFileBefore(const QString &target)
{
    if (!m_backupPending)
        return;
    const QFileInfo defective(questionFilePath());
    if (!defective.isFile()) {
        m_backupPending = false;
        return;
    }
    const QFileInfo targetInfo(target);
    // Canonical paths resolve links and "..", so another spelling of the question file's path is
    // still recognised.
    if (!targetInfo.exists() || targetInfo.canonicalFilePath() != defective.canonicalFilePath())
        return;
    // Streamed: a file too large to be read as questions is kept all the same.
    copyFileAtomically(questionFilePath(), questionFilePath() + QStringLiteral(".bak"));
    m_backupPending = false;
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
