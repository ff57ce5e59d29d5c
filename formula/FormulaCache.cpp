#include "formula/FormulaCache.h"

#include <QSet>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace velbo {

namespace {

// More engines than this take more memory than they save time.
constexpr int MostEngines = 8;

} // namespace

FormulaCache::FormulaCache(const FormulaLimits &limits)
    : m_limits(limits), m_maxEngines(std::clamp(QThread::idealThreadCount(), 1, MostEngines))
{
}

FormulaCache::~FormulaCache() = default;

const FormulaResult *FormulaCache::converted(const QString &key, bool display)
{
    Results &done = display ? m_display : m_inline;
    const auto found = done.constFind(key);
    if (found != done.constEnd())
        return &*found;
    Results &earlier = display ? m_earlierDisplay : m_earlierInline;
    if (const auto kept = earlier.find(key); kept != earlier.end()) {
        FormulaResult result = std::move(*kept);
        earlier.erase(kept);
        return &*done.insert(key, std::move(result));
    }
    return nullptr;
}

const FormulaResult &FormulaCache::render(QStringView tex, bool display)
{
    const QString key = tex.toString();
    if (const FormulaResult *result = converted(key, display))
        return *result;
    if (!m_engine)
        m_engine = std::make_unique<FormulaEngine>(m_limits);
    Results &done = display ? m_display : m_inline;
    return *done.insert(key, m_engine->toMathML(tex, display));
}

void FormulaCache::convertAll(const std::vector<Formula> &formulas, const Progress &progress)
{
    // The new formulas, each once, in their order.
    struct Pending {
        QString tex;
        bool display;
    };
    std::vector<Pending> pending;
    {
        QSet<QString> seen[2];
        for (const Formula &formula : formulas) {
            if (converted(formula.tex, formula.display) || seen[formula.display].contains(formula.tex))
                continue;
            seen[formula.display].insert(formula.tex);
            pending.push_back({formula.tex, formula.display});
        }
    }
    // The progress counts the formulas as given, a formula given twice or
    // converted before as well.
    const qsizetype given = qsizetype(formulas.size());
    const qsizetype skipped = given - qsizetype(pending.size());
    const auto report = [&progress, given](qsizetype done) {
        if (progress.onProgress)
            progress.onProgress(done, given);
    };
    const auto stopped = [&progress] { return progress.stop && progress.stop(); };
    if (given == 0)
        return;
    report(0);
    const qsizetype total = qsizetype(pending.size());
    const int engines = int(std::clamp<qsizetype>(total / FormulasPerEngine, 1, m_maxEngines));
    if (engines == 1) {
        // On this thread, in turn, with the engine later formulas of the
        // run use.
        qsizetype done = 0;
        for (const Formula &formula : formulas) {
            if (stopped())
                return;
            const bool ok = render(formula.tex, formula.display).ok();
            report(++done);
            if (!ok)
                return;
        }
        return;
    }

    // Each engine takes the next formula not taken yet; the results go into
    // their places, so that the order is the formulas' own.
    std::vector<std::optional<FormulaResult>> results(pending.size());
    std::atomic<qsizetype> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype done = 0;
    int running = engines;
    const auto work = [&] {
        {
            FormulaEngine engine(m_limits);
            for (;;) {
                const qsizetype i = next.fetch_add(1);
                if (i >= total || stop.load())
                    break;
                if (stopped()) {
                    stop.store(true);
                    break;
                }
                FormulaResult result = engine.toMathML(pending[size_t(i)].tex, pending[size_t(i)].display);
                if (!result.ok())
                    stop.store(true); // the run fails: the rest is not worth converting
                results[size_t(i)] = std::move(result);
                {
                    std::lock_guard lock(mutex);
                    ++done;
                }
                changed.notify_one();
            }
        } // the engine ends on its own thread
        {
            std::lock_guard lock(mutex);
            --running;
        }
        changed.notify_one();
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(engines));
    for (int e = 0; e < engines; ++e)
        threads.emplace_back(work);
    {
        std::unique_lock lock(mutex);
        qsizetype reported = 0;
        while (running > 0) {
            changed.wait_for(lock, std::chrono::milliseconds(50));
            const qsizetype now = skipped + done;
            if (now != reported) {
                reported = now;
                lock.unlock();
                report(now);
                if (stopped())
                    stop.store(true);
                lock.lock();
            } else if (!stop.load() && stopped()) {
                stop.store(true);
            }
        }
    }
    for (std::thread &thread : threads)
        thread.join();
    for (size_t i = 0; i < pending.size(); ++i) {
        if (results[i])
            (pending[i].display ? m_display : m_inline).insert(pending[i].tex, std::move(*results[i]));
    }
}

void FormulaCache::endRun()
{
    m_engine.reset();
    // A formula that failed (perhaps only its time ran out on a busy
    // machine) is tried again next time.
    const auto keepConverted = [](Results &done, Results &earlier) {
        done.removeIf([](Results::iterator entry) { return !entry.value().ok(); });
        earlier = std::move(done);
        done = Results();
    };
    keepConverted(m_inline, m_earlierInline);
    keepConverted(m_display, m_earlierDisplay);
}

} // namespace velbo
