// How velbo-cli reads its arguments: what is no call it knows changes
// nothing and ends with 64; options may stand anywhere after the command.
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The path is a string literal defined by the build, since QStringLiteral takes nothing that is
// first known at run time.
const QString Cli = QStringLiteral(VELBO_CLI_PATH);

// In order: format version, title, question, number of the right answer counted from 1, the
// answers, and "*" to end the question.
const QByteArray Quiz = "V1.00\r\nAlt\r\nAlte Frage?\r\n1\r\nja\r\nnein\r\n*\r\n";
// GIFT puts "=" before the right answer and "~" before a wrong one; the question text differs from
// the one in Quiz, so a test can tell which of them a file holds.
const QByteArray Gift = "Farbe des Himmels? {=blau ~rot}\n";

// Plain files sorted by name, so the result can be compared with a fixed list; subdirectories and
// hidden files are not listed.
QStringList filesIn(const TempDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Runs each call in a fresh directory and checks exit code, both output streams and the files. The
// expected message repeats the arguments joined by single spaces, so {"results", "fetch", "x"} is
// reported as "results fetch x"; a new case must follow that pattern. Only the empty call has a
// message of its own.
TEST(CliCommandLine, WhatIsNoCallEndsWith64AndTouchesNothing)
{
    const struct {
        QStringList args;
        QString firstLine;
    } cases[] = {
        {{}, QStringLiteral("Kein Befehl angegeben.")},
        {{"--unbekannt"}, QStringLiteral("Unbekannter Befehl: --unbekannt")},
        {{"-x"}, QStringLiteral("Unbekannter Befehl: -x")},
        {{"--mkdir"}, QStringLiteral("Unbekannter Befehl: --mkdir")},            // an option without its command
        {{"generate", "--yes"}, QStringLiteral("Unbekannter Befehl: generate --yes")}, // another command's option
        {{"trust", "--mkdir"}, QStringLiteral("Unbekannter Befehl: trust --mkdir")},
        {{"publish", "--mkdir", "--mkdir"}, QStringLiteral("Unbekannter Befehl: publish --mkdir --mkdir")},
        {{"generate", "x"}, QStringLiteral("Unbekannter Befehl: generate x")},    // an argument too many
        {{"import"}, QStringLiteral("Unbekannter Befehl: import")},               // the file is missing
        {{"import", "a.gift", "b.gift"}, QStringLiteral("Unbekannter Befehl: import a.gift b.gift")},
        {{"export", "gift"}, QStringLiteral("Unbekannter Befehl: export gift")},
        {{"--version", "generate"}, QStringLiteral("Unbekannter Befehl: --version generate")},
        {{"erzeugen"}, QStringLiteral("Unbekannter Befehl: erzeugen")},
        {{"results"}, QStringLiteral("Unbekannter Befehl: results")},
        {{"results", "zeigen"}, QStringLiteral("Unbekannter Befehl: results zeigen")},
        {{"results", "export"}, QStringLiteral("Unbekannter Befehl: results export")},
        {{"results", "fetch", "x"}, QStringLiteral("Unbekannter Befehl: results fetch x")},
        {{"results", "show", "--ja"}, QStringLiteral("Unbekannter Befehl: results show --ja")},
        {{"results", "delete", "--yes"}, QStringLiteral("Unbekannter Befehl: results delete --yes")},
        {{"import", "a.gift", "--ja"}, QStringLiteral("Unbekannter Befehl: import a.gift --ja")},
        {{"results", "fetch", "--lokal"}, QStringLiteral("Unbekannter Befehl: results fetch --lokal")},
        {{"results", "delete", "--lokal", "--lokal"}, QStringLiteral("Unbekannter Befehl: results delete --lokal --lokal")},
        {{"results", "delete", "--ja", "--ja"}, QStringLiteral("Unbekannter Befehl: results delete --ja --ja")},
        {{"publish", "--lokal"}, QStringLiteral("Unbekannter Befehl: publish --lokal")},
        {{"generate", "--neuer-schluessel", "--neuer-schluessel"},
         QStringLiteral("Unbekannter Befehl: generate --neuer-schluessel --neuer-schluessel")},
        {{"results", "fetch", "--neuer-schluessel"}, QStringLiteral("Unbekannter Befehl: results fetch --neuer-schluessel")},
        {{"generate", "--mkdir"}, QStringLiteral("Unbekannter Befehl: generate --mkdir")},
        {{"results", "show", "--csv", "a.csv"}, QStringLiteral("Unbekannter Befehl: results show --csv a.csv")},
        {{"results", "analysis", "--ja"}, QStringLiteral("Unbekannter Befehl: results analysis --ja")},
        {{"results", "analysis", "a.csv"}, QStringLiteral("Unbekannter Befehl: results analysis a.csv")},
        {{"results", "analysis", "--csv"}, QStringLiteral("Unbekannter Befehl: results analysis --csv")},
        {{"results", "analysis", "--csv", "a", "--csv", "b"},
         QStringLiteral("Unbekannter Befehl: results analysis --csv a --csv b")},
    };
    for (const auto &c : cases) {
        TempDir dir;
        // With a valid question file in place, a call wrongly taken for generate or import would
        // find something to work on and leave traces that the checks below catch.
        writeBytes(dir.file(QStringLiteral("fragen.txt")), Quiz);
        const ProcessResult r = runProcess(Cli, c.args, dir.path());
        // Names the failing case in the test output, as the loop gives no other hint which row it
        // was in.
        const std::string call = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, 64) << call;
        // The whole of stderr is compared, so an additional warning or a missing help line fails
        // the case as well.
        EXPECT_EQ(QString::fromUtf8(r.err), c.firstLine + QStringLiteral("\nHilfe: velbo-cli --help\n")) << call;
        EXPECT_TRUE(r.out.isEmpty()) << call;
        EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("fragen.txt")}) << call;
        // The list of names would not show a question file rewritten in place, hence the
        // comparison of its bytes.
        EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))), Quiz) << call;
    }
}

TEST(CliCommandLine, HelpAndVersionInEveryForm)
{
    TempDir dir;
    // This output is the reference for the other forms of the call, so the test stops here if it
    // fails.
    const ProcessResult help = runProcess(Cli, {QStringLiteral("--help")}, dir.path());
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Aufruf: velbo-cli BEFEHL\n"));
    // Short option, German command word, and --help on either side of a command: each must print
    // the very same text and end with 0.
    for (const QStringList &args : {QStringList{"-h"}, QStringList{"hilfe"}, QStringList{"--help", "generate"},
                                    QStringList{"generate", "--help"}}) {
        const ProcessResult r = runProcess(Cli, args, dir.path());
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, help.out) << args.join(' ').toStdString();
    }
    const ProcessResult version = runProcess(Cli, {QStringLiteral("--version")}, dir.path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "velbo-cli V1.00\n");
    // The directory began empty, so this also shows that "generate --help" printed the help and
    // did not generate.
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

// Imports a file whose name looks like an option. The "--" ends the options, so "-neu.gift" after
// it is read as a file name, while --replace before it still counts as an option.
TEST(CliCommandLine, OptionsAfterTheCommandAndFileNamesAfterTwoDashes)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("-neu.gift")), Gift);
    writeBytes(dir.file(QStringLiteral("fragen.txt")), Quiz);
    // The option before the file, and a file whose name begins with "-".
    const ProcessResult r = runProcess(Cli, {"import", "--replace", "--", "-neu.gift"}, dir.path());
    // Stops on failure, because the contents checked below mean something only after a successful
    // import.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray questions = readBytes(dir.file(QStringLiteral("fragen.txt")));
    EXPECT_TRUE(questions.contains("Farbe des Himmels?")) << questions.toStdString();
    // The old question has to be gone: that shows --replace took effect and the import did not
    // just append.
    EXPECT_FALSE(questions.contains("Alte Frage?")) << questions.toStdString();
}
