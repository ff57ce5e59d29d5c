#pragma once
// A publish run of the window: the progress window while the quiz is
// generated and uploaded on a thread of its own (the window keeps handling
// its events meanwhile), the questions whether to trust a server's
// certificate or key, "Abbrechen", and the closing message.
#include "generator/GenerationRun.h"
#include "publish/PublishRun.h"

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

    // Shows the progress window, generates the quiz with `generate` (an
    // error of it ends the run, the progress window goes), then uploads the
    // files; a refused server identity the user trusts (kept in trustDir)
    // starts the uploads again. Ends with the closing message, unless the
    // run was cancelled or the window is closing. `generate` may still
    // fill in the request (the pictures of the quiz as generated): it is
    // read after it.
    void run(const std::function<IncOutcome()> &generate, const PublishRequest &request, const FtpOptions &options,
             const QString &trustDir);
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
    PublishResult runUploads(const PublishRequest &request, FtpOptions options,
                             const std::shared_ptr<IdentityRefusal> &refusal);
    bool askToTrust(const IdentityRefusal &refusal);

    QWidget *m_window;
    ProgressWindow *m_progress;
    bool m_running = false;
    bool m_closing = false;
    FtpCancel *m_cancel = nullptr; // of the uploads under way
};

} // namespace velbo
