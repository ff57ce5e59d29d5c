#pragma once
// The request to a quiz's ergebnisse.php: an HTTPS POST with the fields
// "schluessel" (the results secret) and "aktion" ("abholen" or "loeschen").
// It waits in a local event loop, so windows keep painting meanwhile; TLS
// is verified as Qt does by default; redirects are not followed (the
// secret goes to no other address); the reply is bounded while it streams.
#include "results/ResultsFormat.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class QEventLoop;

namespace velbo {

enum class ResultsAction { Fetch, Delete };

struct ResultsReply {
    bool ok = false;
    QByteArray body;        // when ok: the reply as it came
    QString error;          // when !ok, German
    bool cancelled = false; // ended by cancel(): nothing to tell
};

inline constexpr std::chrono::milliseconds ResultsQueryTimeout{60000}; // the whole fetch, all its pages
inline constexpr std::chrono::milliseconds ResultsStallTimeout{30000}; // without a byte

// Fields of the form beside the secret and the action.
using ResultsFormFields = QList<QPair<QString, QString>>;

class ResultsQuery {
public:
    // received and total bytes so far (total -1 while unknown).
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // Ends at the latest when deadline expires, else after timeout.
    ResultsReply run(const QUrl &endpoint, const QString &secret, ResultsAction action, const Progress &progress = {},
                     const ResultsFormFields &fields = {}, QDeadlineTimer deadline = QDeadlineTimer::Forever);
    // Ends a running request at once: run() returns a reply marked cancelled.
    void cancel();
    bool running() const { return m_loop != nullptr; }

    // Tests shorten them.
    std::chrono::milliseconds timeout = ResultsQueryTimeout;
    std::chrono::milliseconds stallTimeout = ResultsStallTimeout;
    qsizetype maxBytes = MaxResultsReplyBytes;

private:
    QEventLoop *m_loop = nullptr;
    bool m_cancelled = false;
};

inline const QString ServerFullMessage = QStringLiteral(
    "Der Speicher auf dem Server ist voll: die Ergebnisse können dort nicht geschrieben werden. Bitte beim Anbieter "
    "des Webspeichers Platz schaffen (oder alte Dateien löschen) und es dann noch einmal versuchen.");

// The request took longer than the time allowed.
QString resultsTimeoutMessage(const QUrl &endpoint, std::chrono::milliseconds allowed);

inline const QString AccessDeniedMessage = QStringLiteral(
    "Zugriff verweigert: der Server kennt diesen Ergebnis-Schlüssel nicht. Wurde das Quiz nach dem Einschalten von "
    "„Ergebnisse sammeln“ von diesem Rechner aus neu erstellt und hochgeladen?");

} // namespace velbo
