// Loopback peers, clocks and log capture shared by the network tests.
#pragma once

#include "net/NetWatch.h"
#include "support/ClosedPort.h"
#include "support/HttpRequest.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <QTcpServer>

#include <list>
#include <memory>
#include <QTcpSocket>
#include <QUrl>
#include <QThread>
#include <functional>
#include <memory>

#include <ostream>

// Readable QString values in test failures.
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << '"' << s.toStdString() << '"';
}

namespace nettest {

// Folder of the fixtures (tests/data).
inline QString dataDir()
{
    const QString env = qEnvironmentVariable("Z7_TEST_SOURCE_DIR");
    if (!env.isEmpty())
        return env + "/tests/data";
    return QFileInfo(QString(__FILE__)).absolutePath() + "/../data";
}

// Runs the event loop until cond holds or ms pass; returns cond().
inline bool spin(const std::function<bool()> &cond, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return cond();
}

// A loopback port nothing answers on, held until the program ends so that
// nothing else (another test, another copy of the suite) takes it meanwhile.
inline quint16 closedPort()
{
    static std::list<std::unique_ptr<z7test::ClosedPort>> held;
    held.emplace_back(new z7test::ClosedPort);
    return held.back()->port();
}
// "127.0.0.1:<closed port>" and "<scheme>://127.0.0.1:<closed port>".
inline QString closedHostPort()
{
    return QStringLiteral("127.0.0.1:%1").arg(closedPort());
}
inline QString closedUrl(const QString &scheme = QStringLiteral("http"))
{
    return scheme + QStringLiteral("://") + closedHostPort();
}

// Clock whose first two readings are 0 and every later one `step` ms more:
// the first pass of a wait sees 0 ms, the next step, 2 x step ...
struct StepClock {
    explicit StepClock(qint64 stepMs) : step(stepMs) {}
    NetWatch::Source source()
    {
        return [this]() {
            last = qMax<qint64>(0, n - 1) * step;
            ++n;
            return last;
        };
    }
    qint64 step;
    qint64 n = 0;
    qint64 last = 0;
};

// Real time run faster: a wait of `factor` seconds lasts one real second.
struct FastClock {
    explicit FastClock(qint64 f) : factor(f) { timer.start(); }
    NetWatch::Source source()
    {
        return [this]() { return timer.elapsed() * factor; };
    }
    qint64 factor;
    QElapsedTimer timer;
};

// Scripted TCP peer on 127.0.0.1: accepts connections, keeps what it got,
// and answers each received line through `onLine` when that is set.
struct Peer {
    Peer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this]() {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                conns << s;
                if (!greeting.isEmpty())
                    s->write(greeting);
                QObject::connect(s, &QTcpSocket::readyRead, [this, s]() {
                    const QByteArray in = s->readAll();
                    got += in;
                    pending += in;
                    int at;
                    while ((at = pending.indexOf("\r\n")) >= 0) {
                        const QByteArray line = pending.left(at);
                        pending.remove(0, at + 2);
                        lines << QString::fromUtf8(line);
                        if (onLine)
                            onLine(s, line);
                    }
                });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
    QTcpSocket *last() const { return conns.isEmpty() ? nullptr : conns.last(); }
    bool waitConn(int count = 1) { return spin([&]() { return conns.size() >= count; }); }

    QTcpServer server;
    QList<QTcpSocket *> conns;
    QByteArray greeting;
    QByteArray got;
    QByteArray pending;
    QStringList lines;
    std::function<void(QTcpSocket *, const QByteArray &)> onLine;
};

// Collects the messages written to the Qt debug channel while alive.
struct LogCapture {
    LogCapture()
    {
        lines().clear();
        prev = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(prev); }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg) { lines() << msg; }
    bool has(const QString &part) const
    {
        for (const QString &l : lines())
            if (l.contains(part))
                return true;
        return false;
    }
    QtMessageHandler prev;
};

inline QByteArray httpAnswer(int code, const QByteArray &reason, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(code) + " " + reason + "\r\nContent-Type: text/plain\r\n"
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Local HTTP responder: answers every complete request with `answer`
// (nothing at all while it is empty) and closes; keeps every request.
struct Responder {
    Responder()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this]() {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                auto buf = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, buf]() {
                    *buf += s->readAll();
                    if (z7test::wholeHttpRequest(*buf) < 0)
                        return;
                    request = *buf;
                    requests << *buf;
                    buf->clear();
                    if (onRequest)
                        onRequest(request);
                    const QByteArray a = queue.isEmpty() ? answer : queue.takeFirst();
                    if (a.isEmpty())
                        return;
                    s->write(a);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QUrl url(const QString &path = "/") const
    {
        return QUrl(QString("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }
    QTcpServer server;
    QByteArray request;
    QList<QByteArray> requests;
    // The answers of the next requests in turn, then answer for every other
    // (empty: no answer at all).
    QList<QByteArray> queue;
    QByteArray answer;
    // Called with each request before it is answered.
    std::function<void(const QByteArray &)> onRequest;
};

} // namespace nettest
