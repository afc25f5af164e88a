#ifndef Z7_TESTS_DEVICES_OFDSERVER_H
#define Z7_TESTS_DEVICES_OFDSERVER_H

// A fiscal data operator's server on loopback: it keeps every message it
// receives and answers each with the receipt "KVIT:" + the message (whole,
// or in two segments 200 ms apart, closing after them or not), keeps
// silent, or drops the connection. Runs on the test's own event loop.

#include "devices/mercury/FrMerkurFn.h"
#include "net/NetWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace z7test {

class OfdServer
{
public:
    enum Mode { Answer, Silent, Drop, Split, SplitClose };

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
                    if (mode == Split || mode == SplitClose) {
                        const QByteArray r = receipt(m);
                        s->write(r.left(r.size() / 2));
                        s->flush();
                        const bool close = mode == SplitClose;
                        QTimer::singleShot(200, s, [s, r, close] {
                            s->write(r.mid(r.size() / 2));
                            if (close)
                                s->disconnectFromHost();
                        });
                    }
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    bool start(quint16 port = 0) { return srv.listen(QHostAddress::LocalHost, port); }
    void stop() { srv.close(); }
    quint16 port() const { return srv.serverPort(); }
    static QByteArray receipt(const QByteArray &m) { return QByteArray("KVIT:") + m; }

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

// The driver's exchange switched on towards the server on that loopback
// port, its saved messages in the folder's "ofddok", its TCP waits fast.
inline void exchangeWith(FrMerkurFn &fr, quint16 port, const QString &folder)
{
    fr.dokDir = folder + QStringLiteral("/ofddok/");
    QDir().mkpath(fr.dokDir);
    fr.ofdAdr = QStringLiteral("127.0.0.1");
    fr.ofdPort = port;
    fr.ofdTimer = 60;
    fr.ofdMode = 0;
    fr.ofdTcp.setClock(fastClock(50));
    fr.tmrOfdMake();
}

} // namespace z7test

#endif
