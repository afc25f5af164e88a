#ifndef Z7_TESTS_DEVICES_SBERPEER_H
#define Z7_TESTS_DEVICES_SBERPEER_H

// A Sberbank terminal on loopback TCP for the driver's tests: it records
// every request message and answers it with the next scripted reply, byte
// chunks each sent after its own delay. A reply is made from the request,
// so that an answer can carry the request's ERN and Request ID.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTimer>

#include <functional>

namespace z7test {

inline QByteArray ibm866(const QString &s)
{
    return QTextCodec::codecForName("IBM866")->fromUnicode(s);
}

inline QByteArray win1251(const QString &s)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(s);
}

// The items of a message from the position after its frame header: tag
// bytes (hex) and value, in order.
inline QList<QPair<QByteArray, QByteArray>> sberItems(const QByteArray &msg)
{
    QList<QPair<QByteArray, QByteArray>> out;
    int p = msg.mid(2, 2) == QByteArray("\x96\xF2", 2) || msg.mid(2, 2) == QByteArray("\x97\xF2", 2) ? 4 : 2;
    while (p < msg.size()) {
        QByteArray tag(1, msg.at(p++));
        if ((uchar(tag.at(0)) & 0x1F) == 0x1F)
            while (p < msg.size()) {
                tag.append(msg.at(p++));
                if ((uchar(tag.back()) & 0x80) == 0)
                    break;
            }
        int len = p < msg.size() ? uchar(msg.at(p++)) : 0;
        if (len == 0x81)
            len = uchar(msg.at(p++));
        else if (len == 0x82) {
            len = (uchar(msg.at(p)) << 8) | uchar(msg.at(p + 1));
            p += 2;
        }
        out << qMakePair(tag.toHex(), msg.mid(p, len));
        p += len;
    }
    return out;
}

// The value of the first item with the tag (hex), or a null array.
inline QByteArray sberVal(const QByteArray &msg, const char *tagHex)
{
    for (const auto &i : sberItems(msg))
        if (i.first == tagHex)
            return i.second;
    return QByteArray();
}

inline QByteArray sberTags(const QByteArray &msg)
{
    QByteArrayList tags;
    for (const auto &i : sberItems(msg))
        tags << i.first;
    return tags.join(' ');
}

inline QByteArray sberItem(const char *tagHex, const QByteArray &value)
{
    QByteArray out = QByteArray::fromHex(tagHex);
    if (value.size() < 0x80)
        out.append(char(value.size()));
    else
        out += QByteArray("\x82", 1) + char(value.size() >> 8) + char(value.size() & 0xFF);
    return out + value;
}

// A message: length, the answer marker (protocol 2), the items.
inline QByteArray sberFrame(const QByteArray &items, bool marker = true)
{
    const QByteArray body = marker ? QByteArray("\x97\xF2", 2) + items : items;
    return QByteArray(1, char(body.size() >> 8)) + char(body.size() & 0xFF) + body;
}

// A status message.
inline QByteArray sberInf(const char *statusId, const QString &text, const char *timeout)
{
    return sberFrame(sberItem("81", "INF") + sberItem("1f70", statusId) + sberItem("1f71", win1251(text))
                     + sberItem("1f7c", timeout));
}

// A final answer to the request: its Message ID, ECR, ERN and Request ID,
// the amount (the request's unless given; "-" for none), then the items.
inline QByteArray sberAnswer(const QByteArray &req, const QByteArray &items, const QByteArray &amount = QByteArray(),
                             const QByteArray &ern = QByteArray())
{
    QByteArray a = sberItem("81", sberVal(req, "01")) + sberItem("82", sberVal(req, "02"))
                   + sberItem("83", ern.isNull() ? sberVal(req, "03") : ern);
    const QByteArray am = amount.isNull() ? sberVal(req, "04") : amount;
    if (am != "-" && !am.isNull())
        a += sberItem("84", am);
    a += sberItem("5f0a", sberVal(req, "5f0a"));
    return sberFrame(a + items);
}

// An approval with the slip and the reference number.
inline QByteArray sberOk(const QByteArray &req, const QString &slip, const QByteArray &rrn = "123456789012")
{
    return sberAnswer(req, sberItem("a1", "Y") + sberItem("9b", "00") + sberItem("98", rrn)
                               + sberItem("9c", ibm866(slip)));
}

struct SberChunk {
    QByteArray bytes;
    int delayMs = 0;
};

class SberPeer : public QObject
{
public:
    using Reply = std::function<QList<SberChunk>(const QByteArray &req)>;

    SberPeer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
    // The terminal goes away: no new connection, and the open ones closed.
    void hangUp()
    {
        server.close();
        for (QTcpSocket *s : server.findChildren<QTcpSocket *>())
            s->close();
    }

    void reply(const Reply &r) { replies << r; }
    // One block made from the request.
    void answer(const std::function<QByteArray(const QByteArray &req)> &make)
    {
        replies << [make](const QByteArray &req) { return QList<SberChunk>{{make(req), 0}}; };
    }
    // Nothing at all for the next request.
    void silence()
    {
        replies << [](const QByteArray &) { return QList<SberChunk>(); };
    }

    QList<QByteArray> requests;
    int connections = 0;
    // Runs when a request has arrived, before the answer.
    std::function<void(const QByteArray &req)> onRequest;
    QTcpServer server;

private:
    void onRead(QTcpSocket *s)
    {
        buf += s->readAll();
        while (buf.size() >= 2) {
            const int l = (uchar(buf.at(0)) << 8) | uchar(buf.at(1));
            if (buf.size() < l + 2)
                return;
            const QByteArray req = buf.left(l + 2);
            buf.remove(0, l + 2);
            requests << req;
            if (onRequest)
                onRequest(req);
            if (replies.isEmpty())
                continue;
            const QList<SberChunk> chunks = replies.takeFirst()(req);
            int at = 0;
            for (const SberChunk &c : chunks) {
                at += c.delayMs;
                if (at == 0)
                    s->write(c.bytes);
                else
                    QTimer::singleShot(at, s, [s, b = c.bytes] { s->write(b); });
            }
        }
    }

    QByteArray buf;
    QList<Reply> replies;
};

} // namespace z7test

#endif
