#pragma once
// German texts for the faults of a network request (Qt's own texts are
// English and never shown).
#include <QNetworkReply>
#include <QString>

namespace velbo {

QString networkErrorText(QNetworkReply::NetworkError error);

} // namespace velbo
