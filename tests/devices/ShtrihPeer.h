#ifndef Z7_TESTS_DEVICES_SHTRIHPEER_H
#define Z7_TESTS_DEVICES_SHTRIHPEER_H

// A scripted Shtrih register for the driver tests and the bench: the frame
// and the ENQ/ACK/NAK handshake of the device side, answers from a script
// per command, a record of every command executed, and faults on demand.
// It plays on a pseudo-terminal (serial()) or on a loopback TCP server
// (listen()); the byte logic is the same for both.

#include "support/PtyPeer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <functional>

namespace z7test {

class ShtrihPeer : public QObject
{
    Q_OBJECT
public:
    ShtrihPeer();
    ~ShtrihPeer() override;

    // Serial: starts the device on a pseudo-terminal; the port to open.
    QString serial();
    // TCP: a loopback server on an ephemeral port; the port.
    int listen();

    // Answers (whole answer data) for a command code (1 byte, or FFh and the
    // sub-code), used in order; after them the default: code echoed, 00.
    void script(const QByteArray &code, const QList<QByteArray> &answers);
    // A register with state: answers the command data when it gives a
    // non-empty answer; the script and the default answer the rest. Runs on
    // the peer's thread with the peer locked.
    std::function<QByteArray(const QByteArray &cmd)> respond;

    // Faults.
    int badLrc = 0;        // the next answers go out with a wrong LRC
    int busy = 0;          // the next answers carry code 80 (printing)
    bool busyForever = false;
    int other = 0;         // the next answers echo another command
    bool silent = false;   // nothing answered, not even ENQ
    bool nakAll = false;   // every frame answered with NAK
    bool dieMidFrame = false; // the next answer stops after STX and LEN; dead afterwards
    int splitMs = 0;       // TCP: answers cut in two segments this far apart
    QByteArray enqReply;   // sent in place of the reply to ENQ when set
    int paceBaud = 0;      // serial: each step takes the wire time of its bytes at this speed

    // The line is back after dieMidFrame: the register answers again.
    void revive();

    // Every command executed (data without STX, LEN, LRC) and the ENQs seen.
    QList<QByteArray> executed() const;
    int enqCount() const;
    QByteArray rawReceived() const;
    // Bytes sent as the device.
    qint64 sentCount() const;
    // TCP: takes what the host has handed to the network on the last
    // connection within ms, with no event loop running (bytes still in the
    // host's own buffer do not arrive); true when some came.
    bool readHostNow(int ms);

    // The byte logic: consumes what it handles, returns what to send.
    QByteArray feed(QByteArray &in);

    static QByteArray frame(const QByteArray &data, bool badLrc = false);

private:
    QByteArray answerTo(const QByteArray &cmd);
    void tcpRead();

    mutable QMutex lock;
    QHash<QByteArray, QList<QByteArray>> answers;
    QList<QByteArray> done;
    QByteArray raw;
    QByteArray pending;
    bool hasPending = false;
    bool dead = false;
    int enqs = 0;
    qint64 sent = 0;
    PtyPeer pty;
    QTcpServer server;
    QList<QPointer<class QTcpSocket>> clients;
};

} // namespace z7test

#endif
