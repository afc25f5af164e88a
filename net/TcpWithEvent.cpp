#include "net/TcpWithEvent.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTcpSocket>
#include <QThread>

#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

static const int MaxConnectSec = 180;

// The socket is the client's own child, so it lives exactly as long as the
// client does; the client itself goes with the given parent.
TcpWithEvent::TcpWithEvent(const QString &name, QObject *parent)
    : QObject(parent), fParent(parent), fName(name)
{
    qDebug() << "TcpWithEvent::TcpWithEvent:" << name << static_cast<void *>(parent);
    fSocket = new QTcpSocket(this);
    qDebug() << "TcpWithEvent::/TcpWithEvent:" << name;
    fBuf.clear();
    attach();
}

TcpWithEvent::~TcpWithEvent()
{
    fSocket->disconnect(this);
    fSocket->abort();
}

void TcpWithEvent::attach()
{
    connect(fSocket, &QTcpSocket::connected, this, &TcpWithEvent::slConnected);
    connect(fSocket, &QTcpSocket::disconnected, this, &TcpWithEvent::slDisconnected);
    connect(fSocket, &QTcpSocket::readyRead, this, &TcpWithEvent::slReadBlk);
}

void TcpWithEvent::takeSocket(QTcpSocket *socket)
{
    if (!socket || socket == fSocket)
        return;
    fSocket->disconnect(this);
    fSocket->abort();
    fSocket->deleteLater();
    fSocket = socket;
    fSocket->setParent(this);
    fBuf.clear();
    fLastError.clear();
    fConnected = fSocket->state() == QAbstractSocket::ConnectedState;
    attach();
    if (fSocket->bytesAvailable() > 0)
        slReadBlk();
}

QAbstractSocket::SocketState TcpWithEvent::getState() const
{
    return fSocket->state();
}

QHostAddress TcpWithEvent::localAddress() const
{
    return fSocket->localAddress();
}

void TcpWithEvent::slConnected()
{
    fConnected = true;
}

void TcpWithEvent::slDisconnected()
{
    fDisconnected = true;
}

void TcpWithEvent::slWriteBlk(qint64 len)
{
    if (fDbg)
        qDebug() << "TcpWithEvent::slWritedBlk id:" << fName;
    fBytesWritten = len;
    fWritten = true;
}

void TcpWithEvent::slReadBlk()
{
    if (fDbg)
        qDebug() << "TcpWithEvent::slReadBlk id:" << fName;
    fBuf.append(fSocket->readAll());
    if (fDbg)
        qDebug() << "TcpWithEvent::slReadBlk id size:" << fName << fBuf.size() << fBuf.left(20);
    if (fUDbg > 1)
        qDebug() << "TcpWithEvent::slReadBlk id data:" << fName << fBuf;
}

bool TcpWithEvent::init(const QString &host, int port, int timeoutSec, const QString &logId,
                        bool emitProgress, bool *cancelFlag)
{
    if (fDbg)
        qDebug() << "TcpWithEvent::init parent id state ipa ipp timeout fl:" << static_cast<void *>(fParent)
                 << logId << fSocket->state() << host << port << timeoutSec << emitProgress
                 << static_cast<void *>(cancelFlag);
    if (unsigned(timeoutSec) > unsigned(MaxConnectSec)) {
        qDebug() << "TcpWithEvent::init id timeouterr !!!!!!!!!!!!:" << logId << timeoutSec;
        timeoutSec = MaxConnectSec;
    }
    QCoreApplication::processEvents();
    fHost = host;
    fPort = port;
    fTimeout = timeoutSec;
    fName = logId;
    fBuf.clear();
    fLastError.clear();
    if (fSocket->state() == QAbstractSocket::ConnectedState)
        return true;

    fConnected = false;
    fSocket->connectToHost(host, quint16(port), QIODevice::ReadWrite);
    NetWatch watch(fClock);
    int el = 0;
    bool cancelled = false;
    bool refused = false;
    const bool ended = watch.poll(qint64(timeoutSec) * 1000, [&](int ms) {
        if (cancelFlag && *cancelFlag)
            return cancelled = true;
        if (fConnected)
            return true;
        // A refused (or otherwise failed) connect leaves the socket
        // unconnected: nothing more is coming, the answer is now.
        if (fSocket->state() == QAbstractSocket::UnconnectedState)
            return refused = true;
        int rest;
        if (emitProgress && NetWatch::countdownDue(ms, timeoutSec, &rest))
            emit sgWaitCon(rest);
        return false;
    }, &el);
    if (!ended || refused) {
        fLastError = fSocket->errorString();
        if (fDbg)
            qDebug() << "TcpWithEvent::init err:" << fLastError << host << port << el;
        return false;
    }
    if (cancelled) {
        if (fDbg)
            qDebug() << "TcpWithEvent::init otmena elap:" << fName << el;
        fLastError = tr("Отмена обмена");
        return false;
    }
    if (fDbg)
        qDebug() << "TcpWithEvent::init ok elap:" << fName << el;
    return true;
}

bool TcpWithEvent::reconnect()
{
    return init(fHost, fPort, fTimeout, fName, true, nullptr);
}

bool TcpWithEvent::snd(const QByteArray &data, int timeoutSec)
{
    if (fDbg)
        qDebug() << "TcpWithEvent::snd:" << fName << fSocket->state() << timeoutSec << data.size();
    if (fUDbg > 1)
        qDebug() << "TcpWithEvent::snd data:" << fName << data;
    fBuf.clear();
    fWritten = false;
    fLastError.clear();
    if (fSocket->state() == QAbstractSocket::UnconnectedState && !reconnect()) {
        fLastError = fSocket->errorString();
        if (fDbg)
            qDebug() << "TcpWithEvent::snd init err:" << fSocket->errorString();
        return false;
    }
    // Bytes written to a socket still connecting or closing would only wait
    // in its buffer: they are not sent.
    if (fSocket->state() != QAbstractSocket::ConnectedState) {
        fLastError = tr("Нет соединения");
        if (fDbg)
            qDebug() << "TcpWithEvent::snd not connected:" << fName << fSocket->state();
        return false;
    }
    const qint64 n = fSocket->write(data);
    if (n == data.size())
        return true;
    fLastError = fSocket->errorString();
    if (fDbg)
        qDebug() << "TcpWithEvent::snd err:" << fLastError << timeoutSec;
    return false;
}

QByteArray TcpWithEvent::rcv(int timeoutSec, bool *ok, bool emitProgress, bool exactTimeout,
                             bool *cancelFlag, bool closeIsError)
{
    bool okLocal = false;
    if (!ok)
        ok = &okLocal;
    if (fDbg)
        qDebug() << "TcpWithEvent::rcv:" << fName << timeoutSec << static_cast<void *>(ok) << exactTimeout
                 << static_cast<void *>(cancelFlag) << emitProgress << closeIsError << fSocket->state();
    fLastError.clear();
    if (fSocket->state() == QAbstractSocket::UnconnectedState) {
        if (!closeIsError) {
            *ok = true;
            if (fDbg)
                qDebug() << "TcpWithEvent::rcv state=close id ok size:" << fName << *ok << fBuf.size();
            if (fUDbg > 1)
                qDebug() << "TcpWithEvent::rcv state=close id data:" << fName << fBuf;
            QByteArray out = fBuf;
            fBuf.clear();
            return out;
        }
        *ok = reconnect();
        if (!*ok) {
            fLastError = fSocket->errorString();
            if (fDbg)
                qDebug() << "TcpWithEvent::rcv init err:" << fName << fLastError;
            QByteArray out = fBuf;
            fBuf.clear();
            return out;
        }
    }
    int tmt = timeoutSec;
    if (!exactTimeout) {
        tmt = qMax(timeoutSec, 60);
        if (fDbg)
            qDebug() << "TcpWithEvent::rcv newtmt:" << fName << tmt;
    }
    *ok = false;
    NetWatch watch(fClock);
    int el = 0;
    bool closed = false;
    const bool ended = watch.poll(qint64(tmt) * 1000, [&](int ms) {
        if (!fBuf.isEmpty())
            return true;
        int rest;
        if (emitProgress && NetWatch::countdownDue(ms, tmt, &rest))
            emit sgWaitRcv(rest);
        if (cancelFlag && *cancelFlag)
            return true;
        return closed = fSocket->state() != QAbstractSocket::ConnectedState;
    }, &el);
    if (ended && !fBuf.isEmpty()) {
        *ok = true;
        if (fDbg)
            qDebug() << "TcpWithEvent::rcv ok id elap size:" << fName << el << fBuf.size();
        if (fUDbg > 1)
            qDebug() << "TcpWithEvent::rcv ok id data:" << fName << fBuf;
        QByteArray out = fBuf;
        fBuf.clear();
        return out;
    }
    if (closed) {
        if (fDbg)
            qDebug() << "TcpWithEvent::rcv not connected:" << fName << fSocket->state();
        if (closeIsError) {
            *ok = false;
            if (fDbg)
                qDebug() << "TcpWithEvent::rcv close:" << fName << fSocket->state() << fSocket->errorString();
            fLastError = fSocket->errorString();
            fBuf.clear();
            if (fDbg)
                qDebug() << "TcpWithEvent::rcv errclose:" << fName << el << *ok;
            return QByteArray();
        }
        *ok = true;
        if (fDbg)
            qDebug() << "TcpWithEvent::rcv okclose:" << fName << el << *ok << fBuf.size();
        return fBuf;
    }
    if (fDbg)
        qDebug() << "TcpWithEvent::rcv err id ok size:" << fName << *ok << fBuf.size();
    if (fUDbg > 1)
        qDebug() << "TcpWithEvent::rcv err id data:" << fName << fBuf;
    fLastError = cancelFlag && *cancelFlag ? tr("Операция отменена оператором") : fSocket->errorString();
    fBuf.clear();
    if (fDbg)
        qDebug() << "TcpWithEvent::/rcv id ok lasterror:" << fName << *ok << fLastError;
    return QByteArray();
}

qint64 TcpWithEvent::unsentBytes() const
{
    qint64 n = fSocket->bytesToWrite();
#ifdef Q_OS_LINUX
    // what the system holds still: not sent, or sent and not acknowledged
    int queued = 0;
    const qintptr fd = fSocket->socketDescriptor();
    if (fd >= 0 && ::ioctl(int(fd), SIOCOUTQ, &queued) == 0 && queued > 0)
        n += queued;
#endif
    return n;
}

bool TcpWithEvent::waitSent(int lossSec, bool *cancelFlag, bool *stopFlag)
{
    NetWatch watch(fClock);
    watch.start();
    qint64 left = unsentBytes();
    int lastMove = 0;
    for (;;) {
        if (left == 0)
            return true;
        if (fSocket->state() != QAbstractSocket::ConnectedState) {
            fLastError = fSocket->errorString();
            return false;
        }
        if ((cancelFlag && *cancelFlag) || (stopFlag && *stopFlag))
            return false;
        const int el = watch.elapsed();
        if (el - lastMove >= lossSec * 1000) {
            fLastError = tr("Данные не передаются");
            if (fDbg)
                qDebug() << "TcpWithEvent::waitSent no progress:" << fName << left << lossSec;
            return false;
        }
        // a pass waits a little on the socket, so that the wait does not
        // spin while the line carries the bytes; a test clock keeps passes
        // as they are
        if (!fClock) {
            if (fSocket->bytesToWrite() > 0)
                fSocket->waitForBytesWritten(10);
            else
                QThread::msleep(1);
        }
        QCoreApplication::processEvents();
        const qint64 now = unsentBytes();
        if (now < left) {
            left = now;
            lastMove = watch.elapsed();
        }
    }
}

int TcpWithEvent::dropWaiting()
{
    // Let the bytes already at the socket come in first.
    QCoreApplication::processEvents();
    if (fSocket->bytesAvailable() > 0)
        slReadBlk();
    const int n = fBuf.size();
    if (fDbg && n > 0)
        qDebug() << "TcpWithEvent::dropWaiting id size:" << fName << n << fBuf.left(20);
    fBuf.clear();
    return n;
}

void TcpWithEvent::term()
{
    if (fDbg)
        qDebug() << "TcpWithEvent::term:" << fName << fSocket->state();
    if (fSocket->state() == QAbstractSocket::UnconnectedState)
        return;
    fDisconnected = false;
    fSocket->disconnectFromHost();
    NetWatch watch(fClock);
    int el = 0;
    const bool closed = watch.poll(3000, [this](int) { return fDisconnected; }, &el);
    if (!closed)
        fLastError = tr("Соединение не закрыто");
    if (fDbg)
        qDebug() << "TcpWithEvent::/term:" << fName << fSocket->state() << closed << el;
}
