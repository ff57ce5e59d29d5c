#include "app/PublishController.h"

#include "app/MessageBoxes.h"
#include "app/ProgressWindow.h"
#include "app/ServerDirectoryQuestion.h"
#include "publish/ServerTrust.h"
#include "publish/TrustQuestionText.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QWidget>
#include <exception>
#include <thread>

namespace velbo {

PublishController::PublishController(QWidget *window)
    : QObject(window), m_window(window), m_progress(new ProgressWindow(window))
{
    setObjectName(QStringLiteral("publishController"));
    connect(m_progress, &ProgressWindow::cancelRequested, this, &PublishController::cancel);
}

void PublishController::cancel()
{
    if (m_cancel)
        m_cancel->cancel();
}

void PublishController::cancelForClose()
{
    if (!m_running)
        return;
    m_closing = true;
    cancel();
}

void PublishController::run(const QuizRun &quizRun, const FtpOptions &options)
{
    if (m_running)
        return;
    if (quizRun.outcome() == IncOutcome::NoQuizData) {
        // Include files of an earlier run must not go out as this quiz.
        information(m_window, incOutcomeMessage(quizRun.outcome()));
        return;
    }
    m_running = true;
    Q_EMIT runningChanged(true);
    const auto runEnds = qScopeGuard([this] {
        m_running = false;
        m_closing = false;
        Q_EMIT runningChanged(false);
        Q_EMIT finished();
    });

    m_progress->showCentred();
    PublishResult result;
    for (;;) {
        const auto refusal = std::make_shared<IdentityRefusal>();
        result = runUploads(quizRun, options, refusal);
        // A server whose certificate or host key was refused: the user may
        // trust exactly what it showed, and the run starts again.
        if (refusal->reason == RefusalReason::None)
            break;
        m_progress->hide();
        if (!askToTrust(*refusal))
            break;
        TrustStore(quizRun.workDir()).trust(refusal->seen);
        m_progress->showCentred();
    }

    m_progress->hide();
    if (result.cancelled || m_closing)
        return; // cancelled, or the window closes: no closing message
    information(m_window, result.message);
}

bool PublishController::askToTrust(const IdentityRefusal &refusal)
{
    if (refusal.seen.kind == ServerIdentity::Kind::Certificate)
        return trustQuestion(m_window, QStringLiteral("Zertifikat prüfen"),
                             trustQuestionText(refusal)
                                 + QStringLiteral("\n\nVertrauen Sie diesem Zertifikat nur, wenn Ihr Anbieter Ihnen "
                                                  "denselben Fingerabdruck genannt hat."),
                             QStringLiteral("Diesem Zertifikat vertrauen"), QStringLiteral("Abbrechen"));
    return trustQuestion(m_window, QStringLiteral("Serverschlüssel prüfen"),
                         trustQuestionText(refusal)
                             + QStringLiteral("\n\nDiesem Schlüssel vertrauen und ihn speichern? Antworten Sie nur "
                                              "mit „Ja“, wenn Ihr Anbieter Ihnen denselben Fingerabdruck genannt hat."),
                         QStringLiteral("Ja"), QStringLiteral("Nein"));
}

PublishResult PublishController::runUploads(const QuizRun &quizRun, FtpOptions options,
                                            const std::shared_ptr<IdentityRefusal> &refusal)
{
    ProgressWindow *const progressWindow = m_progress;
    FtpCancel cancel;
    m_cancel = &cancel;
    const auto forgetCancel = qScopeGuard([this] { m_cancel = nullptr; });
    options.cancel = &cancel;
    // The step reaches the window in order with the progress values.
    options.onStep = [progressWindow](const QString &step) {
        QMetaObject::invokeMethod(
            progressWindow, [progressWindow, step] { progressWindow->setStep(step); }, Qt::QueuedConnection);
    };
    options.security.refusal = refusal;
    const auto askCreate = createServerDirectoryQuestionFor(m_window);
    PublishResult result;
    QEventLoop loop;

    std::thread worker([&result, &loop, &quizRun, progressWindow, options, askCreate] {
        // The values reach the bar in the order they were set; a call whose
        // window is gone is dropped.
        const auto progress = [progressWindow](int value) {
            QMetaObject::invokeMethod(
                progressWindow, [progressWindow, value] { progressWindow->setProgress(value); },
                Qt::QueuedConnection);
        };
        try {
            result = quizRun.publish(options, progress, askCreate);
        } catch (const std::exception &error) {
            result.failed = true;
            result.message = PublishFailedPrefix + QString::fromUtf8(error.what());
        }
        // Queued behind the progress values.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // Should the application be told to quit meanwhile, the loop ends early;
    // the uploads are still waited for.
    worker.join();
    return result;
}

} // namespace velbo
