#include "publish/PublishRun.h"

namespace velbo {

bool serverFieldIsBlank(const QString &FTPServer)
{
    for (const QChar c : FTPServer) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

PublishResult publishUploads(const PublishRequest &request, const std::function<void(int)> &progress,
                             const FtpUploader &uploader, const FtpOptions &options)
{
    const auto report = [&](int value) {
        if (progress)
            progress(value);
    };
    QString localDir = request.localDir;
    if (!localDir.endsWith(QLatin1Char('/')))
        localDir += QLatin1Char('/');

    PublishResult result;
    // Uploads one file; true when it arrived. The first failure is the one
    // the closing message tells.
    const auto upload = [&](const QString &fileName) {
        if (options.cancel && options.cancel->cancelled())
            return false;
        bool failed = true;
        QString message;
        uploader(request.host, request.user, request.password, localDir + fileName,
                 request.serverDir, failed, message, options);
        if (failed && !result.failed) {
            result.failed = true;
            result.message = PublishFailedPrefix + message;
        }
        return !failed;
    };

    report(2);
    if (upload(QStringLiteral("style.css"))) {
        report(20);
        upload(QStringLiteral("result.inc"));
        report(40);
        upload(QStringLiteral("quiz.inc"));
        report(60);
        if (!request.genOnlyInc)
            upload(QStringLiteral("result.php"));
        report(80);
        if (!request.genOnlyInc)
            upload(QStringLiteral("quiz.php"));
    }
    report(100);
    result.cancelled = options.cancel && options.cancel->cancelled();
    if (!result.failed)
        result.message = PublishSucceededText;
    return result;
}

} // namespace velbo
