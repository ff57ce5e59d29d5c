#pragma once
// The arguments of velbo-cli: one command, its arguments and its options.
#include <QStringList>
#include <optional>

namespace velbo::cli {

enum class Command { Help, Version, Generate, Publish, Preview, Trust, Import, Export, Results };

struct CommandLine {
    Command command = Command::Help;
    QStringList arguments; // import: the file; export: the format and the file; results: what, and the file
    bool createDirectory = false; // publish --mkdir
    bool store = false;           // trust --yes
    bool replace = false;         // import --replace
    bool confirmed = false;       // results delete --ja
    bool local = false;           // results delete --lokal
    bool newSecret = false;       // generate/publish --neuer-schluessel
    QString csvFile;              // results analysis --csv FILE
};

// Reads the arguments after the program's name. "--help" (or "-h") anywhere
// and "hilfe" as the command ask for the help; "--version" stands alone.
// Each command takes exactly its own arguments and options, each option at
// most once and anywhere after the command ("--" ends the options, for a file
// name that begins with "-"). Nothing when the arguments are no such call.
std::optional<CommandLine> parseCommandLine(const QStringList &arguments);

} // namespace velbo::cli
