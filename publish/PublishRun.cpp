#include "publish/PublishRun.h"

#include "publish/FileSwitch.h"
#include "publish/PictureUploads.h"
#include "tools/DirectoryPath.h"

#include <algorithm>
#include <iterator>

namespace velbo {

bool serverFieldIsBlank(const QString &serverField)
{
    for (const QChar c : serverField) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

QString temporaryName(const QString &fileName)
{
    return QStringLiteral(".velbo-neu.") + fileName;
}

QString failureMessage(const StepOutcome &outcome)
{
    QString text = outcome.message;
    if (outcome.fault == StepFault::Transfer || outcome.fault == StepFault::Incomplete
        || outcome.fault == StepFault::Refused) {
        if (text == UploadFailedText)
            text = TransferFailedText;
    }
    QString message = PublishFailedPrefix + text;
    if (!outcome.detail.isEmpty())
        message += QLatin1Char('\n') + outcome.detail;
    return message;
}

PublishResult publishUploads(const PublishRequest &request, const std::function<void(int)> &progress,
                             const FtpOptions &options, const ServerDirectoryQuestion &askCreateDirectory,
                             const ConnectionOpener &open)
{
    const auto report = [&](int value) {
        if (progress)
            progress(value);
    };
    const QString localDir = withTrailingDelimiter(request.localDir);
    const ServerAddress address{request.host, request.user, request.password, request.serverDir};
    const QStringList &files = request.files;
    const bool cancelledAlready = options.cancel && options.cancel->cancelled();

    PublishResult result;
    const auto fail = [&](const StepOutcome &o) {
        result.failed = true;
        result.cancelled = o.fault == StepFault::Cancelled;
        result.directoryMissing = o.fault == StepFault::Directory;
        result.message = failureMessage(o);
    };
    FtpCancel ownCancel; // outlives the connection that uses it
    std::unique_ptr<ServerConnection> connection = open(address, options);
    bool tidyingAfterCancel = false;
    // The connection that leaves the server as it was. After a cancel, one
    // of its own that the cancel does not end, and quick.
    const auto repair = [&]() -> ServerConnection & {
        if (!tidyingAfterCancel && options.cancel && options.cancel->cancelled()) {
            tidyingAfterCancel = true;
            connection.reset();
            FtpOptions cleanup = options;
            cleanup.cancel = &ownCancel;
            cleanup.onStep = nullptr;
            cleanup.timeoutSeconds = std::min(options.timeoutSeconds, 3);
            connection = open(address, cleanup);
        }
        return *connection;
    };
    // The temporary files of this run go.
    const auto removeTemporaries = [&](const QStringList &names) {
        if (!names.isEmpty())
            repair().remove(names);
    };

    if (cancelledAlready) {
        result.cancelled = true;
        result.failed = true;
        report(100);
        return result;
    }

    // What a killed run may have left under the names of this run is
    // overwritten and renamed; under other names it goes with the renames
    // (or with the temporary files of a failed run).
    QStringList strays;
    for (const QString &name : request.otherFiles)
        if (!files.contains(name))
            strays << temporaryName(name);
    static const int before[] = {2, 20, 40, 60, 80};
    constexpr qsizetype Steps = std::size(before);
    QStringList sent;
    bool offered = false;
    PicturePlan pictures = picturePlan(request.pictures, localDir);
    // No picture goes up that the quiz would not take.
    if (const StepOutcome checked = checkPictureFiles(pictures, localDir); !checked.ok()) {
        fail(checked);
        report(100);
        return result;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        report(files.size() <= Steps ? before[i] : 2 + int(i * 78 / files.size()));
        const QString &file = files[i];
        StepOutcome o = connection->upload(localDir + file, temporaryName(file));
        if (o.fault == StepFault::Directory && !offered && askCreateDirectory && !request.serverDir.isEmpty()) {
            offered = true;
            if (askCreateDirectory(request.serverDir)) {
                const StepOutcome made = connection->makeDirectory();
                o = made.ok() ? connection->upload(localDir + file, temporaryName(file)) : made;
            }
        }
        // The file may be there, whole or in part. (Cancelled before any
        // file arrived, the server may not answer at all: then a partial
        // file is left to the next run, which removes it first.)
        const bool mayBeThere = o.ok() || o.fault == StepFault::Transfer || o.fault == StepFault::Incomplete
                                || (o.fault == StepFault::Cancelled && !sent.isEmpty());
        if (mayBeThere)
            sent << temporaryName(file);
        if (!o.ok()) {
            fail(o);
            if (!sent.isEmpty())
                removeTemporaries(sent + strays);
            report(100);
            return result;
        }
    }
    // The values of the files a shorter run leaves out pass all the same.
    for (qsizetype i = files.size(); i < Steps; ++i)
        report(before[i]);
    // The pictures the server does not have yet. (The server directory is
    // there now.)
    if (pictures.active) {
        StepOutcome o = readPictureList(*connection, pictures);
        if (o.ok() && pictures.listMissing && !pictures.toUpload.isEmpty())
            o = connection->makeFolder(PictureFolderName);
        const qsizetype count = pictures.toUpload.size();
        for (qsizetype i = 0; o.ok() && i < count; ++i) {
            report(int(80 + 20 * (i + 1) / (count + 1)));
            const QString &name = pictures.toUpload[i];
            o = connection->upload(localDir + picturePath(name), temporaryPicturePath(name));
            if (o.fault == StepFault::Directory)
                // The server directory is there: it is the picture folder.
                o = {StepFault::Refused, UploadFailedText,
                     QStringLiteral("Der Bilderordner „%1“ auf dem Server ist nicht zugänglich.")
                         .arg(withTrailingDelimiter(request.serverDir) + PictureFolderName)};
            if (o.ok() || o.fault == StepFault::Transfer || o.fault == StepFault::Incomplete
                || o.fault == StepFault::Cancelled)
                sent << temporaryPicturePath(name);
        }
        if (!o.ok()) {
            fail(o);
            removeTemporaries(sent + strays);
            report(100);
            return result;
        }
    }
    // Tidies the picture folder after a run whose quiz went up.
    const auto tidy = [&] {
        const StepOutcome o = tidyPictures(*connection, pictures);
        if (!o.ok())
            result.message += QLatin1Char('\n') + pictureTidyNote(o);
    };

    // Every file is there, complete: now they take their names, all or
    // none.
    QList<SwitchMove> moves;
    for (const QString &name : pictures.toUpload)
        moves.append({temporaryPicturePath(name), picturePath(name)});
    for (const QString &file : files)
        moves.append({temporaryName(file), file});
    if (!strays.isEmpty())
        connection->removeFirst(strays);
    const SwitchResult switched = switchFiles(*connection, moves, repair);
    if (!switched.outcome.ok()) {
        if (switched.nothingChanged) {
            // A server without renames gets the files as before, each
            // under its name, the pictures first.
            QStringList direct;
            for (const QString &name : pictures.toUpload)
                direct << picturePath(name);
            direct += files;
            for (const QString &file : direct) {
                const StepOutcome o = connection->upload(localDir + file, file);
                if (!o.ok()) {
                    fail(o);
                    break;
                }
            }
            removeTemporaries(sent);
            if (!result.failed) {
                result.message = PublishSucceededText + QLatin1Char('\n') + DirectUploadNote;
                tidy();
            }
            report(100);
            return result;
        }
        fail(switched.outcome);
        if (!switched.restored)
            result.message += QLatin1Char('\n') + restoreFailedNote();
        removeTemporaries(sent);
        report(100);
        return result;
    }
    // The replaced files, and those a killed run may have left, go.
    QStringList backups;
    for (const SwitchMove &m : moves)
        backups << backupName(m.name);
    for (const QString &file : request.otherFiles)
        if (!files.contains(file))
            backups << backupName(file);
    connection->remove(backups);
    result.message = PublishSucceededText;
    tidy();
    report(100);
    return result;
}

} // namespace velbo
