#pragma once
// A generation run that may take long (thousands of formulas) tells how far
// it has come and can be stopped: the formulas are converted first, before
// any file is touched, and a cancel stops the run there. Once the files are
// being written, the run goes to its end, so that the quiz is never half old,
// half new.
#include <QtGlobal>

#include <atomic>
#include <exception>
#include <functional>

namespace velbo {

class FormulaCache;

// Thrown by a run cancelled before it wrote anything.
class GenerationCancelled : public std::exception {
public:
    const char *what() const noexcept override;
};

class GenerationControl {
public:
    // On the run's thread: the formulas converted so far, of how many.
    std::function<void(qsizetype done, qsizetype total)> onProgress;
    // On the run's thread: the files are being written; a cancel no longer
    // stops the run.
    std::function<void()> onWriting;
    // The formulas of earlier runs, kept for the next (null: the run keeps
    // its own).
    FormulaCache *formulas = nullptr;

    // From any thread.
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }

    // Throws GenerationCancelled when cancelled.
    void stopIfCancelled() const;
    void progress(qsizetype done, qsizetype total) const;
    void writing() const;

private:
    std::atomic<bool> m_cancelled{false};
};

} // namespace velbo
