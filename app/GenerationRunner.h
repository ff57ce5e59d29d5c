#pragma once
// A generation run of the window on a thread of its own: the window keeps
// drawing itself while the quiz is generated, takes no input meanwhile,
// and a run that lasts longer than about a second shows its progress with
// "Abbrechen". The formulas of one run stay for the next.
#include "formula/FormulaCache.h"
#include "generator/GenerationControl.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace velbo {

class ProgressWindow;

class GenerationRunner : public QObject {
    Q_OBJECT
public:
    // window: the main window, owner of the progress window.
    explicit GenerationRunner(QWidget *window);
    ~GenerationRunner() override;

    bool running() const { return m_control != nullptr; }

    // Runs work with a control (its progress shown, "Abbrechen" cancelling
    // it) and waits for it. False when it was cancelled; an error of work
    // is thrown here, on the window's thread.
    bool run(const std::function<void(GenerationControl &)> &work);
    // The window is about to close: the run under way stops where it can.
    void cancelForClose();
    // How long a run goes on before its progress is shown (about a second;
    // tests that look at the progress window show it at once).
    void setShowProgressAfter(int ms) { m_showProgressAfterMs = ms; }

Q_SIGNALS:
    // The run has ended (also through an error or a cancel).
    void finished();

private:
    // What the progress window shows, also while it is hidden.
    void showState(int percent, const QString &step, bool cancellable);

    ProgressWindow *m_progress;
    int m_percent = 0;
    QString m_step;
    bool m_cancellable = true;
    int m_showProgressAfterMs = 1000;
    FormulaCache m_formulas;
    GenerationControl *m_control = nullptr;
};

} // namespace velbo
