#ifndef Z7_TESTS_DEVICES_MSTARPEER_H
#define Z7_TESTS_DEVICES_MSTARPEER_H

// A scripted M-STAR register on a pseudo-terminal. It answers ENQ with ACK
// at its own line speed only, reads request frames (STX, password, id, two
// hex command characters, fields, ETX, two hex XOR characters), checks the
// link password (error 06) and the checksum (error 07), and answers with the
// fields set for the command (02h and 01h by their number), keeping the
// register tables in memory (11h reads, 12h writes a table row; table 20
// row 0 is the link password). On demand it answers with another id, an error code with
// its texts, silence, a body cut before ETX, a wrong
// checksum or an error field that is no hex.

#include "devices/DeviceParams.h"
#include "support/PtyPeer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>

namespace z7test {

class MStarPeer
{
public:
    MStarPeer();
    ~MStarPeer();

    // Starts the register; the port to open ("/dev/pts/N").
    QString serial();
    QString slave() const { return pty.slave(); }

    struct Req
    {
        int id = 0;
        int cmd = 0;
        QByteArray password;
        QList<QByteArray> fields;
        QByteArray raw;
    };
    enum Fault { None, OtherId, Silence, CutBody, BadCrc, BadErrField };
    // The two error characters a BadErrField answer carries.
    QByteArray badErrChars = "0G";

    void setSpeed(int speed);                     // 0 answers at any speed
    // Above 0: the line's time at this speed passes for every byte of a
    // request and of its answer (the benchmark's paced register).
    int paceBaud = 0;
    // The bytes the register sent.
    qint64 sentCount() const;
    void setPassword(const QByteArray &pwd);
    // The fields of the answer to cmd (02h and 01h: to that number).
    void setAnswer(int cmd, const QList<QByteArray> &fields);
    void setInfo(int n, const QList<QByteArray> &fields);
    void setReg(int n, const QList<QByteArray> &fields);
    // A registered register with FN, serial number 00106712345678, in its
    // open shift 41 with receipt 7 next and FD 157 last, registered for FFD
    // 1.2 with marked goods, its payment rows 0 to 15 named "Opl<row>" (row 1
    // non-cash, row 3 prepayment) and 42 characters a line.
    void setRegistered();
    // The device parameters of a driver on this register ("Не искать").
    TypeDopOborudFrParam param(const QString &port, bool main = true) const;
    // The fields of the answer to cmd whose first field is n (C7h: a tag).
    void setAnswerFor(int cmd, int n, const QList<QByteArray> &fields);
    // The next n answers to cmd carry this fault.
    void fault(int cmd, Fault f, int n = 1);
    // The next answer to cmd is an error with these texts.
    void fail(int cmd, int code, const QList<QByteArray> &texts);
    // Register table cells: table, row -> value.
    void setCell(int table, int row, const QByteArray &value);
    QByteArray cell(int table, int row) const;

    // The next answers to cmd, one per request, before its usual answer.
    void queueAnswer(int cmd, const QList<QByteArray> &fields);
    // The register document types (first field of 30h) of the documents the
    // register closed (31h accepted while one was open), in order.
    QList<int> docs() const;
    // The register document type of the document open now, -1 for none.
    int openDoc() const;
    // The command codes received from the n-th request on.
    QList<int> cmds(int from = 0) const;

    QList<Req> requests() const;
    int count(int cmd) const;
    int enqCount() const;
    QByteArray rawReceived() const { return pty.received(); }

    // An answer frame: STX, id, command, error, fields each closed by FS,
    // ETX, the XOR of bytes 1 to ETX as two hex characters.
    static QByteArray answer(int id, int cmd, int err, const QList<QByteArray> &fields);
    static QByteArray hex2(int v);
    static char xorOf(const QByteArray &b, int from);

private:
    QByteArray feed(QByteArray &in);
    QByteArray reply(const Req &r);

    mutable QMutex lock;
    QByteArray pwd = "QOLB";
    int speed = 0;
    QHash<int, QList<QByteArray>> answers;
    QHash<int, QList<QByteArray>> info;
    QHash<int, QList<QByteArray>> regs;
    QHash<QString, QList<QByteArray>> answersFor;
    QHash<int, QList<Fault>> faults;
    QHash<int, QPair<int, QList<QByteArray>>> fails;
    QMap<QString, QByteArray> cells;
    QHash<int, QList<QList<QByteArray>>> queued;
    QList<int> closed;
    int openType = -1;
    QList<Req> reqs;
    int enqs = 0;
    qint64 sentBytes = 0;
    PtyPeer pty;
};

} // namespace z7test

#endif
