// velbo-cli: the generator's core without a window.
#include "cli/CliCommands.h"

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
    velbo::cli::Streams io{out, err};
    if (command == QLatin1String("generate") && args.size() == 1)
        return velbo::cli::generate(QDir::currentPath(), io);
    if (command == QLatin1String("publish") && args.size() == 1)
        return velbo::cli::publish(QDir::currentPath(), io, qEnvironmentVariable("VELBO_FTP_PASSWORD"),
                                   qEnvironmentVariableIsSet("VELBO_FTP_PASSWORD"));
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
