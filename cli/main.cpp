// velbo-cli: the generator's core without a window.
#include "cli/CliCommands.h"
#include "cli/ExchangeCommands.h"

#include "tools/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

int stopPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &c, 1);
}

// From here on, Ctrl+C (or a request to terminate) is noted instead of
// ending the program at once, so that it can clean up.
void catchStopSignals()
{
    if (::pipe(stopPipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    ::sigemptyset(&action.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

// Returns when such a signal has arrived.
void waitForStopSignal()
{
    if (stopPipe[0] < 0)
        return;
    char c;
    while (::read(stopPipe[0], &c, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("hilfe")) {
        out << velbo::cli::helpText();
        return velbo::cli::Ok;
    }
    if (command == QLatin1String("--version") && args.size() == 1) {
        out << "velbo-cli " << velbo::ProgramVersion << Qt::endl;
        return velbo::cli::Ok;
    }
    velbo::cli::Streams io{out, err};
    if (command == QLatin1String("generate") && args.size() == 1)
        return velbo::cli::generate(QDir::currentPath(), io);
    if (command == QLatin1String("publish")
        && (args.size() == 1 || (args.size() == 2 && args[1] == QLatin1String("--mkdir"))))
        return velbo::cli::publish(QDir::currentPath(), io, qEnvironmentVariable("VELBO_FTP_PASSWORD"),
                                   qEnvironmentVariableIsSet("VELBO_FTP_PASSWORD"), args.size() == 2);
    if (command == QLatin1String("import") && (args.size() == 2 || (args.size() == 3 && args[2] == QLatin1String("--replace"))))
        return velbo::cli::importQuestionsFile(QDir::currentPath(), io, args[1], args.size() == 3);
    if (command == QLatin1String("export") && args.size() == 3)
        return velbo::cli::exportQuestionsFile(QDir::currentPath(), io, args[1], args[2]);
    if (command == QLatin1String("preview") && args.size() == 1) {
        catchStopSignals();
        return velbo::cli::preview(QDir::currentPath(), io, waitForStopSignal);
    }
    if (command == QLatin1String("trust")
        && (args.size() == 1 || (args.size() == 2 && args[1] == QLatin1String("--yes"))))
        return velbo::cli::trust(QDir::currentPath(), io, args.size() == 2, qEnvironmentVariable("VELBO_FTP_PASSWORD"),
                                 qEnvironmentVariableIsSet("VELBO_FTP_PASSWORD"));
    err << (command.isEmpty() ? QStringLiteral("Kein Befehl angegeben.")
                              : QStringLiteral("Unbekannter Befehl: %1").arg(args.join(QLatin1Char(' '))))
        << Qt::endl
        << "Hilfe: velbo-cli --help" << Qt::endl;
    return velbo::cli::Usage;
}
