#include "publish/FileSwitch.h"

#include <algorithm>

namespace velbo {
namespace {

// Whether a step changed the server: a refusal is an answer, anything
// else may have happened after all.
enum class Done { No, Maybe, Yes };

Done doneOf(const StepOutcome &outcome, bool certain)
{
    if (outcome.ok())
        return Done::Yes;
    return certain ? Done::No : Done::Maybe;
}

struct FileState {
    Done kept = Done::No;     // the file of that name went to its backup name
    Done switched = Done::No; // the new file took the name
};

} // namespace

QString backupName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1) + QStringLiteral(".velbo-alt.") + path.mid(slash + 1);
}

QString restoreFailedNote()
{
    return QStringLiteral("Das bisherige Quiz konnte auf dem Server nicht ganz wiederhergestellt werden; "
                          "ersetzte Dateien liegen dort noch unter Namen, die mit „.velbo-alt.“ beginnen.");
}

SwitchResult switchFiles(ServerConnection &connection, const QList<SwitchMove> &moves,
                         const std::function<ServerConnection &()> &repair)
{
    SwitchResult result;
    QList<FileState> states(moves.size());
    qsizetype reached = 0;
    for (qsizetype i = 0; i < moves.size() && result.outcome.ok(); ++i) {
        reached = i + 1;
        const SwitchMove &m = moves[i];
        FileState &state = states[i];
        const QString backup = backupName(m.name);
        bool certain = false;
        StepOutcome o = connection.renameFile(m.name, backup, certain);
        state.kept = doneOf(o, certain);
        if (state.kept == Done::No) {
            // Refused: there may be no such file yet, or a backup a killed
            // run left may be in the way.
            bool there = true;
            const StepOutcome checked = connection.exists(m.name, there);
            if (!checked.ok()) {
                result.outcome = checked;
                break;
            }
            if (there) {
                connection.remove({backup});
                o = connection.renameFile(m.name, backup, certain);
                state.kept = doneOf(o, certain);
            } else {
                o = {};
            }
        }
        if (!o.ok()) {
            result.outcome = o;
            break;
        }
        o = connection.renameFile(m.temporary, m.name, certain);
        state.switched = doneOf(o, certain);
        result.outcome = o;
    }
    if (result.outcome.ok())
        return result;

    result.nothingChanged = result.outcome.fault == StepFault::Refused
                            && std::all_of(states.cbegin(), states.cend(), [](const FileState &s) {
                                   return s.kept == Done::No && s.switched == Done::No;
                               });
    // Back, last first: the new file to its temporary name, the kept one to
    // its name. A step that may not have happened may fail here; one that
    // happened must not, nor may the connection fail.
    ServerConnection &c = repair();
    const auto undo = [&](const QString &from, const QString &to, Done done) {
        if (done == Done::No)
            return;
        bool certain = false;
        const StepOutcome o = c.renameFile(from, to, certain);
        if (!o.ok() && (done == Done::Yes || !certain))
            result.restored = false;
    };
    for (qsizetype i = reached - 1; i >= 0; --i) {
        const SwitchMove &m = moves[i];
        undo(m.name, m.temporary, states[i].switched);
        Done kept = states[i].kept;
        if (kept == Done::Maybe && states[i].switched == Done::No) {
            // Still under its name: the file was not kept (the backup name
            // may hold what a killed run left).
            bool there = false;
            if (c.exists(m.name, there).ok() && there)
                kept = Done::No;
        }
        undo(backupName(m.name), m.name, kept);
    }
    return result;
}

} // namespace velbo
