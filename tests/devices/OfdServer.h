#ifndef Z7_TESTS_DEVICES_OFDSERVER_H
#define Z7_TESTS_DEVICES_OFDSERVER_H

// A fiscal data operator's server on loopback: it keeps every message it
// receives and answers each with the receipt "KVIT:" + the message, keeps
// silent, or drops the connection. Runs on the test's own event loop.

#include "net/NetWatch.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace z7test {

class OfdServer
{
public:
    enum Mode { Answer, Silent, Drop };

    OfdServer()
    {
        QObject::connect(&srv, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = srv.nextPendingConnection()) {
                ++conns;
                if (mode == Drop) {
                    s->close();
                    s->deleteLater();
                    continue;
                }
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray m = s->readAll();
                    got << m;
                    if (mode == Answer)
                        s->write(receipt(m));
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    bool start(quint16 port = 0) { return srv.listen(QHostAddress::LocalHost, port); }
    void stop() { srv.close(); }
    quint16 port() const { return srv.serverPort(); }
    static QByteArray receipt(const QByteArray &m) { return QByteArray("KVIT:") + m; }

    // A loopback port that nobody listens on.
    static quint16 closedPort()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        const quint16 p = s.serverPort();
        s.close();
        return p;
    }

    Mode mode = Answer;
    QList<QByteArray> got;
    int conns = 0;

private:
    QTcpServer srv;
};

// A clock for the TCP waits that runs `factor` times faster than the real one.
inline NetWatch::Source fastClock(int factor)
{
    auto t = std::make_shared<QElapsedTimer>();
    t->start();
    return [t, factor] { return t->elapsed() * factor; };
}

} // namespace z7test

#endif
