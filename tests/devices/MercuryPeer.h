#ifndef Z7_TESTS_DEVICES_MERCURYPEER_H
#define Z7_TESTS_DEVICES_MERCURYPEER_H

// A scripted Mercury-119F register on a pseudo-terminal: it reads request
// frames byte for byte (STX, LEN, CMD, DATA, CRC-16/CCITT), keeps the device
// parameters in a map (5Ch reads them, 57h writes them), decodes document
// parts (53h) into their TLVs, answers the firmware request (45h), and on
// demand answers with scripted frames, an error code, silence, noise, a
// damaged CRC or a death in the middle of a frame. It answers only at its
// own line speed, as a real register does.

#include "devices/DeviceParams.h"
#include "support/PtyPeer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>

namespace z7test {

class MercuryPeer
{
public:
    MercuryPeer();
    ~MercuryPeer();

    // Starts the register; the port to open ("/dev/pts/N").
    QString serial();
    QString slave() const { return pty.slave(); }
    // The parameter record of a register on this line at 115200 baud,
    // without a search (starts the register).
    TypeDopOborudFrParam record();

    // One request as received.
    struct Req
    {
        int cmd = 0;
        QByteArray data;
    };
    // A document part (53h): its code and its TLVs in order.
    struct Doc
    {
        int code = 0;
        QList<QPair<int, QByteArray>> tlvs;
        QByteArray value(int tag) const;
    };

    // Settings, taken under the lock.
    void setParam(int nom, const QByteArray &value);
    QByteArray param(int nom) const;
    void setSpeed(int speed);             // 0 answers at any speed
    // The next answers to cmd are these raw bytes, one list entry each (in
    // place of what was scripted before).
    void script(int cmd, const QList<QByteArray> &raw);
    // The next n answers to cmd are error answers with this code.
    void fail(int cmd, int code, int n = 1);
    void setStatus(quint16 statKKT, quint8 statObor);
    void setSilent(bool on);
    // The next answer to cmd stops halfway; the register is dead afterwards.
    void dieIn(int cmd);
    // The 45h answer's data: the three texts, version bytes and number.
    void setFirmware(const QByteArray &data);

    // Keeps a fiscal storage in the parameters: a shift opening (2) opens
    // the shift of 206 and counts it, a Z report (8) closes it, every receipt
    // counts the last receipt (206), every fiscal document the last FD (200), cash in
    // and out and the cash of receipts move the cash of 305 (VLN).
    void keepStorage(bool on);

    // A queue of messages for the data operator (each beginning with its
    // 4-byte document number and the rest of the 10-byte header): A1h hands
    // out the first and the storage then waits for its receipt, A2h type 0
    // takes the receipt and drops the message; parameter 204 follows the
    // queue. With the fiscal storage kept, every fiscal document adds its
    // message.
    void ofdQueue(const QList<QByteArray> &messages);
    static QByteArray ofdMessage(quint32 nom, const QByteArray &body);
    int ofdLeft() const;
    bool ofdWaiting() const;
    QList<QByteArray> ofdReceipts() const;

    QList<Req> requests() const;
    int count(int cmd) const;
    QList<Doc> docs() const;
    QByteArray rawReceived() const { return pty.received(); }
    // Serial: each exchange takes the wire time of its bytes at this speed.
    int paceBaud = 0;
    // The bytes answered so far.
    qint64 sentCount() const;
    PtyPeer &line() { return pty; }

    // Frame builders: an answer frame and the bare frame around CMD and DATA.
    static QByteArray answer(int cmd, const QByteArray &data, quint16 statKKT = 0, int rc = 0,
                             quint8 statObor = 0);
    static QByteArray frame(int cmd, const QByteArray &data);
    static int crc(const QByteArray &bytes);
    static QByteArray le16(int v);
    static QByteArray le32(quint32 v);

private:
    QByteArray feed(QByteArray &in);
    QByteArray reply(int cmd, const QByteArray &data);

    mutable QMutex lock;
    QMap<int, QByteArray> params;
    QHash<int, QList<QByteArray>> scripted;
    QHash<int, QList<int>> fails;
    QList<Req> reqs;
    QList<Doc> documents;
    QByteArray firmware;
    int speed = 0;
    quint16 kkt = 0;
    quint8 obor = 0;
    bool silent = false;
    bool storage = false;
    void account(const Doc &d);
    void ofdParam();
    bool ofdOn = false;
    bool ofdWait = false;
    qint64 sent = 0;
    QList<QByteArray> ofdMsgs;
    QList<QByteArray> ofdKvits;
    int dieCmd = -1;
    bool dead = false;
    PtyPeer pty;
};

} // namespace z7test

#endif
