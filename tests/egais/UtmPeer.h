#ifndef Z7_TESTS_EGAIS_UTMPEER_H
#define Z7_TESTS_EGAIS_UTMPEER_H

// A transport module on the loopback: answers "METHOD path" by a table of
// replies (404 for anything else), records every raw request, can stay
// silent or answer late.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>

namespace z7test {

struct UtmReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/xml; charset=utf-8";
    bool silent = false;   // never answers
    int delayMs = 0;       // answers after this long
    bool hangUp = false;   // closes the connection without an answer
    int cutAt = -1;        // sends the whole length but only this many bytes of the body, then closes
    // Announces a body of this many bytes and sends them as the client takes
    // them ('x' after 'x', never more than 4 MiB ahead of it): a reply of
    // gigabytes that costs the test no memory.
    qint64 endless = 0;
};

struct UtmRequest
{
    QByteArray method, path, raw, body;
    QByteArray header(const QByteArray &name) const
    {
        const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
        for (const QByteArray &line : head.split('\n')) {
            const int c = line.indexOf(':');
            if (c > 0 && line.left(c).trimmed().toLower() == name.toLower())
                return line.mid(c + 1).trimmed();
        }
        return QByteArray();
    }
    int headerCount(const QByteArray &name) const
    {
        int n = 0;
        const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
        for (const QByteArray &line : head.split('\n')) {
            const int c = line.indexOf(':');
            if (c > 0 && line.left(c).trimmed().toLower() == name.toLower())
                ++n;
        }
        return n;
    }
};

class UtmPeer : public QTcpServer
{
public:
    UtmPeer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                auto *buf = new QByteArray;
                connect(s, &QObject::destroyed, [buf] { delete buf; });
                connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
                    *buf += s->readAll();
                    for (;;) {
                        const int head = buf->indexOf("\r\n\r\n");
                        if (head < 0)
                            return;
                        const int len = lengthOf(buf->left(head));
                        if (buf->size() < head + 4 + len)
                            return;
                        UtmRequest r;
                        r.raw = buf->left(head + 4 + len);
                        r.body = buf->mid(head + 4, len);
                        const QList<QByteArray> first = buf->left(buf->indexOf("\r\n")).split(' ');
                        r.method = first.value(0);
                        r.path = first.value(1);
                        buf->remove(0, head + 4 + len);
                        const Admit a = admit ? admit(r) : Admit::Answer;
                        if (a == Admit::Never) {
                            s->abort();
                            return;
                        }
                        requests << r;
                        if (onRequest)
                            onRequest(r);
                        if (a == Admit::Silent) {
                            s->abort();
                            return;
                        }
                        answer(s, r);
                        if (onAnswered)
                            onAnswered();
                    }
                });
            }
        });
    }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString port() const { return QString::number(serverPort()); }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port(), path); }
    void on(const QByteArray &method, const QByteArray &path, const UtmReply &reply)
    {
        routes.insert(method + ' ' + path, reply);
    }
    void on(const QByteArray &method, const QByteArray &path, const QByteArray &body, int status = 200)
    {
        UtmReply r;
        r.body = body;
        r.status = status;
        on(method, path, r);
    }
    QList<QByteArray> lines() const
    {
        QList<QByteArray> l;
        for (const UtmRequest &r : requests)
            l << r.method + ' ' + r.path;
        return l;
    }

    QList<UtmRequest> requests;
    QHash<QByteArray, UtmReply> routes;
    // Told of each request as it arrives, before it is answered.
    std::function<void(const UtmRequest &)> onRequest;
    // Asked of each request as it arrives, before anything else: whether
    // the module takes and answers it, never has it (the connection gone,
    // nothing recorded), or takes it and leaves it unanswered (the
    // connection gone); and told once an answer went out.
    enum class Admit { Answer, Never, Silent };
    std::function<Admit(const UtmRequest &)> admit;
    std::function<void()> onAnswered;
    // The body bytes of endless replies sent so far.
    qint64 endlessSent = 0;

private:
    static int lengthOf(const QByteArray &head)
    {
        for (const QByteArray &line : head.split('\n')) {
            const int c = line.indexOf(':');
            if (c > 0 && line.left(c).trimmed().toLower() == "content-length")
                return line.mid(c + 1).trimmed().toInt();
        }
        return 0;
    }
    void answer(QTcpSocket *s, const UtmRequest &r)
    {
        UtmReply rep;
        const auto it = routes.constFind(r.method + ' ' + r.path);
        if (it != routes.constEnd()) {
            rep = *it;
        } else {
            rep.status = 404;
            rep.body = "not found";
            rep.contentType = "text/plain";
        }
        if (rep.silent)
            return;
        if (rep.hangUp) {
            s->disconnectFromHost();
            return;
        }
        const QByteArray text = "HTTP/1.1 " + QByteArray::number(rep.status)
                                + (rep.status == 200 ? " OK" : " Error") + "\r\nContent-Type: " + rep.contentType
                                + "\r\nContent-Length: " + QByteArray::number(rep.body.size()) + "\r\n\r\n"
                                + rep.body;
        QPointer<QTcpSocket> ps(s);
        if (rep.endless > 0) {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: " + rep.contentType
                     + "\r\nContent-Length: " + QByteArray::number(rep.endless) + "\r\n\r\n");
            const QByteArray block(64 * 1024, 'x');
            const auto more = [this, ps, block, total = rep.endless] {
                while (ps && ps->bytesToWrite() < 64 * block.size() && endlessSent < total) {
                    const qint64 n = qMin<qint64>(block.size(), total - endlessSent);
                    endlessSent += n;
                    ps->write(block.constData(), n);
                }
            };
            connect(s, &QTcpSocket::bytesWritten, this, more);
            more();
            return;
        }
        if (rep.cutAt >= 0) {
            s->write(text.left(text.size() - rep.body.size() + rep.cutAt));
            s->flush();
            s->disconnectFromHost();
            return;
        }
        if (rep.delayMs > 0)
            QTimer::singleShot(rep.delayMs, this, [ps, text] {
                if (ps)
                    ps->write(text);
            });
        else
            s->write(text);
    }
};

// A module in a thread of its own, as a real one answers without waiting
// for the client's event loop; one route.
class UtmPeerThread : public QThread
{
public:
    UtmPeerThread(const QByteArray &method, const QByteArray &path, const UtmReply &reply)
        : m(method), p(path), r(reply)
    {
        start();
        ready.acquire();
    }
    ~UtmPeerThread() override
    {
        quit();
        wait();
    }
    QString port() const { return QString::number(fPort.load()); }

protected:
    void run() override
    {
        UtmPeer peer;
        peer.on(m, p, r);
        fPort = peer.serverPort();
        ready.release();
        exec();
    }

private:
    QByteArray m, p;
    UtmReply r;
    QSemaphore ready;
    std::atomic<int> fPort{0};
};

} // namespace z7test

#endif
