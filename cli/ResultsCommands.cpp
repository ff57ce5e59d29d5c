#include "cli/ResultsCommands.h"

#include "keychain/PasswordKeychain.h"
#include "results/ResultsArchive.h"
#include "results/ResultsCsv.h"
#include "results/ResultsFetch.h"
#include "results/ResultsStatistics.h"
#include "results/ResultsStore.h"
#include "results/ResultsWords.h"
#include "session/QuizSession.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QDir>

namespace velbo::cli {
namespace {

ResultsQuery cliQuery()
{
    ResultsQuery query;
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELBO_TEST_TIMEOUT_SECONDS", &ok);
    if (ok && seconds > 0)
        query.stallTimeout = std::chrono::seconds(seconds);
    return query;
}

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

int eraseLocal(const QString &workDir, Streams io, bool confirmed)
{
    if (!confirmed) {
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
    return std::move(s.results);
}

int show(const QString &workDir, Streams io)
{
    const std::optional<Results> results = stored(workDir, io);
    if (!results)
        return Failed;
    // The right answers come from the question file, when it can be read.
    QuizSession session(workDir);
    session.readQuestions();
    std::vector<QuestionKey> keys;
    if (session.questionsLoad() == Loaded)
        keys = questionKeys(session.questions().questionRecords);
    io.out << statisticsText(resultsStatistics(*results, keys));
    io.out.flush();
    return Ok;
}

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

int results(const QString &workDir, Streams io, const QStringList &arguments, bool confirmed, bool local)
{
    // The directory as the window names it: the key to the secret in the keychain.
    const QString dir = QuizSession(workDir).workDir();
    try {
        const QString what = arguments.value(0);
        if (what == QLatin1String("fetch"))
            return fetch(dir, io);
        if (what == QLatin1String("show"))
            return show(dir, io);
        if (what == QLatin1String("export"))
            return exportCsv(dir, io, arguments.value(1));
        if (what == QLatin1String("delete"))
            return local ? eraseLocal(dir, io, confirmed) : erase(dir, io, confirmed);
        return Usage;
    } catch (const Failure &f) {
        io.err << f.message() << Qt::endl;
        return Failed;
    }
}

} // namespace velbo::cli
