/*
 * Sends one file over a connection built for this call alone, then turns the step's outcome into
 * the failed flag and the message.
 */
#include "publish/SftpUpload.h"

#include "publish/SftpConnection.h"

namespace velbo {

void UploadToSFTP(const QString &host, const QString &userName, const QString &password,
                  const QString &localFile, const QString &serverDir, bool &failed, QString &message,
                  const FtpOptions &options)
{
    // Without a slash lastIndexOf gives -1, so the whole string becomes the name; "/a/b.txt" gives
    // "b.txt".
    const QString fileName = localFile.mid(localFile.lastIndexOf(QLatin1Char('/')) + 1);
    SftpConnection connection({host, userName, password, serverDir}, options);
    const StepOutcome outcome = connection.upload(localFile, fileName);
    failed = !outcome.ok();
    message = uploadMessageOf(outcome);
}

} // namespace velbo
