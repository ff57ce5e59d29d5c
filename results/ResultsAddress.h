#pragma once
// Where the results are fetched: the quiz's public address
// ("Quiz-Adresse=" in [PHP-Einstellungen] of "Velbo.ini") followed by
// "ergebnisse.php". Only HTTPS goes out; plain HTTP only to this machine
// (127.0.0.0/8, ::1, localhost).
#include "settings/ResultsSettings.h"

#include <QString>
#include <QUrl>

namespace velbo {

struct ResultsEndpoint {
    QUrl url;      // valid when there is no error
    QString error; // German, for the user
};
ResultsEndpoint resultsEndpoint(const QString &quizAddress);

bool isLoopbackHost(const QString &host);

} // namespace velbo
