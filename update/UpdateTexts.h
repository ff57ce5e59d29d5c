#pragma once
// The texts the update check shows.
#include <QString>

namespace velbo {

// quizTitle and question of the offer when the server knows another version.
inline const QString UpdateOfferTitle = QStringLiteral("Achtung");
inline const QString UpdateOfferText =
    QStringLiteral("Es gibt eine neuere Version, möchten Sie diese installieren?");

// Information when the server's version is this program's version.
inline const QString CurrentVersionText =
    QStringLiteral("Sie haben die aktuelle Version der Software!");

} // namespace velbo
