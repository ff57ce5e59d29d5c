/*
 * Works out which pictures a run has to send and which old ones it may delete, using a list kept
 * on the server as the memory between runs. A PicturePlan carries the state: picturePlan fills in
 * the names in use, checkPictureFiles inspects the local files, readPictureList adds what the
 * server's list says, and tidyPictures later deletes pictures and rewrites the list from that.
 * readPictureList has to come before tidyPictures, because without a known list nothing counts as
 * unused. Names from the list are filtered before they can become paths to delete.
 */
#include "publish/PictureUploads.h"

#include "publish/PublishRun.h"
#include "questions/PictureFile.h"
#include "questions/QuestionDetails.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace velbo {
namespace {

bool hasPictureSuffix(const QString &name)
{
    static const QStringList suffixes{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("svg")};
    return suffixes.contains(name.section(QLatin1Char('.'), -1), Qt::CaseInsensitive);
}

bool isListedName(const QString &name)
{
    return isPictureFileName(name) && hasPictureSuffix(name);
}

} // namespace

QStringList pictureListNames(QByteArrayView bytes)
{
    QStringList names;
    QSet<QString> seen;
    qsizetype start = 0;
    while (start < bytes.size() && names.size() < MaxPictureListNames) {
        qsizetype end = bytes.indexOf('\n', start);
        // A last line without a line break runs to the end of the bytes; start then passes the
        // size and the loop ends.
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const QString name = QString::fromUtf8(line);
        if (isListedName(name) && !seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    return names;
}

QByteArray pictureListBytes(const QStringList &names)
{
    QByteArray bytes;
    for (const QString &name : names)
        bytes += name.toUtf8() + '\n';
    return bytes;
}

QStringList PicturePlan::unused() const
{
    QStringList names;
    if (!known)
        return names;
    for (const QString &name : *known)
        if (!used.contains(name))
            names << name;
    return names;
}

PicturePlan picturePlan(const QStringList &picturePaths, const QString &localDir)
{
    PicturePlan plan;
    const QString prefix = PictureFolderName + QLatin1Char('/');
    for (const QString &path : picturePaths) {
        const QString name = path.mid(prefix.size());
        if (path.startsWith(prefix) && isPictureFileName(name) && !plan.used.contains(name))
            plan.used << name;
    }
    // The folder alone keeps the plan active, so a quiz that lost its last picture still gets its
    // old ones removed.
    plan.active = !plan.used.isEmpty() || QFileInfo(localDir + PictureFolderName).isDir();
    return plan;
}

QString picturePath(const QString &name)
{
    return PictureFolderName + QLatin1Char('/') + name;
}

QString temporaryPicturePath(const QString &name)
{
    return picturePath(temporaryName(name));
}

StepOutcome checkPictureFiles(const PicturePlan &plan, const QString &localDir)
{
    for (const QString &name : plan.used) {
        // One that is not there (or cannot be read) cannot be sent either:
        // its upload names it.
        QFile file(localDir + picturePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // One byte past the limit is read, so an oversized file can be noticed without loading all
        // of it.
        if (const QString why = inspectPicture(file.read(MaxPictureBytes + 1)).problem; !why.isEmpty())
            return {StepFault::Transfer, UploadFailedText,
                    QStringLiteral("Das Bild „%1“ wird nicht hochgeladen: %2").arg(name, why)};
    }
    return {};
}

StepOutcome readPictureList(ServerConnection &connection, PicturePlan &plan)
{
    FetchedFile list;
    const StepOutcome o = connection.fetch(picturePath(PictureListName), MaxPictureListBytes, list);
    if (!o.ok())
        return o;
    // A missing list counts as an empty known one: every used picture is uploaded and none is
    // unused. A list that is too large leaves known unset, which uploads everything too but says
    // nothing about what may go.
    plan.listMissing = list.missing;
    if (list.missing)
        plan.known = QStringList();
    else if (!list.tooLarge)
        plan.known = pictureListNames(list.bytes);
    // Compares bytes, not names: a skipped line, a duplicate or a "\r" makes this false, and
    // tidyPictures then writes the list again.
    plan.listAsWritten = !list.missing && plan.known && pictureListBytes(*plan.known) == list.bytes;
    plan.toUpload.clear();
    for (const QString &name : plan.used)
        if (!plan.known || !plan.known->contains(name))
            plan.toUpload << name;
    return {};
}

StepOutcome tidyPictures(ServerConnection &connection, const PicturePlan &plan)
{
    if (!plan.active)
        return {};
    // The list names what the quiz uses and what is still to go: however
    // long it was, it shrinks with each run and is always written.
    const QStringList unused = plan.unused();
    const QStringList now = unused.mid(0, MaxPictureRemovalsPerRun);
    StepOutcome removed;
    if (!now.isEmpty()) {
        QStringList paths;
        for (const QString &name : now)
            paths << picturePath(name);
        removed = connection.remove(paths);
    }
    // With 250 unused pictures, 100 go now and 150 stay listed; if the removal fails, all 250
    // stay, so a later run tries them again.
    const QStringList names = plan.used + (removed.ok() ? unused.mid(now.size()) : unused);
    // The dereference relies on listAsWritten, which is true only when known is set. The
    // comparison minds the order of the names too.
    if (plan.listAsWritten && *plan.known == names)
        return removed;
    if (plan.listMissing && names.isEmpty())
        return removed; // no list, and none needed
    QTemporaryDir dir;
    const QString file = dir.filePath(PictureListName);
    QFile out(file);
    if (!dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(pictureListBytes(names)) < 0
        || !out.flush())
        return {StepFault::Transfer, UploadFailedText,
                QStringLiteral("Die Liste der Bilder konnte auf diesem Rechner nicht angelegt werden.")};
    out.close();
    const StepOutcome written = connection.upload(file, picturePath(PictureListName));
    // A failed list upload is reported ahead of a failed removal.
    return written.ok() ? removed : written;
}

QString pictureTidyNote(const StepOutcome &outcome)
{
    QString note = QStringLiteral("Nicht mehr verwendete Bilder bleiben auf dem Server liegen.");
    const QString why = outcome.detail.isEmpty() ? outcome.message : outcome.detail;
    if (!why.isEmpty())
        note += QLatin1Char(' ') + why;
    return note;
}

} // namespace velbo
