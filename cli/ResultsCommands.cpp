/*
 * Carries out the results subcommands, with results() choosing the function by the first argument.
 * Fetching and the server deletion get their access data through the keychain, while the other
 * subcommands work on files on this computer. The analysis and the comparison drop submissions
 * marked as test runs before they calculate; show and export take the stored results whole. A
 * Failure thrown in any subcommand travels up to results(), which prints it and returns Failed.
 */
#include "cli/ResultsCommands.h"

#include "keychain/PasswordKeychain.h"
#include "results/ItemAnalysis.h"
#include "results/ItemAnalysisCsv.h"
#include "results/ItemAnalysisText.h"
#include "results/ResultsArchive.h"
#include "results/ResultsComparison.h"
#include "results/ResultsCsv.h"
#include "results/ResultsFetch.h"
#include "results/ResultsStatistics.h"
#include "results/ResultsStore.h"
#include "results/ResultsWords.h"
#include "results/TestReliability.h"
#include "results/TestRuns.h"
#include "session/QuizSession.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QDir>
#include <QFileInfo>

namespace velbo::cli {
namespace {

// Only a positive whole number in the environment variable replaces the default stall timeout: "5"
// gives five seconds, while "0", "-3", "abc" or an unset variable change nothing.
ResultsQuery cliQuery()
{
    ResultsQuery query;
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELBO_TEST_TIMEOUT_SECONDS", &ok);
    if (ok && seconds > 0)
        query.stallTimeout = std::chrono::seconds(seconds);
    return query;
}

// Gives a server call's outcome its stream and exit code together, so a failure message does not
// mix into the normal output.
int told(Streams io, const ResultsOutcome &outcome)
{
    (outcome.ok ? io.out : io.err) << outcome.message << Qt::endl;
    return outcome.ok ? Ok : Failed;
}

int fetch(const QString &workDir, Streams io)
{
    PasswordKeychain keychain;
    ResultsQuery query = cliQuery();
    return told(io, fetchResults(query, resultsAccess(workDir, keychain), workDir));
}

// Without confirmation it returns before the keychain or the server is used, and with Failed, so
// that a script does not take the deletion for done. Unlike fetchResults, deleteResults is not
// given workDir itself, only the access data made from it.
int erase(const QString &workDir, Streams io, bool confirmed)
{
    if (!confirmed) {
        io.err << "Löscht alle Ergebnisse dieses Quiz auf dem Server, unwiderruflich (ergebnisse.txt bleibt). "
                  "Bestätigen mit: velbo-cli results delete --ja"
               << Qt::endl;
        return Failed;
    }
    PasswordKeychain keychain;
    ResultsQuery query = cliQuery();
    return told(io, deleteResults(query, resultsAccess(workDir, keychain)));
}

// Needs neither keychain nor server. Unconfirmed, it only describes what would go and returns
// Failed, as erase does.
int eraseLocal(const QString &workDir, Streams io, bool confirmed)
{
    if (!confirmed) {
        // Loaded just to put the number of submissions into the warning. When that fails, the
        // warning names the file alone and the load error is not shown.
        const StoredResults kept = loadStoredResults(workDir);
        const QString what = kept.results ? QStringLiteral("%1 mit %2").arg(ResultsFileName, submissionCount(
                                                                             qint64(kept.results->submissions.size())))
                                          : ResultsFileName;
        io.err << QStringLiteral("Löscht %1 auf diesem Rechner, unwiderruflich (auf dem Server bleibt alles). "
                                 "Bestätigen mit: velbo-cli results delete --lokal --ja")
                      .arg(what)
               << Qt::endl;
        return Failed;
    }
    if (!removeArchive(workDir)) {
        io.err << QStringLiteral("Es gibt keine lokalen Ergebnisse (%1 fehlt).").arg(ResultsFileName) << Qt::endl;
        return Failed;
    }
    io.out << QStringLiteral("Lokale Ergebnisse gelöscht (%1).").arg(ResultsFileName) << Qt::endl;
    return Ok;
}

// The results kept in workDir, or nothing with the reason on stderr.
std::optional<Results> stored(const QString &workDir, Streams io)
{
    StoredResults s = loadStoredResults(workDir);
    if (!s.results)
        io.err << s.error << Qt::endl;
    // A member of a local variable is not moved implicitly on return; without std::move the
    // results would be copied.
    return std::move(s.results);
}

// The right answers and texts come from the question file, when it can be read.
std::vector<QuestionKey> keysOf(const QString &workDir)
{
    // An empty list stands for a question file that could not be loaded. No message is printed,
    // and the callers go on without keys instead of failing.
    QuizSession session(workDir);
    session.readQuestions();
    if (session.questionsLoad() == Loaded)
        return questionKeys(session.questions().questionRecords);
    return {};
}

int show(const QString &workDir, Streams io)
{
    const std::optional<Results> results = stored(workDir, io);
    if (!results)
        return Failed;
    // The text is streamed without Qt::endl, which would have flushed, so the flush follows
    // separately.
    io.out << statisticsText(resultsStatistics(*results, keysOf(workDir)));
    io.out.flush();
    return Ok;
}

// The item analysis without the submissions marked as test runs.
int analysis(const QString &workDir, Streams io, const QString &csvFile)
{
    const std::optional<Results> results = stored(workDir, io);
    if (!results)
        return Failed;
    const StoredTestRuns testRuns = loadTestRuns(workDir);
    // Only a warning: the analysis continues with the ids that were delivered.
    if (!testRuns.error.isEmpty())
        io.err << testRuns.error << Qt::endl;
    // Items and test figures must both come from this reduced set to agree with each other. The
    // full set stays unchanged for the difference below: 30 stored and 28 counted give 2 left out.
    const Results counted = withoutTestRuns(*results, testRuns.ids);
    const std::vector<ItemFigures> items = itemAnalysis(counted, keysOf(workDir));
    const TestFigures test = testFigures(counted);
    const int leftOut = int(results->submissions.size() - counted.submissions.size());
    io.out << itemAnalysisText(items, test, leftOut);
    io.out.flush();
    // Written after the text is out, so a Failure while writing the file still leaves the analysis
    // on the screen. A relative name counts from workDir.
    if (!csvFile.isEmpty()) {
        writeFileAtomically(QDir(workDir).absoluteFilePath(csvFile), writeItemAnalysisCsv(items, test));
        io.out << QStringLiteral("Auswertung je Frage nach %1 geschrieben.").arg(csvFile) << Qt::endl;
    }
    return Ok;
}

// A results file (another class's ergebnisse.txt) without the test runs
// marked beside it; nothing with the reason on stderr.
std::optional<Results> counted(const QString &workDir, const QString &file, Streams io)
{
    const QString path = QDir(workDir).absoluteFilePath(file);
    StoredResults s = loadResultsFile(path);
    if (!s.results) {
        io.err << (s.missing ? QStringLiteral("„%1“ gibt es nicht.").arg(path) : s.error) << Qt::endl;
        return std::nullopt;
    }
    // The marks are looked up beside the given file, not in workDir. absolutePath() drops the file
    // name and the closing slash, so for "/a/b/ergebnisse.txt" the slash is added again to give
    // "/a/b/".
    const StoredTestRuns testRuns = loadTestRuns(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    if (!testRuns.error.isEmpty())
        io.err << testRuns.error << Qt::endl;
    return withoutTestRuns(*s.results, testRuns.ids);
}

int compare(const QString &workDir, Streams io, const QString &first, const QString &second)
{
    const std::optional<Results> a = counted(workDir, first, io);
    const std::optional<Results> b = counted(workDir, second, io);
    // Tested only after both files were loaded, so that one run reports the problems of both.
    if (!a || !b)
        return Failed;
    // Both sets are compared with the keys of workDir's own question file, wherever the two
    // results files lie. The names appear in the text as the user typed them.
    io.out << comparisonText(compareFacility(*a, *b, keysOf(workDir)), first, second);
    io.out.flush();
    return Ok;
}

// Test runs are included here, so the number in the message can be higher than the one the
// analysis counts.
int exportCsv(const QString &workDir, Streams io, const QString &file)
{
    const std::optional<Results> results = stored(workDir, io);
    if (!results)
        return Failed;
    const QString target = QDir(workDir).absoluteFilePath(file);
    writeFileAtomically(target, writeResultsCsv(*results));
    io.out << QStringLiteral("%1 nach %2 geschrieben.").arg(submissionCount(qint64(results->submissions.size())), file)
           << Qt::endl;
    return Ok;
}

} // namespace

int results(const QString &workDir, Streams io, const QStringList &arguments, bool confirmed, bool local,
            const QString &csvFile)
{
    // The directory as the window names it: the key to the secret in the keychain.
    const QString dir = QuizSession(workDir).workDir();
    try {
        // Missing arguments turn into empty strings through value(), so the right number has to be
        // ensured beforehand, as isResultsCall does for the command line. An unknown word falls
        // through to Usage.
        const QString what = arguments.value(0);
        if (what == QLatin1String("fetch"))
            return fetch(dir, io);
        if (what == QLatin1String("show"))
            return show(dir, io);
        if (what == QLatin1String("compare"))
            return compare(dir, io, arguments.value(1), arguments.value(2));
        if (what == QLatin1String("analysis"))
            return analysis(dir, io, csvFile);
        if (what == QLatin1String("export"))
            return exportCsv(dir, io, arguments.value(1));
        // "lokal" decides which copy is deleted, never both in one call; each branch checks the
        // confirmation for itself.
        if (what == QLatin1String("delete"))
            return local ? eraseLocal(dir, io, confirmed) : erase(dir, io, confirmed);
        return Usage;
    } catch (const Failure &f) {
        io.err << f.message() << Qt::endl;
        return Failed;
    }
}

} // namespace velbo::cli
