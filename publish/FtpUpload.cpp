/*
 * Names the steps for the progress display and sends one file over a connection that lives only
 * for the call, handing the step's outcome back as a flag and a message.
 */
#include "publish/FtpUpload.h"

#include "publish/ServerConnection.h"

namespace velbo {

QString connectingStep(const QString &host)
{
    return QStringLiteral("Verbinde mit %1…").arg(host);
}

QString loggingInStep()
{
    return QStringLiteral("Anmelden…");
}

QString changingDirectoryStep(const QString &dir)
{
    return QStringLiteral("Wechsle in das Verzeichnis %1…").arg(dir);
}

QString transferringStep(const QString &fileName)
{
    return QStringLiteral("Übertrage %1…").arg(fileName);
}

// The remote name is what follows the last "/": "out/quiz.html" goes up as "quiz.html". Without a
// "/", lastIndexOf gives -1 and mid(0) keeps the whole text.
void uploadFile(const QString &host, const QString &userName, const QString &password,
                 const QString &localFile, const QString &serverDir, bool &failed, QString &message,
                 const FtpOptions &options)
{
    // The local file keeps its name on the server.
    const QString fileName = localFile.mid(localFile.lastIndexOf(QLatin1Char('/')) + 1);
    const std::unique_ptr<ServerConnection> connection =
        openServerConnection({host, userName, password, serverDir}, options);
    const StepOutcome outcome = connection->upload(localFile, fileName);
    failed = !outcome.ok();
    message = uploadMessageOf(outcome);
}

} // namespace velbo
