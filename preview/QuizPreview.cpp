/*
 * Builds a complete quiz in a temporary directory and makes it viewable. The constructor generates
 * the question files first, then the pages, and finally either starts PHP's web server or writes a
 * static page; both ways end by setting the address. startServer learns the port by reading the
 * server's log until the start line appears. The destructor ends the server before the directory
 * goes.
 */
#include "preview/QuizPreview.h"

#include "generator/QuizFiles.h"
#include "generator/QuizOptionFiles.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace velbo {
namespace {

const QString NotStarted = QStringLiteral("Der PHP-Server für die Vorschau ließ sich nicht starten.");

} // namespace

QString findPhpProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("php"));
}

QuizPreview::QuizPreview(const QString &quizTitle, const CellTable &grid, const QuizSettings &settings,
                         const QString &phpProgram, const QString &questionDirectory)
    : m_dir(QDir::tempPath() + QStringLiteral("/velbo-vorschau-XXXXXX"))
{
    // A throw from the constructor skips the destructor, but m_dir is already built and still
    // removes its directory.
    if (!m_dir.isValid())
        throw Failure(QStringLiteral("In %1 kann nicht geschrieben werden").arg(QDir::tempPath()));
    const QString site = siteDirectory();
    if (!QDir().mkpath(site))
        throw Failure(QStringLiteral("In %1 kann nicht geschrieben werden").arg(site));
    const QString sitePath = site + QLatin1Char('/');

    QuestionData data;
    data.title = quizTitle;
    // Without a question folder, pictures are looked for in the generated site itself.
    const QString pictures = questionDirectory.isEmpty() ? sitePath : questionDirectory;
    if (velbo::generateQuizFiles(data, grid, sitePath, settings.options, pictures).outcome == IncOutcome::NoQuizData)
        throw Failure(incOutcomeMessage(IncOutcome::NoQuizData));
    QuizSettings pages = settings;
    pages.includeFilesOnly = false; // the preview needs the pages themselves
    generatePageFiles(pages, sitePath, data.title);

    if (!phpProgram.isEmpty()) {
        startServer(phpProgram);
        return;
    }
    // Works on the records in data, so it has to follow generateQuizFiles.
    OutputFile page(sitePath + QStringLiteral("quiz.html"));
    staticQuizPage(page, data.title, data.questionRecords, settings.options);
    page.commit();
    m_address = QUrl::fromLocalFile(sitePath + QStringLiteral("quiz.html"));
}

void QuizPreview::startServer(const QString &phpProgram)
{
    // The server's messages go into a file beside the site, never into a
    // pipe that nobody empties.
    const QString log = m_dir.filePath(QStringLiteral("server.log"));
    m_server = std::make_unique<QProcess>();
    m_server->setProgram(phpProgram);
    // Port 0 lets the system pick a free port, so that several previews can run side by side; the
    // real number is known only from the log.
    m_server->setArguments({QStringLiteral("-S"), QStringLiteral("127.0.0.1:0"), QStringLiteral("-t"), siteDirectory()});
    m_server->setStandardInputFile(QProcess::nullDevice());
    m_server->setStandardOutputFile(log);
    // Standard output shares this file; opening it without Append would empty it again.
    m_server->setStandardErrorFile(log, QIODevice::Append);
#ifdef Q_OS_LINUX
    // Should this program end without cleaning up, the server ends too.
    m_server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    m_server->start();
    if (!m_server->waitForStarted(10000)) {
        m_server.reset();
        throw Failure(NotStarted);
    }
    // PHP names the port it was given in its first line.
    static const QRegularExpression started(QStringLiteral("\\(http://127\\.0\\.0\\.1:(\\d+)\\) started"));
    // A second limit, apart from the ten seconds for the process to start: a running process may
    // not be listening yet.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            const QRegularExpressionMatch m = started.match(QString::fromUtf8(file.readAll()));
            if (m.hasMatch()) {
                m_address = QUrl(QStringLiteral("http://127.0.0.1:%1/quiz.php").arg(m.captured(1)));
                return;
            }
        }
        // Serves as the pause between two looks at the log, and ends the loop early when the
        // server exits, for example because PHP refused its arguments.
        if (m_server->waitForFinished(50))
            break;
    }
    // The constructor fails with this exception and the destructor will not run, so the process
    // has to be ended here.
    m_server->kill();
    m_server->waitForFinished(3000);
    m_server.reset();
    throw Failure(NotStarted);
}

QuizPreview::~QuizPreview()
{
    if (m_server) {
        // Asks politely first and kills after three seconds. The process must be gone before m_dir
        // deletes the site and the log it writes to.
        m_server->terminate();
        if (!m_server->waitForFinished(3000)) {
            m_server->kill();
            m_server->waitForFinished(3000);
        }
    }
    // m_dir removes itself with everything in it.
}

} // namespace velbo
