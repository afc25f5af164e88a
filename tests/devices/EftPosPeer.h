#ifndef Z7_TESTS_DEVICES_EFTPOSPEER_H
#define Z7_TESTS_DEVICES_EFTPOSPEER_H

// An EFTPOS terminal on loopback TCP for the driver's tests: it answers
// each command message it receives with the next scripted reply, a list of
// byte chunks each sent after its own delay. A reply with no chunks sends
// nothing; the peer may also close the connection after a reply.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTimer>

namespace z7test {

// A message of the terminal: code, identifier, hex length, data
// (Windows-1251).
inline QByteArray eftMsg(const char *code, const QString &data = QString(), const char *id = "0012345678")
{
    QByteArray d = QTextCodec::codecForName("Windows-1251")->fromUnicode(data);
    return QByteArray(code) + id + QByteArray::number(d.size(), 16).toUpper().rightJustified(2, '0') + d;
}

// An authorisation answer "60" with the reference, response code and the
// message for the cashier (text field 3).
inline QByteArray eft60(const QString &resp, const QString &msg, const QString &urn = QStringLiteral("123456789012"))
{
    const QString data = QStringLiteral("0000000000000000") + QStringLiteral("20261218") + QStringLiteral("101500")
                         + QString(15, QLatin1Char('0')) + urn + resp + QStringLiteral("a\x1b" "b\x1b" "c\x1b") + msg
                         + QStringLiteral("\x1b" "AUTH01");
    return eftMsg("60", data);
}

// A slip part "32"; last marks the final part.
inline QByteArray eft32(const QString &text, bool last)
{
    return eftMsg("32", (last ? QStringLiteral("1") : QStringLiteral("0")) + text);
}

struct EftChunk {
    QByteArray bytes;
    int delayMs = 0;
};

class EftPosTcpPeer : public QObject
{
public:
    EftPosTcpPeer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                sock = s;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }

    // The reply to the next command: the chunks in order.
    void reply(QList<EftChunk> chunks, bool closeAfter = false)
    {
        replies << chunks;
        closes << closeAfter;
    }
    // The reply in one block.
    void reply(const QList<QByteArray> &messages)
    {
        QByteArray all;
        for (const QByteArray &m : messages)
            all += m;
        reply(QList<EftChunk>{{all, 0}});
    }

    QList<QByteArray> commands;
    int connections = 0;

private:
    void onRead(QTcpSocket *s)
    {
        pending += s->readAll();
        while (pending.size() >= 14) {
            const int len = pending.mid(12, 2).toInt(nullptr, 16);
            if (pending.size() < 14 + len)
                break;
            commands << pending.left(14 + len);
            pending.remove(0, 14 + len);
            if (replies.isEmpty())
                continue;
            const QList<EftChunk> chunks = replies.takeFirst();
            const bool close = closes.takeFirst();
            int at = 0;
            for (const EftChunk &c : chunks) {
                at += c.delayMs;
                QTimer::singleShot(at, s, [s, b = c.bytes] {
                    s->write(b);
                    s->flush();
                });
            }
            if (close)
                QTimer::singleShot(at + 20, s, [s] { s->disconnectFromHost(); });
        }
    }

    QTcpServer server;
    QTcpSocket *sock = nullptr;
    QByteArray pending;
    QList<QList<EftChunk>> replies;
    QList<bool> closes;
};

} // namespace z7test

#endif
