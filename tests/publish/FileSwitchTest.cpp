// The switch of a publish run against a server held in memory that fails
// one chosen step of it: refuses it, loses the connection before it, or
// loses it after the server did it. Whatever the step, the server ends as
// it was; without a fault every file has its new content.
#include "publish/FileSwitch.h"
#include "publish/FtpUpload.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

enum class Fault { None, Refuse, LoseBefore, LoseAfter };

const char *faultName(Fault f)
{
    switch (f) {
    case Fault::None:
        return "none";
    case Fault::Refuse:
        return "refused";
    case Fault::LoseBefore:
        return "connection lost before the step";
    case Fault::LoseAfter:
        return "connection lost after the step";
    }
    return "";
}

using Files = QMap<QString, QByteArray>;

// A server directory in memory. An FTP server renames onto a file that is
// there; an SFTP server refuses.
struct MemoryServer : ServerConnection {
    Files files;
    bool renamesOntoFiles = true;
    int steps = 0;
    QMap<int, Fault> faults; // step number -> its fault

    Fault next() { return faults.value(steps++, Fault::None); }
    static StepOutcome lost() { return {StepFault::NoConnection, NoConnectionText, QStringLiteral("weg")}; }
    static StepOutcome refused() { return {StepFault::Refused, UploadFailedText, QStringLiteral("abgelehnt")}; }

    StepOutcome renameFile(const QString &from, const QString &to, bool &certain) override
    {
        certain = false;
        const Fault f = next();
        if (f == Fault::LoseBefore)
            return lost();
        if (f == Fault::Refuse || !files.contains(from) || (!renamesOntoFiles && files.contains(to))) {
            certain = true;
            return refused();
        }
        files[to] = files.take(from);
        return f == Fault::LoseAfter ? lost() : StepOutcome{};
    }
    StepOutcome exists(const QString &name, bool &there) override
    {
        there = true;
        if (next() != Fault::None)
            return lost();
        there = files.contains(name);
        return {};
    }
    StepOutcome remove(const QStringList &names) override
    {
        const Fault f = next();
        if (f == Fault::Refuse || f == Fault::LoseBefore)
            return refused();
        for (const QString &n : names)
            files.remove(n);
        return f == Fault::LoseAfter ? lost() : StepOutcome{};
    }
    StepOutcome upload(const QString &, const QString &) override { return unexpected(); }
    StepOutcome makeDirectory() override { return unexpected(); }
    StepOutcome fetch(const QString &, qint64, FetchedFile &) override { return unexpected(); }
    StepOutcome makeFolder(const QString &) override { return unexpected(); }
    void removeFirst(const QStringList &) override { ADD_FAILURE() << "no removal expected"; }
    StepOutcome checkIdentity() override { return {}; }
    StepOutcome unexpected()
    {
        ADD_FAILURE() << "not a step of the switch";
        return refused();
    }
};

const QList<SwitchMove> Moves = {
    {"quiz-bilder/.velbo-neu.a.png", "quiz-bilder/a.png"},
    {".velbo-neu.style.css", "style.css"},
    {".velbo-neu.result.inc", "result.inc"},
    {".velbo-neu.quiz.inc", "quiz.inc"},
};

struct Start {
    const char *name;
    Files files; // besides the temporary files of the run
};

// The server before the switch: the new files under their temporary names,
// and what the case puts there.
Files before(const Start &start)
{
    Files f = start.files;
    for (const SwitchMove &m : Moves)
        f[m.temporary] = "neu " + m.name.toLatin1();
    return f;
}

const Start Starts[] = {
    {"an old quiz", {{"style.css", "alt style"}, {"result.inc", "alt result"}, {"quiz.inc", "alt quiz"}}},
    {"an empty directory", {}},
    {"an old quiz without a style sheet", {{"result.inc", "alt result"}, {"quiz.inc", "alt quiz"}}},
    {"a killed run's backup beside its file",
     {{"style.css", "alt style"}, {"result.inc", "neu"}, {".velbo-alt.result.inc", "älter"}, {"quiz.inc", "alt quiz"}}},
    {"a killed run's backup in place of its file",
     {{"style.css", "alt style"}, {".velbo-alt.result.inc", "alt result"}, {"quiz.inc", "alt quiz"}}},
};

SwitchResult runSwitch(MemoryServer &server)
{
    return switchFiles(server, Moves, [&]() -> ServerConnection & { return server; });
}

// The server after a whole switch: each file new, the replaced ones under
// their backup names (for the caller to remove).
Files switched(const Start &start)
{
    Files expected = start.files;
    for (const SwitchMove &m : Moves) {
        if (start.files.contains(m.name))
            expected[backupName(m.name)] = start.files.value(m.name);
        expected[m.name] = "neu " + m.name.toLatin1();
    }
    return expected;
}

TEST(FileSwitchTest, WithoutAFaultEveryFileHasItsNewContentAndTheReplacedOnesAreKept)
{
    for (const bool ontoFiles : {true, false}) {
        for (const Start &start : Starts) {
            SCOPED_TRACE(start.name);
            SCOPED_TRACE(ontoFiles ? "renames onto files" : "refuses renames onto files");
            MemoryServer server;
            server.renamesOntoFiles = ontoFiles;
            server.files = before(start);
            const SwitchResult r = runSwitch(server);
            EXPECT_TRUE(r.outcome.ok()) << r.outcome.detail.toStdString();
            EXPECT_EQ(server.files, switched(start));
        }
    }
}

// The files the server serves and the temporary ones: all but backups.
// (A backup a killed run left may be replaced by one of this run.)
Files served(Files files)
{
    files.removeIf([](const auto &file) { return file.key().contains(QLatin1String(".velbo-alt.")); });
    return files;
}

// A file missing while a killed run's backup of it is there may be put back
// from that backup by a restore that cannot tell whether it kept the file.
Files withKilledRunRepaired(Files before, const Files &after)
{
    for (const SwitchMove &m : Moves) {
        const QString backup = backupName(m.name);
        if (!before.contains(m.name) && before.contains(backup) && after.value(m.name) == before.value(backup)
            && !after.contains(backup))
            before[m.name] = before.take(backup);
    }
    return before;
}

// Every step of the switch, each fault in turn: the switch is whole, or the
// server is as it was, with no backup of this run left. (A refusal the
// switch expects, of a file that is not there, or one it gets round, lets
// it succeed.)
TEST(FileSwitchTest, AFaultAtAnyStepLeavesTheServerAsItWasOrTheSwitchWhole)
{
    for (const bool ontoFiles : {true, false}) {
        for (const Start &start : Starts) {
            MemoryServer dry;
            dry.renamesOntoFiles = ontoFiles;
            dry.files = before(start);
            runSwitch(dry);
            for (int step = 0; step < dry.steps; ++step) {
                for (const Fault fault : {Fault::Refuse, Fault::LoseBefore, Fault::LoseAfter}) {
                    SCOPED_TRACE(start.name);
                    SCOPED_TRACE(ontoFiles ? "renames onto files" : "refuses renames onto files");
                    SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(faultName(fault)).toStdString());
                    MemoryServer server;
                    server.renamesOntoFiles = ontoFiles;
                    server.files = before(start);
                    server.faults[step] = fault;
                    const SwitchResult r = runSwitch(server);
                    EXPECT_TRUE(r.restored);
                    if (r.outcome.ok()) {
                        EXPECT_EQ(server.files, switched(start));
                    } else {
                        const Files was = withKilledRunRepaired(before(start), server.files);
                        EXPECT_EQ(served(server.files), served(was));
                        for (const QString &name : server.files.keys())
                            EXPECT_TRUE(was.contains(name)) << name.toStdString();
                    }
                }
            }
        }
    }
}

// Refused before anything changed: a server without renames. Refused
// later, or lost: not that.
TEST(FileSwitchTest, OnlyARefusalBeforeAnyChangeCountsAsAServerWithoutRenames)
{
    struct Case {
        const char *name;
        Files files;
        QMap<int, Fault> faults;
        bool nothingChanged;
    };
    // Steps: keep a.png (refused when it is not there), check, (remove the
    // backup in the way, keep again,) then its new file.
    const Case cases[] = {
        {"first backup refused, also when tried again",
         {{"quiz-bilder/a.png", "alt"}},
         {{0, Fault::Refuse}, {3, Fault::Refuse}},
         true},
        {"first file new, its rename refused", {}, {{2, Fault::Refuse}}, true},
        {"first rename lost", {}, {{0, Fault::LoseBefore}}, false},
        {"second file refused", {}, {{4, Fault::Refuse}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryServer server;
        server.files = before({c.name, c.files});
        server.faults = c.faults;
        const SwitchResult r = runSwitch(server);
        EXPECT_FALSE(r.outcome.ok());
        EXPECT_EQ(r.nothingChanged, c.nothingChanged);
    }
}

// When putting back fails too, the result says so, and the old file stays
// under its backup name.
TEST(FileSwitchTest, ARestoreThatFailsIsReportedAndKeepsTheBackup)
{
    MemoryServer server;
    const Start start{"an old quiz", {{"style.css", "alt style"}, {"result.inc", "alt result"}}};
    server.files = before(start);
    // a.png: keep (none there), check, new; style.css: keep, new;
    // result.inc: keep, new (refused); then back: result.inc kept to its
    // name (refused).
    server.faults[6] = Fault::Refuse;
    server.faults[7] = Fault::Refuse;
    const SwitchResult r = runSwitch(server);
    EXPECT_FALSE(r.outcome.ok());
    EXPECT_FALSE(r.restored);
    EXPECT_EQ(server.files.value(backupName("result.inc")), "alt result");
    EXPECT_EQ(server.files.value("style.css"), "alt style");
    EXPECT_FALSE(restoreFailedNote().isEmpty());
}

TEST(FileSwitchTest, BackupNamesStayInTheFolderOfTheFile)
{
    EXPECT_EQ(backupName("quiz.inc"), ".velbo-alt.quiz.inc");
    EXPECT_EQ(backupName("quiz-bilder/a.png"), "quiz-bilder/.velbo-alt.a.png");
}

} // namespace
