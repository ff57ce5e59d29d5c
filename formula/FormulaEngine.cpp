#include "formula/FormulaEngine.h"

#include "formula/FormulaProblems.h"
#include "formula/MathMLFilter.h"

#include <QJSEngine>
#include <QJSValue>
#include <QLoggingCategory>

#include <condition_variable>
#include <mutex>
#include <thread>

// The registration of KaTeX's byte code (made by qmlcachegen at build time).
int qInitResources_velbo_katex_cache();

namespace velbo {
namespace {

// Letters with accents that KaTeX would build from a letter and an accent
// (an "o" under a "¨"): kept whole, as screen readers should read them.
const char *const LettersScript = R"JS(
(function () {
  var letters = "äöüÄÖÜéèêëàâçîïôûùÉÈÀÇ";
  for (var i = 0; i < letters.length; ++i) {
    katex.__defineSymbol("text", "main", "textord", letters[i], letters[i]);
    katex.__defineSymbol("math", "main", "mathord", letters[i], letters[i]);
  }
})();
)JS";

// Calls KaTeX: the markup as a string, or for a ParseError and any other
// exception an object that says why.
const char *const RenderScript = R"JS(
(function (tex, display, maxExpand, maxSize) {
  try {
    var markup = katex.renderToString(tex, {
      output: "mathml", displayMode: display, throwOnError: true, trust: false,
      strict: "ignore", maxExpand: maxExpand, maxSize: maxSize, globalGroup: false
    });
    return String(markup);
  } catch (e) {
    var position = (e && typeof e.position === "number") ? e.position : -1;
    return { name: String(e && e.name), message: String(e && e.message !== undefined ? e.message : e),
             position: position };
  }
})
)JS";

// Interrupts the engine when a formula takes longer than its time: a
// thread that waits for a deadline while a formula runs.
class Watchdog {
public:
    Watchdog() : m_thread([this] { run(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void arm(QJSEngine *engine, std::chrono::milliseconds limit)
    {
        {
            std::lock_guard lock(m_mutex);
            m_engine = engine;
            m_deadline = std::chrono::steady_clock::now() + limit;
            m_fired = false;
        }
        m_wake.notify_all();
    }

    // Ends the watch; whether the engine was interrupted.
    bool disarm()
    {
        std::lock_guard lock(m_mutex);
        m_engine = nullptr;
        return m_fired;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            if (!m_engine) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_engine &&
                std::chrono::steady_clock::now() >= m_deadline) {
                m_engine->setInterrupted(true);
                m_fired = true;
                m_engine = nullptr;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QJSEngine *m_engine = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_fired = false;
    bool m_quit = false;
    std::thread m_thread; // last: starts when the rest is ready
};

// The JavaScript compiler's remarks on KaTeX's minified code ("used before
// its declaration") are no concern of the teacher's: they stay out of the
// program's output.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void quietJavaScriptCompiler(QLoggingCategory *category)
{
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0)
        category->setEnabled(QtWarningMsg, false);
}

} // namespace

struct FormulaEngine::State {
    std::unique_ptr<QJSEngine> engine;
    QJSValue render;
    Watchdog watchdog;
    bool broken = false;

    void start()
    {
        static std::once_flag quiet;
        std::call_once(quiet, [] { previousFilter = QLoggingCategory::installFilter(quietJavaScriptCompiler); });
        // KaTeX's byte code, compiled with the program, registered once.
        static const int registered = qInitResources_velbo_katex_cache();
        Q_UNUSED(registered);
        engine = std::make_unique<QJSEngine>();
        const QJSValue module = engine->importModule(QStringLiteral(":/formula/katex.mjs"));
        const QJSValue katex = module.isError() ? QJSValue() : module.property(QStringLiteral("default"));
        engine->globalObject().setProperty(QStringLiteral("katex"), katex);
        const QJSValue letters = engine->evaluate(QString::fromUtf8(LettersScript));
        render = engine->evaluate(QString::fromUtf8(RenderScript));
        broken = !katex.isObject() || letters.isError() || !render.isCallable();
    }
};

FormulaEngine::FormulaEngine(const FormulaLimits &limits) : m_limits(limits), m_state(std::make_unique<State>())
{
    m_state->start();
}

FormulaEngine::~FormulaEngine() = default;

FormulaResult FormulaEngine::toMathML(QStringView tex, bool display)
{
    FormulaResult result;
    if (tex.size() > m_limits.maxLength) {
        result.problem = formulaTooLongProblem(m_limits.maxLength);
        return result;
    }
    if (!m_state->engine) // interrupted last time: a fresh engine
        m_state->start();
    if (m_state->broken) {
        result.problem = formulaEngineProblem();
        return result;
    }
    QJSEngine &engine = *m_state->engine;
    m_state->watchdog.arm(&engine, m_limits.timeLimit);
    const QJSValue answer = m_state->render.call(
        {QJSValue(tex.toString()), QJSValue(display), QJSValue(m_limits.maxExpand), QJSValue(m_limits.maxSize)});
    const bool interrupted = m_state->watchdog.disarm();
    if (interrupted) {
        // The engine may have stopped anywhere inside KaTeX: the next
        // formula gets a new one.
        m_state->render = QJSValue();
        m_state->engine.reset();
        result.problem = formulaTimeProblem(m_limits.timeLimit.count());
        result.timedOut = true;
        return result;
    }
    if (!answer.isString()) {
        result.problem = formulaParseProblem(answer.property(QStringLiteral("name")).toString(),
                                             answer.property(QStringLiteral("message")).toString(),
                                             answer.property(QStringLiteral("position")).toInt());
        return result;
    }
    result.mathml = filterMathML(answer.toString());
    if (result.mathml.isEmpty())
        result.problem = formulaEngineProblem();
    return result;
}

} // namespace velbo
