#include "ShtrihPeer.h"

#include <QTcpSocket>
#include <QThread>

#include <sys/prctl.h>
#include <QTimer>

namespace z7test {

ShtrihPeer::ShtrihPeer() = default;

ShtrihPeer::~ShtrihPeer()
{
    pty.stop();
    server.close();
}

QString ShtrihPeer::serial()
{
    pty.answer([this](QByteArray &in) {
        const int before = in.size();
        const QByteArray out = feed(in);
        // The line carries the request before the device can answer, and
        // the answer before the host has it.
        if (paceBaud > 0) {
            // Sleeps of a few bytes' time are kept short: no timer slack.
            ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
            QThread::usleep(ulong((before - in.size() + out.size()) * 10 * 1000000LL / paceBaud));
        }
        return out;
    });
    return pty.slave();
}

int ShtrihPeer::listen()
{
    if (server.isListening())
        return server.serverPort();
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            clients << s;
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                QByteArray in = s->readAll();
                QMutexLocker l(&lock);
                raw += in;
                l.unlock();
                const QByteArray out = feed(in);
                if (out.isEmpty())
                    return;
                if (splitMs > 0 && out.size() > 2) {
                    const int half = out.size() / 2;
                    s->write(out.left(half));
                    s->flush();
                    const QByteArray rest = out.mid(half);
                    QPointer<QTcpSocket> p(s);
                    QTimer::singleShot(splitMs, this, [p, rest] {
                        if (p) {
                            p->write(rest);
                            p->flush();
                        }
                    });
                } else {
                    s->write(out);
                    s->flush();
                }
            });
        }
    });
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

void ShtrihPeer::script(const QByteArray &code, const QList<QByteArray> &list)
{
    QMutexLocker l(&lock);
    answers[code] = list;
}

QList<QByteArray> ShtrihPeer::executed() const
{
    QMutexLocker l(&lock);
    return done;
}

int ShtrihPeer::enqCount() const
{
    QMutexLocker l(&lock);
    return enqs;
}

qint64 ShtrihPeer::sentCount() const
{
    QMutexLocker l(&lock);
    return sent;
}

bool ShtrihPeer::readHostNow(int ms)
{
    QTcpSocket *s = clients.isEmpty() ? nullptr : clients.last().data();
    // The socket's own wait reads and hands the bytes to the handler above.
    return s && (s->bytesAvailable() > 0 || s->waitForReadyRead(ms));
}

QByteArray ShtrihPeer::rawReceived() const
{
    QMutexLocker l(&lock);
    return raw + pty.received();
}

QByteArray ShtrihPeer::frame(const QByteArray &data, bool bad)
{
    QByteArray f;
    f.append(char(0x02));
    f.append(char(data.size()));
    f.append(data);
    char lrc = char(data.size());
    for (char c : data)
        lrc ^= c;
    f.append(bad ? char(lrc ^ 0x5A) : lrc);
    return f;
}

QByteArray ShtrihPeer::answerTo(const QByteArray &cmd)
{
    const bool ext = uchar(cmd.at(0)) == 0xFF;
    const QByteArray code = cmd.left(ext ? 2 : 1);
    QByteArray a;
    auto it = answers.find(code);
    if (respond)
        a = respond(cmd);
    if (a.isEmpty())
        a = it != answers.end() && !it->isEmpty() ? it->takeFirst() : code + QByteArray(1, '\0');
    if (busyForever || busy > 0) {
        if (busy > 0)
            --busy;
        a = code + QByteArray(1, char(80));
    }
    if (other > 0) {
        --other;
        a[ext ? 1 : 0] = char(uchar(a.at(ext ? 1 : 0)) ^ 0x01);
    }
    return a;
}

void ShtrihPeer::revive()
{
    QMutexLocker l(&lock);
    dead = false;
    dieMidFrame = false;
}

QByteArray ShtrihPeer::feed(QByteArray &in)
{
    QMutexLocker l(&lock);
    QByteArray out;
    while (!in.isEmpty()) {
        if (dead || silent) {
            in.clear();
            break;
        }
        const char b = in.at(0);
        if (b == 0x06) { // the host took the answer
            hasPending = false;
            in.remove(0, 1);
        } else if (b == 0x15) { // the host wants it again: it stays pending
            in.remove(0, 1);
        } else if (b == 0x05) {
            in.remove(0, 1);
            ++enqs;
            if (!enqReply.isEmpty()) {
                out += enqReply;
            } else if (hasPending) {
                out += char(0x06);
                out += frame(pending, badLrc > 0);
                if (badLrc > 0)
                    --badLrc;
            } else {
                out += char(0x15);
            }
        } else if (b == 0x02) {
            if (in.size() < 2 || in.size() < uchar(in.at(1)) + 3)
                break; // wait for the rest
            const int len = uchar(in.at(1));
            const QByteArray f = in.left(len + 3);
            in.remove(0, len + 3);
            const QByteArray data = f.mid(2, len);
            if (nakAll || len == 0 || frame(data) != f) {
                out += char(0x15);
                continue;
            }
            out += char(0x06);
            done << data;
            pending = answerTo(data);
            hasPending = true;
            if (dieMidFrame) {
                out += frame(pending).left(2);
                dead = true;
                break;
            }
            out += frame(pending, badLrc > 0);
            if (badLrc > 0)
                --badLrc;
        } else {
            in.remove(0, 1);
        }
    }
    sent += out.size();
    return out;
}

} // namespace z7test
