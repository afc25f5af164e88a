#ifndef TCPWITHEVENT_H
#define TCPWITHEVENT_H

#include "net/NetWatch.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpSocket;

// The second TCP client: the calls of Tcp with a connect countdown
// (sgWaitCon), a connect time-out capped at 180 s, a receive that may take
// the peer's close as the normal end of the data (closeIsError false), the
// socket's own error texts, and no bytes thrown away but at the caller's
// asking (dropWaiting). Used for the FTP control and data connections and by
// drivers that read until the peer closes.
class TcpWithEvent : public QObject
{
    Q_OBJECT
public:
    TcpWithEvent(const QString &name, QObject *parent = nullptr);
    ~TcpWithEvent() override;

    [[nodiscard]] bool init(const QString &host, int port, int timeoutSec, const QString &logId, bool emitProgress,
              bool *cancelFlag);
    [[nodiscard]] bool snd(const QByteArray &data, int timeoutSec);
    QByteArray rcv(int timeoutSec, bool *ok, bool emitProgress, bool exactTimeout, bool *cancelFlag,
                   bool closeIsError);
    void term();
    // Waits until the peer's side has every byte sent (none left in the
    // program nor unacknowledged in the system), as long as some of them
    // leave at least every lossSec seconds; false when they stop leaving,
    // the connection ends, or a flag given is up.
    [[nodiscard]] bool waitSent(int lossSec, bool *cancelFlag, bool *stopFlag);
    // Reads and throws away what already waits on the connection (a late
    // answer to an earlier request); returns the number of bytes dropped.
    // For a caller whose peer sends nothing unasked.
    int dropWaiting();

    QString getLastError() const { return fLastError; }
    QAbstractSocket::SocketState getState() const;
    QHostAddress localAddress() const;
    void setDbg(bool dbg) { fDbg = dbg; }
    void setUDbg(int level) { fUDbg = level; }
    int uDbg() const { return fUDbg; }

    // Takes over a socket that is already connected (a connection accepted
    // from a peer); the previous socket is released. Bytes already waiting
    // on it go to the receive buffer.
    void takeSocket(QTcpSocket *socket);

    void setClock(const NetWatch::Source &source) { fClock = source; }

signals:
    void sgWaitCon(int rest);
    void sgWaitRcv(int rest);

public slots:
    void slWriteBlk(qint64 len);

private slots:
    void slConnected();
    void slDisconnected();
    void slReadBlk();

private:
    void attach();
    [[nodiscard]] bool reconnect();
    // Bytes sent that the peer has not yet acknowledged, the program's
    // buffer included.
    qint64 unsentBytes() const;

    QObject *fParent;
    bool fWritten = false;
    qint64 fBytesWritten = 0;
    bool fConnected = false;
    bool fDisconnected = false;
    QString fName;
    QString fHost;
    int fPort = 0;
    int fTimeout = 0;
    QTcpSocket *fSocket;
    QByteArray fBuf;
    QString fLastError;
    bool fDbg = false;
    int fUDbg = 0;
    NetWatch::Source fClock;
};

#endif
