#pragma once
// The pictures of a quiz on the server: in the folder "quiz-bilder" of the
// server directory, beside a list of the pictures this program put there
// (".velbo-bilder.txt", one name a line). Only pictures of that list are
// ever removed from the server; a picture the list names is not uploaded
// again (its name is made of its content).
#include "publish/ServerConnection.h"
#include "questions/QuestionRec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace velbo {

inline const QString PictureListName = QStringLiteral(".velbo-bilder.txt");
// A longer list, or more names, is not taken from the server: then nothing
// is removed, and the list is written anew.
inline constexpr qint64 MaxPictureListBytes = 1024 * 1024;
inline constexpr qsizetype MaxPictureListNames = 10000;
// At most this many pictures are removed in a run, in one step; the rest
// stay on the list for the next runs.
inline constexpr qsizetype MaxPictureRemovalsPerRun = 100;

// The names of a list read from the server: only picture names (no folder,
// no path, a picture's suffix), each once, in their order, at most
// MaxPictureListNames; anything else is passed over.
QStringList pictureListNames(QByteArrayView bytes);
// The list as it is written: the names, one a line.
QByteArray pictureListBytes(const QStringList &names);

// What a publish run does with the pictures.
struct PicturePlan {
    // Anything to do at all: the quiz has pictures, or the local
    // directory a picture folder (the quiz had pictures once). Otherwise the
    // run sends no command about pictures.
    bool active = false;
    QStringList used;                 // the names the quiz uses
    std::optional<QStringList> known; // the server's list; none when it could not be taken
    bool listMissing = false;         // there is no list (nor, maybe, the folder)
    bool listAsWritten = false;       // the list holds known exactly as this program writes it
    QStringList toUpload;             // used, but not on the list

    // The names on the list that the quiz no longer uses.
    QStringList unused() const;
};

// The plan of a request: its pictures ("quiz-bilder/NAME"; others are
// passed over) and whether localDir (ending in "/") has a picture folder.
PicturePlan picturePlan(const QStringList &picturePaths, const QString &localDir);

// Checks each picture the quiz uses in the picture folder of localDir
// (ending in "/") as the quiz takes pictures (see inspectPicture): one that
// is not taken (placed there by hand, or changed after the quiz was made)
// stops the run before anything is sent. One that is not there is left to
// its upload, which fails naming it.
StepOutcome checkPictureFiles(const PicturePlan &plan, const QString &localDir);

// Reads the list from the server into plan.known and sets plan.toUpload.
StepOutcome readPictureList(ServerConnection &connection, PicturePlan &plan);

// The path of a picture in the server directory, and the one it has until
// every file of the run arrived.
QString picturePath(const QString &name);
QString temporaryPicturePath(const QString &name);

// After a successful run: removes the pictures of the list the quiz no
// longer uses (at most MaxPictureRemovalsPerRun) and writes the list of
// those it uses and those still to remove, also when the removal failed.
// Nothing is done when nothing changed.
StepOutcome tidyPictures(ServerConnection &connection, const PicturePlan &plan);

// The line added to the closing message when tidying failed.
QString pictureTidyNote(const StepOutcome &outcome);

} // namespace velbo
