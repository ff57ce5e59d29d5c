#pragma once
// The end of a publish run: the files uploaded under temporary names take
// their names on the server, all of them or none. A file of that name that
// is there is first kept under a backup name, and the backups go only when
// every file has its new content. A refusal, a lost connection or a cancel
// stops the switch, and what was switched is put back: each new file goes
// back to its temporary name, each kept file back to its name.
#include "publish/ServerConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velbo {

// The name a replaced file has until the switch is complete, in the same
// folder: ".velbo-alt.quiz.inc", "quiz-bilder/.velbo-alt.a.png".
QString backupName(const QString &path);

struct SwitchMove {
    QString temporary; // as uploaded
    QString name;      // its name on the server
};

struct SwitchResult {
    StepOutcome outcome; // ok: every file has its name and new content
    // Refused before anything changed on the server: a server that
    // allows no renames.
    bool nothingChanged = false;
    // After a failure: false when what was switched could not all be put
    // back (then the backups stay on the server).
    bool restored = true;
};

// Switches the moves in order. After a failure the restore goes over the
// connection that repair returns (the same one, or after a cancel a new
// one); the temporary files are left to the caller in either case.
SwitchResult switchFiles(ServerConnection &connection, const QList<SwitchMove> &moves,
                         const std::function<ServerConnection &()> &repair);

// The line added to the closing message when the old files could not all
// be put back.
QString restoreFailedNote();

} // namespace velbo
