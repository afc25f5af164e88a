#ifndef Z7_TESTS_DEVICES_FFD12PEER_H
#define Z7_TESTS_DEVICES_FFD12PEER_H

// An FFD 1.2 register double (used by the driver and the start-up tests) on a loopback TCP port: reads frames of a
// 4-byte big-endian length and a JSON text, keeps sessions (with the hash
// checked), a receipt, a shift, a drawer and marking checks, records every
// command, and can be told to split, delay, drop, close on or garble its
// answers, or to answer a command with a code of its own.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QTcpServer;
class QTcpSocket;

namespace z7test {

class Ffd12Peer : public QObject
{
public:
    enum Fault {
        None,
        Split,     // the answer in pieces: 2 bytes, then the rest a little later
        Garble,    // a text that is not JSON
        Silent,    // no answer at all
        Close,     // the command is executed, the connection closed, no answer
        NegLen,    // a negative length prefix
        TopLen,    // a length prefix of the int's top (7FFFFFFFh)
        Longer,    // more bytes than the prefix announces
        NoResult,  // an answer without "result"
        NotObject, // valid JSON that is no object ("[0]")
        Empty,     // the command is not executed, the connection closed
        Late       // the answer held back until sendLate()
    };

    explicit Ffd12Peer(QObject *parent = nullptr);
    ~Ffd12Peer() override;

    quint16 port() const;
    // The connections open now.
    int live() const { return liveLinks; }

    struct Req
    {
        QString text;      // the JSON text as received
        QVariantMap obj;   // parsed
        QString cmd;       // its "command"
        bool valid = false;
    };
    const QList<Req> &requests() const { return reqs; }
    QStringList commands() const;
    // The last request of this command (empty when none).
    Req last(const QString &cmd) const;
    void clear() { reqs.clear(); }

    // The next n answers to cmd carry this fault.
    void fault(const QString &cmd, Fault f, int n = 1);
    // The next n answers to cmd are this result (with description), the
    // command is not executed.
    void result(const QString &cmd, int code, const QString &descr = QString(), int n = 1);
    // Keys merged into the answers of cmd (persistent).
    void extra(const QString &cmd, const QVariantMap &keys) { extras[cmd] = keys; }
    // Writes the answer held back by Late now; false when none is held.
    bool sendLate();

    // Credentials the register accepts.
    QString login = QStringLiteral("admin");
    QString password;
    QString conPassword;
    QString lastKey;   // the session key last handed out

    // Register state.
    bool sessionOpen = false;
    bool shiftOpen = false;
    int shiftNum = 7;
    bool expired = false;
    bool paper = true;
    bool lid = true;
    qint64 cash = 0;     // drawer
    qint64 bring = 0, withdraw = 0;
    // The shift's counters of each receipt kind (sale, sale return,
    // purchase, purchase return): cash kept, non-cash, receipts.
    struct Counter
    {
        qint64 cash = 0, ecash = 0;
        int qty = 0;
    };
    Counter counters[4];
    bool chekOpen = false;
    int chekType = 0;
    int chekStatus = 0;  // "checkInfo"/"status" when no receipt is open
    int chekSum = 0;
    int sumAdjust = 0;   // added to "checkSum" by each AddGoods
    int chekNum = 10;
    int fdNum = 100;
    QString ffdTotalVer = QStringLiteral("1.2");
    QList<int> taxSystem = {0};
    bool markedGoods = false;
    int fnStatus = 3;
    // Marking checks: the answers to the polls in turn (merged into a
    // success answer); when none is left a poll is complete with raw 15,
    // or never complete with pollsNeverEnd.
    QList<QVariantMap> polls;
    bool pollsNeverEnd = false;
    int acceptRaw = 15;

private:
    void onConnection();
    void onData(QTcpSocket *s);
    void handle(QTcpSocket *s, const QByteArray &body);
    QVariantMap execute(const Req &r);
    void send(QTcpSocket *s, const QByteArray &frame, Fault f);

    QTcpServer *server;
    QHash<QTcpSocket *, QByteArray> bufs;
    QList<Req> reqs;
    int liveLinks = 0;
    QHash<QString, QList<Fault>> faults;
    QHash<QString, QList<QVariantMap>> results;
    QHash<QString, QVariantMap> extras;
    QTcpSocket *lateSock = nullptr;
    QByteArray lateFrame;
};

} // namespace z7test

#endif
