#pragma once
// The uploads of a publish run of the window: the progress window while the
// files the run generated go up on a thread of its own (the window keeps
// handling its events meanwhile), the questions whether to trust a
// server's certificate or key, "Abbrechen", and the closing message.
#include "publish/PublishRun.h"
#include "session/QuizRun.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace velbo {

class ProgressWindow;

class PublishController : public QObject {
    Q_OBJECT
public:
    // window: the main window, owner of the progress window and the boxes.
    explicit PublishController(QWidget *window);

    bool running() const { return m_running; }

    // Shows the progress window and uploads the files quizRun generated
    // (options: the connection's seam, see PublishPlan.h); a refused server
    // identity the user trusts (kept in the run's working directory) starts
    // the uploads again. Ends with the closing message, unless the run was
    // cancelled or the window is closing. A run that wrote no quiz ("Keine
    // Quizdaten vorhanden!") uploads nothing.
    void run(const QuizRun &quizRun, const FtpOptions &options);
    // Cancels the uploads under way, as "Abbrechen" does.
    void cancel();
    // The window is about to close: the uploads under way are cancelled and
    // the run ends without a closing message.
    void cancelForClose();

Q_SIGNALS:
    // The run has ended (also through an error); the window may close now.
    void finished();
    // A run started or ended: "Auf Server übertragen" waits meanwhile.
    void runningChanged(bool running);

private:
    PublishResult runUploads(const QuizRun &quizRun, FtpOptions options,
                             const std::shared_ptr<IdentityRefusal> &refusal);
    bool askToTrust(const IdentityRefusal &refusal);

    QWidget *m_window;
    ProgressWindow *m_progress;
    bool m_running = false;
    bool m_closing = false;
    FtpCancel *m_cancel = nullptr; // of the uploads under way
};

} // namespace velbo
