// A scripted FTP control peer on a free loopback port, with a passive data
// listener: canned replies per command word.
#pragma once

#include "NetTestUtil.h"

#include "net/Ftp562.h"

#include <QMap>
#include <QTimer>

namespace nettest {

// Control peer: a greeting (optionally in two reads) and a canned reply per
// command word. PASV opens a data listener; LIST answers 125, sends the
// listing on the data connection, closes it and then sends 226.
struct FtpScript {
    FtpScript()
    {
        data.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&data, &QTcpServer::newConnection, [this]() {
            dataConn = data.nextPendingConnection();
        });
        peer.onLine = [this](QTcpSocket *s, const QByteArray &line) {
            const QByteArray word = line.split(' ').first();
            if (word == "PASV" && !replies.contains("PASV")) {
                const int p = data.serverPort();
                s->write(QString("227 Entering Passive Mode (127,0,0,1,%1,%2).\r\n").arg(p / 256).arg(p % 256).toUtf8());
            } else if (word == "LIST") {
                s->write("125 Data connection already open. Transfer starting.\r\n");
                spin([this]() { return dataConn != nullptr; });
                dataConn->write(listing);
                dataConn->disconnectFromHost();
                QTimer::singleShot(20, [s]() { s->write("226 Transfer complete.\r\n"); });
            } else if (replies.contains(word)) {
                s->write(replies.value(word));
            }
        };
    }
    // Connects the client; the greeting must be set before.
    int connect(Ftp562 &ftp)
    {
        if (!greeting2.isEmpty())
            QObject::connect(&peer.server, &QTcpServer::newConnection, [this]() {
                QTimer::singleShot(30, [this]() { peer.last()->write(greeting2); });
            });
        ftp.init("t", &cancel);
        ftp.setTmtConnect(3);
        return ftp.connectToHost("127.0.0.1", peer.port());
    }
    Peer peer;
    QTcpServer data;
    QTcpSocket *dataConn = nullptr;
    QByteArray greeting2;
    QByteArray listing;
    QMap<QByteArray, QByteArray> replies;
    bool cancel = false;
};

} // namespace nettest
