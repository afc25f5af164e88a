#ifndef TCPFORSHTRIH_H
#define TCPFORSHTRIH_H

#include "net/NetWatch.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// A reduced Tcp whose snd waits until the socket reports the bytes written
// and succeeds only when the reported count equals the length. No countdown,
// no cancel flag, no dropping of late bytes; errors are the socket's texts.
class TcpForShtrih : public QObject
{
    Q_OBJECT
public:
    TcpForShtrih(const QString &name, QObject *parent = nullptr);
    ~TcpForShtrih() override;

    [[nodiscard]] bool init(const QString &host, int port, int timeoutSec, bool logFlag);
    [[nodiscard]] bool snd(const QByteArray &data, int timeoutSec);
    QByteArray rcv(int timeoutSec, bool *ok, bool emitProgress, bool exactTimeout, bool *cancelFlag,
                   bool closeIsError);
    void term();

    QString getLastError() const { return fLastError; }
    QAbstractSocket::SocketState getState() const;
    void setDbg(bool dbg, int level)
    {
        fDbg = dbg;
        fDbgLevel = level;
    }

    void setClock(const NetWatch::Source &source) { fClock = source; }

private slots:
    void slConnected() { fConnected = true; }
    void slDisconnected() { fDisconnected = true; }
    void slWriteBlk(qint64 len);
    void slReadBlk();

private:
    QString fName;
    QString fHost;
    int fPort = 0;
    int fTimeout = 0;
    QTcpSocket *fSocket;
    QByteArray fBuf;
    QString fLastError;
    bool fDbg = false;
    int fDbgLevel = 0;
    bool fWritten = false;
    qint64 fBytesWritten = 0;
    bool fConnected = false;
    bool fDisconnected = false;
    NetWatch::Source fClock;
};

#endif
