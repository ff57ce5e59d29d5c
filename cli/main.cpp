// velbo-cli: the generator's core without a window.
#include "cli/CliCommands.h"
#include "cli/ExchangeCommands.h"

#include "tools/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>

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
    if (command == QLatin1String("publish") && args.size() == 1)
        return velbo::cli::publish(QDir::currentPath(), io, qEnvironmentVariable("VELBO_FTP_PASSWORD"),
                                   qEnvironmentVariableIsSet("VELBO_FTP_PASSWORD"));
    if (command == QLatin1String("import") && (args.size() == 2 || (args.size() == 3 && args[2] == QLatin1String("--replace"))))
        return velbo::cli::importQuestionsFile(QDir::currentPath(), io, args[1], args.size() == 3);
    if (command == QLatin1String("export") && args.size() == 3)
        return velbo::cli::exportQuestionsFile(QDir::currentPath(), io, args[1], args[2]);
    err << (command.isEmpty() ? QStringLiteral("Kein Befehl angegeben.")
                              : QStringLiteral("Unbekannter Befehl: %1").arg(args.join(QLatin1Char(' '))))
        << Qt::endl
        << "Hilfe: velbo-cli --help" << Qt::endl;
    return velbo::cli::Usage;
}
