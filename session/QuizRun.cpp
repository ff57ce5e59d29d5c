/*
 * Carries one run of a quiz from the settings to the written files and on to the server. The steps
 * must be called in the order prepare, generate, publish, because each leaves members for the
 * next: prepare fills m_settings and m_results, and generate fills m_output, from which publish
 * takes its file lists. All steps after prepare work on its copy of the settings.
 */
#include "session/QuizRun.h"

#include "generator/OutputDirectory.h"
#include "publish/PublishPlan.h"

namespace velbo {

QuizRun::QuizRun(QuizSession &session, PasswordKeychain &keychain) : m_session(session), m_keychain(keychain) {}

void QuizRun::prepare(const NewResultsSecretConsent &consent, Kind kind)
{
    const QuizSettings &now = m_session.settings();
    if (kind == Upload || now.options.collectResults)
        m_session.readPasswords(m_keychain, false);
    // Copied only after readPasswords, so that whatever that call changes in the session's
    // settings is in the copy.
    m_settings = m_session.settings();
    // Replaces the directory in the copy with the session's, and the check, generate and the
    // question file's path below all use this one.
    m_settings.outputDirectory = m_session.outputDirectory();
    requireOutputDirectory(m_settings.outputDirectory);
    m_results = resultsServerFor(m_settings, m_keychain, m_session.workDir(), consent);
    m_session.keepDefectiveQuestionFileBefore(m_settings.outputDirectory + QuestionFileName);
}

void QuizRun::generate(QuestionData &data, const CellTable &grid, GenerationControl *control)
{
    const QString &directory = m_settings.outputDirectory;
    const GenerationResult result = generateQuizFiles(data, grid, directory, m_settings.options,
                                                      m_session.workDir(), m_results ? &*m_results : nullptr, control);
    generatePageFiles(m_settings, directory, data.title);
    m_outcome = result.outcome;
    // Assigns the whole of m_output, so the pictures must be added afterwards or they would be
    // lost.
    m_output = quizOutput(m_outcome == IncOutcome::Written, m_settings.includeFilesOnly, m_results.has_value());
    m_output.pictures = QStringList(result.pictureFiles.begin(), result.pictureFiles.end());
}

PublishResult QuizRun::publish(const FtpOptions &options, const std::function<void(int)> &progress,
                               const ServerDirectoryQuestion &askCreateDirectory) const
{
    // m_password goes before the password in the settings when it is set.
    PublishPlan plan =
        publishPlan(m_settings, m_session.workDir(), m_password.value_or(m_settings.server.password), options);
    plan.request.files = m_output.webFiles;
    // Names a quiz could have on the web but this run did not produce go into otherFiles, so each
    // possible name is in one of the two lists and never in both.
    for (const QString &name : possibleWebFiles(m_results.has_value()))
        if (!m_output.webFiles.contains(name))
            plan.request.otherFiles << name;
    plan.request.pictures = m_output.pictures;
    return publishUploads(plan.request, progress, plan.options, askCreateDirectory);
}

} // namespace velbo
