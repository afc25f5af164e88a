#include "net/TcpForShtrih.h"

#include <QDebug>
#include <QTcpSocket>

TcpForShtrih::TcpForShtrih(const QString &name, QObject *parent)
    : QObject(parent), fName(name), fSocket(new QTcpSocket(nullptr))
{
    connect(fSocket, &QTcpSocket::connected, this, &TcpForShtrih::slConnected);
    connect(fSocket, &QTcpSocket::disconnected, this, &TcpForShtrih::slDisconnected);
    connect(fSocket, &QTcpSocket::bytesWritten, this, &TcpForShtrih::slWriteBlk);
    connect(fSocket, &QTcpSocket::readyRead, this, &TcpForShtrih::slReadBlk);
}

TcpForShtrih::~TcpForShtrih()
{
    fSocket->disconnect(this);
    fSocket->abort();
    delete fSocket;
}

QAbstractSocket::SocketState TcpForShtrih::getState() const
{
    return fSocket->state();
}

void TcpForShtrih::slWriteBlk(qint64 len)
{
    fBytesWritten = len;
    fWritten = true;
}

void TcpForShtrih::slReadBlk()
{
    fBuf.append(fSocket->readAll());
}

bool TcpForShtrih::init(const QString &host, int port, int timeoutSec, bool logFlag)
{
    qDebug() << "TcpForShtrih::init:" << fName << host << port << timeoutSec << logFlag << fSocket->state();
    fHost = host;
    fPort = port;
    fTimeout = timeoutSec;
    fBuf.clear();
    fLastError.clear();
    if (fSocket->state() == QAbstractSocket::ConnectedState)
        return true;
    fConnected = false;
    fSocket->connectToHost(host, quint16(port), QIODevice::ReadWrite);
    NetWatch watch(fClock);
    int el = 0;
    if (!watch.poll(qint64(timeoutSec) * 1000, [this](int) { return fConnected; }, &el)) {
        fLastError = fSocket->errorString();
        return false;
    }
    if (fDbg)
        qDebug() << "TcpForShtrih::init ok elap:" << fName << el;
    return true;
}

bool TcpForShtrih::snd(const QByteArray &data, int timeoutSec)
{
    if (fDbg)
        qDebug() << "TcpForShtrih::snd:" << fName << fSocket->state() << timeoutSec << data.size();
    if (fDbgLevel > 1)
        qDebug() << "TcpForShtrih::snd data:" << fName << data;
    fBuf.clear();
    fWritten = false;
    fLastError.clear();
    if (fSocket->state() == QAbstractSocket::UnconnectedState && !init(fHost, fPort, fTimeout, true)) {
        if (fDbg)
            qDebug() << "TcpForShtrih::snd init err:" << fSocket->errorString();
        return false;
    }
    const qint64 n = fSocket->write(data);
    if (n != data.size()) {
        fLastError = fSocket->errorString();
        if (fDbg)
            qDebug() << "TcpForShtrih::snd write err:" << fLastError << n;
        return false;
    }
    NetWatch watch(fClock);
    int el = 0;
    const bool ended = watch.poll(qint64(timeoutSec) * 1000, [this](int) {
        return fWritten || fSocket->state() != QAbstractSocket::ConnectedState;
    }, &el);
    if (!ended && fDbg)
        qDebug() << "TcpForShtrih::snd no write report in time:" << fName << timeoutSec;
    if (fWritten) {
        if (fDbg)
            qDebug() << "TcpForShtrih::/snd:" << n << fBytesWritten << data.size() << el;
        return fBytesWritten == data.size();
    }
    fLastError = fSocket->errorString();
    if (fDbg)
        qDebug() << "TcpForShtrih::snd err:" << fLastError << timeoutSec << el;
    return false;
}

QByteArray TcpForShtrih::rcv(int timeoutSec, bool *ok, bool emitProgress, bool exactTimeout,
                             bool *cancelFlag, bool closeIsError)
{
    bool okLocal = false;
    if (!ok)
        ok = &okLocal;
    if (fDbg)
        qDebug() << "TcpForShtrih::rcv:" << fName << timeoutSec << static_cast<void *>(ok) << exactTimeout
                 << static_cast<void *>(cancelFlag) << emitProgress << closeIsError << fSocket->state();
    fLastError.clear();
    if (fSocket->state() == QAbstractSocket::UnconnectedState) {
        *ok = init(fHost, fPort, fTimeout, true);
        if (!*ok) {
            fLastError = fSocket->errorString();
            if (fDbg)
                qDebug() << "TcpForShtrih::rcv init err:" << fName << fLastError;
            QByteArray out = fBuf;
            fBuf.clear();
            return out;
        }
    }
    int tmt = timeoutSec;
    if (!exactTimeout) {
        tmt = qMax(timeoutSec, 60);
        if (fDbg)
            qDebug() << "TcpForShtrih::rcv newtmt:" << tmt;
    }
    *ok = false;
    NetWatch watch(fClock);
    int el = 0;
    const bool ended = watch.poll(qint64(tmt) * 1000, [this](int) {
        return !fBuf.isEmpty() || fSocket->state() != QAbstractSocket::ConnectedState;
    }, &el);
    if (ended && !fBuf.isEmpty()) {
        *ok = true;
        if (fDbg)
            qDebug() << "TcpForShtrih::rcv ok id elap size:" << fName << el << fBuf.size();
        if (fDbgLevel > 1)
            qDebug() << "TcpForShtrih::rcv ok id data:" << fName << fBuf;
        QByteArray out = fBuf;
        fBuf.clear();
        return out;
    }
    if (ended) {
        if (fDbg)
            qDebug() << "TcpForShtrih::rcv not connected:" << fName << fSocket->state();
        if (fDbg)
            qDebug() << "TcpForShtrih::rcv close:" << fSocket->state() << fSocket->errorString();
        fLastError = fSocket->errorString();
        fBuf.clear();
        if (fDbg)
            qDebug() << "TcpForShtrih::rcv errclose:" << fName << el << *ok;
        return QByteArray();
    }
    if (fDbg)
        qDebug() << "TcpForShtrih::rcv err id ok size:" << fName << *ok << fBuf.size();
    if (fDbgLevel > 1)
        qDebug() << "TcpForShtrih::rcv err id data:" << fName << fBuf;
    fLastError = fSocket->errorString();
    fBuf.clear();
    if (fDbg)
        qDebug() << "TcpForShtrih::/rcv id ok lasterror:" << fName << *ok << fLastError;
    return QByteArray();
}

void TcpForShtrih::term()
{
    if (fDbg)
        qDebug() << "TcpForShtrih::term:" << fSocket->state();
    if (fSocket->state() == QAbstractSocket::UnconnectedState)
        return;
    fDisconnected = false;
    fSocket->disconnectFromHost();
    NetWatch watch(fClock);
    if (!watch.poll(30000, [this](int) { return fDisconnected; }))
        fLastError = tr("Соединение не закрыто");
    if (fDbg)
        qDebug() << "TcpForShtrih::/term:" << fSocket->state() << fDisconnected;
}
