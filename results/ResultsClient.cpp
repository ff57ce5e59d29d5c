/*
 * Sends one form request to the results address and waits for the reply in a local event loop, so
 * that the call looks synchronous while events are still handled. The loop ends when the reply
 * finishes, when cancel() is called, when the clock runs out or when the reply grows too large.
 * Afterwards run() sorts the outcome into cancelled, refused, failed or complete, and hands the
 * body over only in the last case. The error texts are in German, for the user.
 */
#include "results/ResultsClient.h"

#include "update/NetworkErrorText.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>

namespace velbo {
namespace {

QByteArray formBody(const QString &secret, ResultsAction action, const ResultsFormFields &fields)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("schluessel"), secret);
    form.addQueryItem(QStringLiteral("aktion"),
                      action == ResultsAction::Fetch ? QStringLiteral("abholen") : QStringLiteral("loeschen"));
    for (const auto &[name, value] : fields)
        form.addQueryItem(name, value);
    return form.query(QUrl::FullyEncoded).toUtf8();
}

// The shift turns bytes into whole MiB: 67108864 gives 64.
QString tooLarge(qsizetype maxBytes)
{
    return QStringLiteral("Die Antwort des Servers ist größer als %1 MiB; nichts wurde übernommen.")
        .arg(maxBytes >> 20);
}

// Also takes redirects, since run() does not follow them: a 302 ends up here as a message to check
// the address.
QString statusError(int status, const QUrl &url)
{
    if (status == 403)
        return AccessDeniedMessage;
    if (status == 404)
        return QStringLiteral("Unter %1 gibt es keine Ergebnisse: das Quiz wurde noch nicht mit „Ergebnisse sammeln“ "
                              "hochgeladen, oder die Quiz-Adresse stimmt nicht.")
            .arg(url.toDisplayString());
    if (status == 507)
        return ServerFullMessage;
    if (status == 503)
        return QStringLiteral("Der Server ist gerade nicht bereit (HTTP 503): die Datenbank ist nicht erreichbar oder "
                              "ausgelastet. Bitte später noch einmal versuchen.");
    if (status >= 300 && status < 400)
        return QStringLiteral("Der Server leitet %1 weiter (HTTP %2); bitte die Quiz-Adresse prüfen.")
            .arg(url.toDisplayString())
            .arg(status);
    return QStringLiteral("Der Server antwortet mit HTTP %1.").arg(status);
}

QString connectionError(const QNetworkReply &reply, const QUrl &url)
{
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Verbindung zu %1 abgelehnt.").arg(url.authority());
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Server %1 nicht gefunden.").arg(url.host());
    // The handshake comes before the request, so at this point the secret has not left the
    // machine.
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Der Server %1 weist sich nicht mit einem gültigen Zertifikat aus (%2); es wurde nichts "
                              "gesendet.")
            .arg(url.host(), networkErrorText(reply.error()));
    default:
        return QStringLiteral("Verbindung zu %1 fehlgeschlagen: %2").arg(url.host(), networkErrorText(reply.error()));
    }
}

} // namespace

QString resultsTimeoutMessage(const QUrl &endpoint, std::chrono::milliseconds allowed)
{
    // Rounds up to whole seconds: 1500 ms are named as 2.
    return QStringLiteral("Die Abfrage bei %1 dauerte länger als %2 Sekunden und wurde beendet; nichts wurde "
                          "übernommen. Ist der Server gerade überlastet oder die Verbindung sehr langsam?")
        .arg(endpoint.host())
        .arg((allowed.count() + 999) / 1000);
}

void ResultsQuery::cancel()
{
    // The flag tells run() why its loop ended. m_loop is set only while the loop runs, so a call
    // at another time just sets the flag, which the next run() clears.
    m_cancelled = true;
    if (m_loop)
        m_loop->quit();
}

ResultsReply ResultsQuery::run(const QUrl &endpoint, const QString &secret, ResultsAction action,
                               const Progress &progress, const ResultsFormFields &fields, QDeadlineTimer deadline)
{
    m_cancelled = false;
    ResultsReply answer;
    QNetworkAccessManager manager;
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Cache-Control", "no-store");
    // Redirects are not followed, so the form with the secret goes to no address but the endpoint.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Limits how long the transfer may stand still, unlike the clock below, which limits the whole
    // request.
    request.setTransferTimeout(int(stallTimeout.count()));

    QNetworkReply *reply = manager.post(request, formBody(secret, action, fields));
    QByteArray body;
    QString failure; // the request was ended here for this reason
    QEventLoop loop;
    const auto stop = [&](const QString &why) {
        // The first reason is kept, as later signals may call this again before the loop has
        // returned.
        if (failure.isEmpty())
            failure = why;
        loop.quit();
    };
    // A reply that announces too large a size is given up before its body is read; the check in
    // readyRead covers those that announce none or a wrong one.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            stop(tooLarge(maxBytes));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // Taken as it streams: never more than maxBytes are held.
        if (body.size() + reply->bytesAvailable() > maxBytes) {
            stop(tooLarge(maxBytes));
            return;
        }
        body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // An unknown total is reported as -1, and so is a total of 0.
        if (progress)
            progress(received, total > 0 ? total : -1);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer clock;
    clock.setSingleShot(true);
    QObject::connect(&clock, &QTimer::timeout, &loop, [&] {
        stop(resultsTimeoutMessage(endpoint, timeout));
    });
    // For a reply that is already finished the signal has gone by, and the loop would wait in
    // vain.
    if (!reply->isFinished()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        // The shorter of the two limits counts: with 60 s allowed and 5 s left until the deadline,
        // the clock runs for 5 s. A deadline already past gives 0, which ends the loop at once.
        clock.start(std::max(std::min(timeout, left), std::chrono::milliseconds(0)));
        m_loop = &loop;
        loop.exec();
        // The loop is a local object, so the pointer must not outlive its run.
        m_loop = nullptr;
    }

    // A cancel or a stop also discards a reply that finished in the meantime. If a limit had
    // already ended the request, its message wins and cancelled stays false.
    if (!reply->isFinished() || !failure.isEmpty() || m_cancelled) {
        reply->abort();
        answer.cancelled = m_cancelled && failure.isEmpty();
        answer.error = answer.cancelled ? QStringLiteral("Abgebrochen.")
                       : failure.isEmpty() ? QStringLiteral("Die Abfrage wurde abgebrochen.")
                                           : failure;
        delete reply;
        return answer;
    }
    // Looked at before reply->error(), because Qt reports statuses such as 403 or 404 as errors
    // too and the status gives the better message. It is 0 when no HTTP reply arrived.
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    if (status != 0 && status != 200) {
        answer.error = statusError(status, endpoint);
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        answer.error = QStringLiteral("Zeitüberschreitung bei der Verbindung zu %1.").arg(endpoint.host());
    } else if (reply->error() != QNetworkReply::NoError) {
        answer.error = connectionError(*reply, endpoint);
    } else if (body.size() + reply->bytesAvailable() > maxBytes) {
        answer.error = tooLarge(maxBytes);
    } else {
        body += reply->readAll();
        answer.ok = true;
        answer.body = std::move(body);
    }
    delete reply;
    return answer;
}

} // namespace velbo
