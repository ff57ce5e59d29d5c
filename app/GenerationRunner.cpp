#include "app/GenerationRunner.h"

#include "app/ProgressWindow.h"

#include <QEventLoop>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <exception>
#include <thread>

namespace velbo {

GenerationRunner::GenerationRunner(QWidget *window)
    : QObject(window),
      m_progress(new ProgressWindow(window, {QStringLiteral("Velbo-Generator"),
                                             QStringLiteral("Das Quiz wird erstellt, bitte warten!"),
                                             QStringLiteral("Bricht das Erstellen ab; die Dateien bleiben, wie "
                                                            "sie waren.")}))
{
    setObjectName(QStringLiteral("generationRunner"));
    m_progress->setObjectName(QStringLiteral("generationProgress"));
    // The grid must not change while the run reads it.
    m_progress->setWindowModality(Qt::ApplicationModal);
    connect(m_progress, &ProgressWindow::cancelRequested, this, [this] {
        if (m_control)
            m_control->cancel();
    });
}

GenerationRunner::~GenerationRunner() = default;

void GenerationRunner::cancelForClose()
{
    if (m_control)
        m_control->cancel();
}

void GenerationRunner::showState(int percent, const QString &step, bool cancellable)
{
    m_percent = percent;
    m_step = step;
    m_cancellable = cancellable;
    m_progress->setProgress(percent);
    m_progress->setStep(step);
    m_progress->setCancellable(cancellable);
}

bool GenerationRunner::run(const std::function<void(GenerationControl &)> &work)
{
    if (m_control)
        return false;
    GenerationControl control;
    control.formulas = &m_formulas;
    // The values reach the window in the order they were set; a call whose
    // window is gone is dropped.
    control.onProgress = [this](qsizetype done, qsizetype total) {
        const QLocale german(QLocale::German, QLocale::Germany);
        const int percent = total > 0 ? int(done * 100 / total) : 0;
        const QString step =
            QStringLiteral("Formel %1 von %2").arg(german.toString(qlonglong(done)), german.toString(qlonglong(total)));
        QMetaObject::invokeMethod(
            this, [this, percent, step] { showState(percent, step, true); }, Qt::QueuedConnection);
    };
    control.onWriting = [this] {
        QMetaObject::invokeMethod(
            this, [this] { showState(100, QStringLiteral("Dateien werden geschrieben…"), false); },
            Qt::QueuedConnection);
    };
    m_percent = 0;
    m_step = QStringLiteral("Das Quiz wird vorbereitet…");
    m_cancellable = true;
    m_control = &control;
    const auto runEnds = qScopeGuard([this] {
        m_progress->hide();
        m_control = nullptr;
        Q_EMIT finished();
    });

    QEventLoop loop;
    std::atomic<bool> ended{false};
    bool cancelled = false;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work(control);
        } catch (const GenerationCancelled &) {
            cancelled = true;
        } catch (...) {
            error = std::current_exception();
        }
        ended.store(true);
        // Queued behind the progress values.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A short run holds the user's input back until it has ended; a longer
    // one shows the progress window, which keeps the input from the main
    // window while it is there.
    QTimer showProgress;
    showProgress.setSingleShot(true);
    connect(&showProgress, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    showProgress.start(m_showProgressAfterMs);
    if (loop.exec(QEventLoop::ExcludeUserInputEvents) == 1 && !ended.load()) {
        m_progress->showCentred();
        showState(m_percent, m_step, m_cancellable);
        loop.exec();
    }
    // Should the application be told to quit meanwhile, the loop ends early;
    // the run is still waited for.
    worker.join();
    if (error)
        std::rethrow_exception(error);
    return !cancelled;
}

} // namespace velbo
