// velbo-cli: the generator's core without a window.
#include "cli/CliCommands.h"
#include "cli/CommandLine.h"
#include "cli/ExchangeCommands.h"
#include "cli/ResultsCommands.h"

#include "tools/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// Read end first, write end second. Both stay -1 until the pipe is made, and waitForStopSignal()
// returns at once in that case.
int stopPipe[2] = {-1, -1};

void onStopSignal(int)
{
    // write() is one of the few calls permitted inside a signal handler. The value of the byte
    // does not matter, its arrival alone wakes the reader.
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &c, 1);
}

// From here on, Ctrl+C (or a request to terminate) is noted instead of
// ending the program at once, so that it can clean up.
void catchStopSignals()
{
    // Without a pipe the handlers are not installed, so the signals keep the effect they had.
    if (::pipe(stopPipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    ::sigemptyset(&action.sa_mask);
    // Installed only now that the pipe exists, so the handler has a descriptor to write to.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

// Returns when such a signal has arrived.
void waitForStopSignal()
{
    if (stopPipe[0] < 0)
        return;
    char c;
    // sa_flags is 0, so a signal handled on this thread interrupts read() with EINTR, and the
    // repeated read finds the byte. A signal that came before this call is not lost either: its
    // byte waits in the pipe.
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
    const std::optional<velbo::cli::CommandLine> line = velbo::cli::parseCommandLine(args);
    if (!line) {
        err << (args.isEmpty() ? QStringLiteral("Kein Befehl angegeben.")
                               : QStringLiteral("Unbekannter Befehl: %1").arg(args.join(QLatin1Char(' '))))
            << Qt::endl
            << "Hilfe: velbo-cli --help" << Qt::endl;
        return velbo::cli::Usage;
    }
    using velbo::cli::Command;
    velbo::cli::Streams io{out, err};
    const QString workDir = QDir::currentPath();
    switch (line->command) {
    case Command::Help:
        out << velbo::cli::helpText();
        return velbo::cli::Ok;
    case Command::Version:
        out << "velbo-cli " << velbo::ProgramVersion << Qt::endl;
        return velbo::cli::Ok;
    case Command::Generate:
        return velbo::cli::generate(workDir, io, line->newSecret);
    case Command::Publish:
        // The second argument lets publish tell a variable that is set but empty from one that is
        // not set.
        return velbo::cli::publish(workDir, io, qEnvironmentVariable("VELBO_FTP_PASSWORD"),
                                   qEnvironmentVariableIsSet("VELBO_FTP_PASSWORD"), line->createDirectory,
                                   line->newSecret);
    case Command::Import:
        // Import needs at least one argument in the parsed line and export two, because they are
        // indexed directly.
        return velbo::cli::importQuestionsFile(workDir, io, line->arguments[0], line->replace);
    case Command::Export:
        return velbo::cli::exportQuestionsFile(workDir, io, line->arguments[0], line->arguments[1]);
    case Command::Results:
        return velbo::cli::results(workDir, io, line->arguments, line->confirmed, line->local, line->csvFile);
    case Command::Preview:
        // Must come before preview, so that a signal during its start is already noted. The other
        // commands leave the signals alone.
        catchStopSignals();
        return velbo::cli::preview(workDir, io, waitForStopSignal);
    case Command::Trust:
        return velbo::cli::trust(workDir, io, line->store);
    }
    return velbo::cli::Usage;
}
