#include "net/Tcp.h"

#include <QDebug>
#include <QTcpSocket>

Tcp::Tcp(const QString &name, QObject *parent)
    : QObject(parent), fName(name), fSocket(new QTcpSocket(nullptr))
{
    connect(fSocket, &QTcpSocket::connected, this, &Tcp::slConnected);
    connect(fSocket, &QTcpSocket::disconnected, this, &Tcp::slDisconnected);
    connect(fSocket, &QTcpSocket::readyRead, this, &Tcp::slReadBlk);
}

Tcp::~Tcp()
{
    fSocket->disconnect(this);
    fSocket->abort();
    delete fSocket;
}

QAbstractSocket::SocketState Tcp::getState() const
{
    return fSocket->state();
}

void Tcp::setDbg(bool dbg, int level)
{
    fDbg = dbg;
    fDbgLevel = level;
    qDebug() << "Tcp::setDbg:" << dbg << level;
}

void Tcp::setLastError(const QString &place)
{
    fLastError = QString("Tcp: %1 %2 %3").arg(place, fName, fSocket->errorString());
}

void Tcp::setOtmenaError(const QString &place)
{
    fLastError = QString("Tcp: %1 %2 %3").arg(place, fName, tr("Операция отменена оператором"));
}

void Tcp::slConnected()
{
    fConnected = true;
    if (fLowDelay)
        fSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void Tcp::setLowDelay(bool on)
{
    fLowDelay = on;
    if (fSocket->state() == QAbstractSocket::ConnectedState)
        fSocket->setSocketOption(QAbstractSocket::LowDelayOption, on ? 1 : 0);
}

bool Tcp::isLowDelay() const
{
    return fSocket->socketOption(QAbstractSocket::LowDelayOption).toInt() != 0;
}

void Tcp::waitSocket(int waitMs)
{
    // On the program's stopwatch a pass first takes what the socket holds
    // already, then waits on the socket itself: an answer is taken the
    // moment it arrives, with no round of the event loop in between. The
    // events still run after each pass, a pass lasting a few milliseconds at
    // most (the windows stay alive, a cancel is seen; one millisecond while
    // a countdown is shown, which is told on the whole second); a test clock
    // keeps the passes as they are.
    if (fClock || fSocket->state() != QAbstractSocket::ConnectedState)
        return;
    if (fSocket->bytesAvailable() > 0) {
        slReadBlk();
        return;
    }
    fSocket->waitForReadyRead(waitMs);
}

void Tcp::slDisconnected()
{
    if (fDbg)
        qDebug() << "Tcp::slDisconnected:" << fSocket->state();
    fDisconnected = true;
}

void Tcp::slReadBlk()
{
    if (fDbg)
        qDebug() << "Tcp::slReadBlk id:" << fName << fConnected << fRcvStopped << fSocket->bytesAvailable();
    fBuf.append(fSocket->readAll());
    if (fDbg)
        qDebug() << "Tcp::slReadBlk id size:" << fName << fBuf.size();
    if (fDbgLevel > 1)
        qDebug() << "Tcp::slReadBlk id data:" << fName << QString::fromLatin1(fBuf.toHex());
    if (fRcvStopped)
        fBuf.clear();
}

bool Tcp::init(const QString &host, int port, int timeoutSec, const QString &logId, bool logFlag,
               bool emitProgress, bool *cancelFlag)
{
    if (fDbg)
        qDebug() << "Tcp::init:" << host << port << timeoutSec << logId << fName << logFlag << fSocket->state();
    fHost = host;
    fPort = port;
    fTimeout = timeoutSec;
    fRcvStopped = false;
    fBuf.clear();
    fLastError.clear();
    if (fSocket->state() == QAbstractSocket::ConnectedState)
        return true;

    fConnected = false;
    fSocket->connectToHost(host, quint16(port), QIODevice::ReadWrite);
    NetWatch watch(fClock);
    bool cancelled = false;
    bool refused = false;
    const bool ended = watch.poll(qint64(timeoutSec) * 1000, [&](int el) {
        if (fConnected) {
            if (fDbg)
                qDebug() << "Tcp::init ok elap:" << fName << el;
            return true;
        }
        // A refused (or otherwise failed) connect leaves the socket
        // unconnected: nothing more is coming, the answer is now.
        if (fSocket->state() == QAbstractSocket::UnconnectedState)
            return refused = true;
        if (cancelFlag && *cancelFlag)
            return cancelled = true;
        int rest;
        if (emitProgress && NetWatch::countdownDue(el, timeoutSec, &rest))
            emit sgWaitRcv(rest);
        return false;
    });
    if (ended && !cancelled && !refused)
        return true;
    if (cancelled)
        setOtmenaError("init");
    else
        setLastError("init");
    return false;
}

bool Tcp::reconnect()
{
    return init(fHost, fPort, fTimeout, QString(), true, false, nullptr);
}

bool Tcp::snd(const QByteArray &data, int timeoutSec)
{
    if (fDbg)
        qDebug() << "Tcp::snd:" << fName << fSocket->state() << timeoutSec << data.size();
    if (fDbgLevel > 1)
        qDebug() << "Tcp::snd data:" << fName << QString::fromLatin1(data.toHex());
    fRcvStopped = false;
    fBuf.clear();
    fLastError.clear();
    if (fSocket->state() == QAbstractSocket::UnconnectedState && !reconnect()) {
        setLastError("sndinit");
        if (fDbg)
            qDebug() << "Tcp::snd init err:" << fSocket->errorString();
        return false;
    }
    // Bytes written to a socket still connecting (a connect that timed out)
    // or closing would only wait in its buffer: they are not sent.
    if (fSocket->state() != QAbstractSocket::ConnectedState) {
        fLastError = QString("Tcp: snd %1 %2").arg(fName, tr("нет соединения"));
        if (fDbg)
            qDebug() << "Tcp::snd not connected:" << fSocket->state();
        return false;
    }
    const qint64 n = fSocket->write(data);
    const bool sent = n == data.size() && flushed(timeoutSec);
    if (fDbg)
        qDebug() << "Tcp::/snd:" << n << data.size() << sent;
    if (sent)
        return true;
    setLastError("snd");
    if (fDbg)
        qDebug() << "Tcp::snd err:" << fLastError;
    return false;
}

bool Tcp::flushed(int timeoutSec)
{
    // A short acknowledgement must leave now, not at the next round of the
    // event loop: the peer may be waiting for it before it goes on.
    fSocket->flush();
    if (fSocket->state() != QAbstractSocket::ConnectedState)
        return false;
    if (fSocket->bytesToWrite() == 0)
        return true;
    NetWatch watch(fClock);
    bool lost = false;
    const bool ended = watch.poll(qint64(timeoutSec) * 1000, [&](int) {
        if (fSocket->state() != QAbstractSocket::ConnectedState)
            return lost = true;
        if (fClock)
            fSocket->flush();
        else
            fSocket->waitForBytesWritten(1);
        return fSocket->bytesToWrite() == 0;
    });
    return ended && !lost && fSocket->bytesToWrite() == 0;
}

QByteArray Tcp::rcv(int timeoutSec, bool *ok, bool emitProgress, bool exactTimeout, bool *cancelFlag,
                    bool closeIsError)
{
    bool okLocal = false;
    if (!ok)
        ok = &okLocal;
    if (fDbg)
        qDebug() << "Tcp::rcv:" << fName << timeoutSec << static_cast<void *>(ok) << exactTimeout
                 << static_cast<void *>(cancelFlag) << emitProgress << closeIsError << fSocket->state();
    fLastError.clear();
    if (fSocket->state() == QAbstractSocket::UnconnectedState) {
        *ok = reconnect();
        if (!*ok) {
            setLastError("rcvinit");
            if (fDbg)
                qDebug() << "Tcp::rcv init err:" << fName << fLastError;
            QByteArray out = fBuf;
            fBuf.clear();
            return out;
        }
    }
    int tmt = timeoutSec;
    if (!exactTimeout) {
        tmt = qMax(timeoutSec, 60);
        if (fDbg)
            qDebug() << "Tcp::rcv newtmt:" << tmt;
    }
    *ok = false;
    NetWatch watch(fClock);
    int el = 0;
    bool closed = false;
    const bool ended = watch.poll(qint64(tmt) * 1000, [&](int ms) {
        if (fBuf.isEmpty())
            waitSocket(emitProgress ? 1 : kSocketWaitMs);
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
            qDebug() << "Tcp::rcv ok id elap size:" << fName << el << fBuf.size();
        if (fDbgLevel > 1)
            qDebug() << "Tcp::rcv ok id data:" << fName << QString::fromLatin1(fBuf.toHex());
        QByteArray out = fBuf;
        fBuf.clear();
        return out;
    }
    if (closed) {
        if (fDbg)
            qDebug() << "Tcp::rcv not connected:" << fName << fSocket->state();
        *ok = false;
        if (fDbg)
            qDebug() << "Tcp::rcv close:" << fSocket->state() << fSocket->errorString();
        setLastError("rcvclose");
        fBuf.clear();
        if (fDbg)
            qDebug() << "Tcp::rcv errclose:" << fName << el << *ok;
        return QByteArray();
    }
    // time-out or cancel
    if (fDbg)
        qDebug() << "Tcp::rcv err id ok size:" << fName << *ok << fBuf.size();
    if (fDbgLevel > 1)
        qDebug() << "Tcp::rcv err id data:" << fName << QString::fromLatin1(fBuf.toHex());
    if (cancelFlag && *cancelFlag)
        setOtmenaError("rcv");
    else
        setLastError("rcv");
    fBuf.clear();
    if (fDbg)
        qDebug() << "Tcp::/rcv id ok lasterror:" << fName << *ok << fLastError;
    return QByteArray();
}

int Tcp::dropWaiting()
{
    // What the system holds for the socket comes in first, without a round
    // of the event loop; what is already in the program's buffer goes too.
    if (fSocket->state() == QAbstractSocket::ConnectedState)
        while (fSocket->waitForReadyRead(0)) {
        }
    if (fSocket->bytesAvailable() > 0)
        slReadBlk();
    const int n = fBuf.size();
    if (fDbg && n > 0)
        qDebug() << "Tcp::dropWaiting id size:" << fName << n;
    fBuf.clear();
    return n;
}

void Tcp::termRcv()
{
    fRcvStopped = true;
}

void Tcp::term()
{
    if (fDbg)
        qDebug() << "Tcp::term:" << fSocket->state();
    if (fSocket->state() == QAbstractSocket::UnconnectedState) {
        fConnected = false;
        fRcvStopped = true;
        fDisconnected = true;
        return;
    }
    fDisconnected = false;
    fSocket->disconnectFromHost();
    NetWatch watch(fClock);
    int el = 0;
    if (watch.poll(3000, [this](int) { return fDisconnected; }, &el))
        fConnected = false;
    else
        fLastError = QString("Tcp: term %1 %2").arg(fName, tr("соединение не закрыто"));
    if (fDbg)
        qDebug() << "Tcp::/term:" << fSocket->state() << fDisconnected << el;
}
