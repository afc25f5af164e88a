#ifndef TCP_H
#define TCP_H

#include "net/NetWatch.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// TCP transport of the device drivers that talk request and answer: init
// connects, snd hands a request to the network (it answers once the bytes
// have left the program, within its time-out), rcv waits for the answer (as
// often as the driver's framing needs), term closes. Every wait runs inside
// the call in polling passes that let the window events run, counts down
// through sgWaitRcv and ends at the caller's cancel flag. snd and rcv
// reconnect by themselves when the socket is unconnected.
class Tcp : public QObject
{
    Q_OBJECT
public:
    Tcp(const QString &name, QObject *parent = nullptr);
    ~Tcp() override;

    [[nodiscard]] bool init(const QString &host, int port, int timeoutSec, const QString &logId, bool logFlag,
              bool emitProgress, bool *cancelFlag);
    [[nodiscard]] bool snd(const QByteArray &data, int timeoutSec);
    QByteArray rcv(int timeoutSec, bool *ok, bool emitProgress, bool exactTimeout, bool *cancelFlag,
                   bool closeIsError);
    void term();
    // Bytes that arrive from now until the next init or snd are dropped.
    void termRcv();
    // Reads and throws away what already waits on the connection, unread
    // by the program (a late answer to an earlier request); returns the
    // number of bytes dropped. For a caller whose peer sends nothing unasked.
    int dropWaiting();

    QString getLastError() const { return fLastError; }
    QAbstractSocket::SocketState getState() const;
    void setDbg(bool dbg, int level);
    // Small writes go out at once (no Nagle delay) on every connection from
    // now on: a protocol that sends a short acknowledgement and then its
    // next request must not wait for the peer's delayed ACK in between.
    void setLowDelay(bool on);
    bool isLowDelay() const;

    // Time source of the waits (tests); an empty source is the stopwatch.
    void setClock(const NetWatch::Source &source) { fClock = source; }

signals:
    void sgWaitRcv(int rest);

private slots:
    void slConnected();
    void slDisconnected();
    void slReadBlk();

private:
    void setLastError(const QString &place);
    void setOtmenaError(const QString &place);
    [[nodiscard]] bool reconnect();
    // True when every byte written has been handed to the network within
    // the time-out.
    [[nodiscard]] bool flushed(int timeoutSec);
    // The longest wait on the socket in one pass of a receive.
    static constexpr int kSocketWaitMs = 10;
    void waitSocket(int waitMs);

    QString fName;
    QString fHost;
    int fPort = 0;
    int fTimeout = 0;
    QTcpSocket *fSocket;
    QByteArray fBuf;
    QString fLastError;
    bool fRcvStopped = true;
    bool fDbg = false;
    int fDbgLevel = 0;
    bool fLowDelay = false;
    bool fConnected = false;
    bool fDisconnected = false;
    NetWatch::Source fClock;
};

#endif
