/*
 * Derives the address the results are fetched from out of the quiz address the user entered, or a
 * German message saying why it cannot be used. The checks run from missing to malformed to
 * unencrypted, and the first that fails ends the call with the URL left empty.
 */
#include "results/ResultsAddress.h"

#include <QHostAddress>

namespace velbo {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

ResultsEndpoint resultsEndpoint(const QString &quizAddress)
{
    ResultsEndpoint endpoint;
    if (quizAddress.trimmed().isEmpty()) {
        endpoint.error = QStringLiteral("Keine Quiz-Adresse eingetragen: unter welcher Adresse liegt das Quiz im "
                                        "Internet (z. B. https://schule.example/quiz/, Quiz-Adresse= in Velbo.ini)?");
        return endpoint;
    }
    QUrl url(quizAddress.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // User info, a query or a fragment is refused too, as the address serves as a base to which a
    // file name is added.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        endpoint.error = QStringLiteral("Die Quiz-Adresse „%1“ ist keine Web-Adresse wie https://schule.example/quiz/.")
                             .arg(quizAddress.trimmed());
        return endpoint;
    }
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host())) {
        endpoint.error = QStringLiteral("Ergebnisse werden nur verschlüsselt abgeholt: die Quiz-Adresse muss mit "
                                        "https:// beginnen (nicht „%1“).")
                             .arg(quizAddress.trimmed());
        return endpoint;
    }
    // "/quiz/index.php" is cut to "/quiz/", "/quiz" gains its slash, and an empty path becomes
    // "/".
    QString path = url.path();
    // The address of a page of the quiz stands for its directory.
    if (path.endsWith(QLatin1String(".php"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        path.truncate(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + ResultsEndpointName);
    endpoint.url = url;
    return endpoint;
}

} // namespace velbo
