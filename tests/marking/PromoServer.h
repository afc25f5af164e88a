/*
 * Gathers an HTTP request until it is whole, keeps its body for the test to inspect, then sends
 * the preset reply and closes the connection.
 */
#ifndef Z7_TESTS_MARKING_PROMOSERVER_H
#define Z7_TESTS_MARKING_PROMOSERVER_H

#include "support/HttpRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace z7test {

// A mark-check service on the loopback: every request gets the reply text.
class PromoServer : public QTcpServer
{
public:
    explicit PromoServer(const QByteArray &reply) : answer(reply)
    {
        // Port 0 lets the system pick a free port, which url() reads back.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // A request may arrive in pieces; connections share this buffer, so requests must
                // not overlap.
                got += s->readAll();
                if (wholeHttpRequest(got) < 0)
                    return;
                bodies << got.mid(got.indexOf("\r\n\r\n") + 4);
                got.clear();
                s->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
                         + QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
                // Qt closes the socket only after the pending reply is written.
                s->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/fm/hs/fairy/checkit").arg(serverPort()); }
    // The reply text is read at sending time, so it can change between requests.
    QByteArray answer, got;
    // The status line's code and reason.
    QByteArray status = "200 OK";
    QList<QByteArray> bodies;
};

} // namespace z7test

#endif
