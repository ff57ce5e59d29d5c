// A request to a peer on loopback that misbehaves at the connection level:
// the message names the fault in German, never in the network library's
// English.
#include "results/ResultsClient.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

// When the peer hangs up: before it has read anything, or once the first bytes of the request are
// there. Neither sends an answer.
enum class Peer { ClosesAtOnce, ClosesAfterTheRequest };

TEST(ConnectionFaultText, EachFaultIsToldInGerman)
{
    struct Case {
        const char *name;
        Peer peer;
        QString message;
    };
    const Case cases[] = {
        {"closed at once", Peer::ClosesAtOnce, "Der Server hat die Verbindung vorzeitig beendet."},
        {"closed after the request", Peer::ClosesAfterTheRequest,
         "Der Server hat die Verbindung vorzeitig beendet."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case. No port is given to listen(), so the system picks a free
        // one, and the address below takes it from serverPort().
        QTcpServer peer;
        ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
        // The server has no thread of its own, so this runs only while events are processed during
        // run().
        QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&] {
            QTcpSocket *socket = peer.nextPendingConnection();
            if (c.peer == Peer::ClosesAtOnce) {
                socket->close();
                return;
            }
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->close();
            });
        });
        ResultsQuery query;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/ergebnisse.php").arg(peer.serverPort()));
        const ResultsReply reply = query.run(url, QStringLiteral("geheim"), ResultsAction::Fetch);
        EXPECT_FALSE(reply.ok);
        // The whole sentence is compared, so any English text left over from the network library
        // would fail here.
        EXPECT_EQ(reply.error.toStdString(), (QStringLiteral("Verbindung zu 127.0.0.1 fehlgeschlagen: ") + c.message).toStdString());
    }
}

} // namespace
