/*
 * Turns a Qt network error into one German sentence for the user. Errors that come to the same
 * thing for a user share a sentence, and a value without a sentence of its own gets a general one
 * that carries its number. The version check falls back on these texts when neither an HTTP status
 * nor a message naming the server fits.
 */
#include "update/NetworkErrorText.h"

namespace velbo {

QString networkErrorText(QNetworkReply::NetworkError error)
{
    switch (error) {
    // Success gives a null string, so an empty result means that there is nothing to report.
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Der Server hat die Verbindung abgelehnt.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Der Server hat die Verbindung vorzeitig beendet.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Der Server wurde nicht gefunden.");
    case QNetworkReply::TimeoutError:
    // Qt reports its own transfer timeout as a cancelled operation, so both share this text; a
    // reply ended by abort() gets it too.
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Der Server hat zu lange nicht geantwortet.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Die verschlüsselte Verbindung kam nicht zustande.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("Das Netzwerk ist gerade nicht erreichbar.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Der Server leitet die Anfrage zu oft oder unsicher weiter.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("Der Proxy-Server hat die Anfrage nicht weitergegeben.");
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::AuthenticationRequiredError:
        return QStringLiteral("Der Server verweigert den Zugriff.");
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return QStringLiteral("Die Adresse gibt es auf dem Server nicht.");
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentReSendError:
    // Qt uses this value for 4xx statuses that have no error value of their own, such as 429.
    case QNetworkReply::UnknownContentError:
        return QStringLiteral("Der Server hat die Anfrage nicht angenommen.");
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return QStringLiteral("Der Server meldet einen Fehler.");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("Die Adresse beginnt nicht mit http:// oder https://.");
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("Die Antwort des Servers ist fehlerhaft.");
    // This value is 99 in Qt and gives "Unbekannter Netzwerkfehler (99)." There is no default
    // case, so the compiler can warn when Qt adds an error.
    case QNetworkReply::UnknownNetworkError:
        break;
    }
    return QStringLiteral("Unbekannter Netzwerkfehler (%1).").arg(int(error));
}

} // namespace velbo
