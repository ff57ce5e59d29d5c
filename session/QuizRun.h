#pragma once
// One run of the quiz, the same for the window and velbo-cli: "PHP-Quiz
// erstellen" generates it into the output directory, "Auf Server
// übertragen" generates it and then uploads exactly the files written.
// The run takes the session's settings as they are when it is prepared,
// the passwords and the results secret from the keychain, makes the values
// of the results store, runs the writers and keeps the list of the files
// they wrote. The callers only show its progress and its messages.
//
//     QuizRun run(session, keychain);
//     run.prepare(consent, QuizRun::Upload);     // on the keychain's thread
//     run.generate(data, grid, &control);        // any thread
//     if (run.outcome() == IncOutcome::Written)
//         PublishResult r = run.publish(options, progress, askCreate); // any thread, blocking
#include "generator/GenerationRun.h"
#include "generator/QuizOutput.h"
#include "keychain/PasswordKeychain.h"
#include "publish/PublishRun.h"
#include "session/QuizSession.h"
#include "session/ResultsServerSetup.h"

#include <functional>
#include <optional>

namespace velbo {

class QuizRun {
public:
    enum Kind { GenerateOnly, Upload };

    QuizRun(QuizSession &session, PasswordKeychain &keychain);

    // Takes the session's settings as they are now (the output directory as
    // outputDirectory() names it) and checks that directory; reads the
    // passwords of the keychain where the run needs them (an upload, a
    // collecting quiz); makes the values of the results store, asking
    // consent as resultsServerFor does; and keeps a defective question file
    // the run's copy would replace. Throws velbo::Failure before any file
    // of the quiz is written.
    void prepare(const NewResultsSecretConsent &consent, Kind kind = GenerateOnly);

    // The settings of the run, fixed by prepare.
    const QuizSettings &settings() const { return m_settings; }
    // The session's working directory: where the trusted servers are kept.
    const QString &workDir() const { return m_session.workDir(); }

    // Writes the quiz of grid into the output directory: the question file
    // copy, the include files (and those of result collection) when there
    // are questions, the page shells unless only-INC, the style sheet and
    // the pictures; data as generateQuizFiles leaves it. With a control, a
    // cancel while the formulas are converted throws GenerationCancelled
    // with every file as it was. Throws velbo::Failure.
    void generate(QuestionData &data, const CellTable &grid, GenerationControl *control = nullptr);
    IncOutcome outcome() const { return m_outcome; }
    // The files generate wrote.
    const QuizOutput &output() const { return m_output; }

    // The password of the uploads instead of the one of the settings (the
    // environment of velbo-cli).
    void setPassword(const QString &password) { m_password = password; }

    // Uploads the files generate wrote for the web server and its pictures
    // (publishUploads), with the server fields, protocol and port of the
    // settings and the trusted servers of the working directory; options
    // brings the rest (time-out, cancel, steps, the refusal of a server's
    // identity). Blocks; call it off the UI thread.
    PublishResult publish(const FtpOptions &options, const std::function<void(int)> &progress = {},
                          const ServerDirectoryQuestion &askCreateDirectory = {}) const;

private:
    QuizSession &m_session;
    PasswordKeychain &m_keychain;
    QuizSettings m_settings;
    std::optional<ResultsServer> m_results;
    std::optional<QString> m_password;
    IncOutcome m_outcome = IncOutcome::NoQuizData;
    QuizOutput m_output;
};

} // namespace velbo
