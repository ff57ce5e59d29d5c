/*
 * Turns the argument list into one checked command, or into nothing when the call does not fit.
 * Qt's parser separates options from positional arguments; the first positional then selects an
 * entry in a static table that fixes how many arguments and which options the command takes. The
 * results command has several shapes, so its call goes through a further check that relies on the
 * table having been applied already.
 */
#include "cli/CommandLine.h"

#include <QCommandLineParser>

#include <map>

namespace velbo::cli {
namespace {

struct CommandForm {
    Command command;
    qsizetype argumentCount; // -1: results, which its first argument decides
    QStringList options; // the options it takes
};

const QString NewSecretOption = QStringLiteral("neuer-schluessel");

// Built on the first call and returned by reference, so that find() and end() in the caller belong
// to the same map.
const std::map<QString, CommandForm> &commandForms()
{
    static const std::map<QString, CommandForm> forms = {
        {QStringLiteral("generate"), {Command::Generate, 0, {NewSecretOption}}},
        {QStringLiteral("publish"), {Command::Publish, 0, {QStringLiteral("mkdir"), NewSecretOption}}},
        {QStringLiteral("preview"), {Command::Preview, 0, {}}},
        {QStringLiteral("trust"), {Command::Trust, 0, {QStringLiteral("yes")}}},
        {QStringLiteral("import"), {Command::Import, 1, {QStringLiteral("replace")}}},
        {QStringLiteral("export"), {Command::Export, 2, {}}},
        {QStringLiteral("results"),
         {Command::Results, -1, {QStringLiteral("ja"), QStringLiteral("lokal"), QStringLiteral("csv")}}},
    };
    return forms;
}

// "results fetch|show|delete|analysis", "results export FILE" and
// "results compare FILE FILE"; "--ja"
// and "--lokal" only with delete, "--csv FILE" only with analysis.
bool isResultsCall(const QStringList &arguments, const QStringList &options)
{
    const bool optionGiven = !options.isEmpty();
    // Without an argument value(0) is an empty string, which matches no word below and ends at the
    // size check.
    const QString what = arguments.value(0);
    // Decided before "csv" is refused for the other words. The comparison with a list of exactly
    // one "csv" holds because repeated options were turned away earlier.
    if (what == QLatin1String("analysis"))
        return arguments.size() == 1 && (options.isEmpty() || options == QStringList{QStringLiteral("csv")});
    if (options.contains(QStringLiteral("csv")))
        return false;
    if (what == QLatin1String("compare"))
        return arguments.size() == 3 && !optionGiven;
    if (what == QLatin1String("export"))
        return arguments.size() == 2 && !optionGiven;
    if (arguments.size() != 1)
        return false;
    // The options left at this point can only be "ja" and "lokal", in either combination, so
    // nothing more needs checking.
    if (what == QLatin1String("delete"))
        return true;
    return (what == QLatin1String("fetch") || what == QLatin1String("show")) && !optionGiven;
}

} // namespace

std::optional<CommandLine> parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    // One parser knows the options of all commands, so "generate --mkdir" still parses; the table
    // refuses it further down.
    parser.addOptions({help, version, QCommandLineOption(QStringLiteral("mkdir")),
                       QCommandLineOption(QStringLiteral("yes")), QCommandLineOption(QStringLiteral("replace")),
                       QCommandLineOption(QStringLiteral("ja")), QCommandLineOption(QStringLiteral("lokal")),
                       QCommandLineOption(NewSecretOption)});
    const QCommandLineOption csv(QStringLiteral("csv"), QString(), QStringLiteral("DATEI"));
    parser.addOption(csv);
    // parse() reports an error by its return value, where process() would end the program. It
    // takes the first entry for the program's name, hence the name put in front.
    if (!parser.parse(QStringList{QStringLiteral("velbo-cli")} + arguments))
        return std::nullopt; // an option velbo-cli does not know

    const QStringList positional = parser.positionalArguments();
    // Asked before the argument count is looked at, so "import --help" without a file gives the
    // help.
    if (parser.isSet(help) || positional.value(0) == QLatin1String("hilfe"))
        return CommandLine{};
    QStringList options = parser.optionNames(); // each time it was given
    if (parser.isSet(version)) {
        if (!positional.isEmpty() || options.size() != 1)
            return std::nullopt;
        CommandLine line;
        line.command = Command::Version;
        return line;
    }
    if (positional.isEmpty())
        return std::nullopt;
    const auto form = commandForms().find(positional[0]);
    // The command itself is positional[0]: "export gift a.txt" has 3 positionals and so 2
    // arguments. A count of -1 skips this test.
    if (form == commandForms().end() ||
        (form->second.argumentCount >= 0 && positional.size() - 1 != form->second.argumentCount))
        return std::nullopt;
    if (options.removeDuplicates() > 0) // each option at most once
        return std::nullopt;
    for (const QString &option : options)
        if (!form->second.options.contains(option))
            return std::nullopt;
    if (form->second.command == Command::Results && !isResultsCall(positional.mid(1), options))
        return std::nullopt;

    CommandLine line;
    line.command = form->second.command;
    line.arguments = positional.mid(1);
    line.createDirectory = options.contains(QStringLiteral("mkdir"));
    line.store = options.contains(QStringLiteral("yes"));
    line.replace = options.contains(QStringLiteral("replace"));
    line.confirmed = options.contains(QStringLiteral("ja"));
    line.newSecret = options.contains(NewSecretOption);
    line.local = options.contains(QStringLiteral("lokal"));
    // "--csv=" sets the option with an empty value. It is refused because an empty csvFile means
    // that no CSV was asked for.
    if (parser.isSet(csv)) {
        line.csvFile = parser.value(csv);
        if (line.csvFile.isEmpty())
            return std::nullopt;
    }
    return line;
}

} // namespace velbo::cli
