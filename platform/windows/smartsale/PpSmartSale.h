#ifndef Z7_PLATFORM_WINDOWS_SMARTSALE_PPSMARTSALE_H
#define Z7_PLATFORM_WINDOWS_SMARTSALE_PPSMARTSALE_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/windows/smartsale/PpSmartSaleBase.h"

class Rs232;

// The SmartSale bank terminal on a serial line (8N1, no flow control).
//
// A frame: STX, the payload length (two bytes, low first), the payload, and
// the CRC-16 (polynomial 8005h, start 0) of all before it, high byte first.
// The payload is a run of fields: number (1 byte), length (2 bytes, low
// first), value. The slip comes in field 90 as sub-fields
// "tag^name^value~"; the slip text is the one tagged "0xDF".
//
// Every exchange first drains what the terminal still sends (an answer to an
// earlier request is acknowledged and written to the error log), sends the
// request, acknowledges each message (ACK ACK ACK EOT; messages of
// operation 21 with one ACK or nothing, by option) and waits for the answer
// of the operation requested.
class PpSmartSale : public PpSmartSaleBase
{
    Q_OBJECT
public:
    explicit PpSmartSale(QObject *parent = nullptr);
    ~PpSmartSale() override;

    void term() override;

    struct SubFld {
        QString tag;
        QString name;
        QString value;
    };

    // The request fields.
    void addFld(int num, const QByteArray &value);
    // Replaces the field that starts at pos by the number and value of the
    // same length; false (nothing changed) otherwise.
    [[nodiscard]] bool replFld(int num, const QByteArray &value, int pos);
    void setSndpack();
    // The frame cutter: 0 a frame in rcvPack, 29 its check value is wrong,
    // -1 no STX (all thrown away), -3 / -4 more bytes needed.
    [[nodiscard]] int testRcvMsg(const QByteArray &bytes);
    // The fields of a payload into flds.
    void parseFlds(const QByteArray &payload);
    // One sub-field of field 90 at *pos; 0 or 27.
    [[nodiscard]] int getSubFld(int *pos, SubFld *sub);
    [[nodiscard]] int getChekDataSubFlds();
    void getSlipChek();
    [[nodiscard]] int getChekData() override;
    QByteArray fld(int num, bool *found) const;

    [[nodiscard]] int initSerPort(const QString &port, int speed);
    [[nodiscard]] int sndBlk(const QByteArray &bytes);
    [[nodiscard]] int sndByte(char b);
    [[nodiscard]] int sndCmd();
    [[nodiscard]] int sndAnswer();
    [[nodiscard]] int rcvCom(int tmt);
    [[nodiscard]] int rcvAnswer(int tmt);
    [[nodiscard]] int rcvClear(int tmt);

    QByteArray reqFlds;
    QByteArray sndPack;
    QByteArray rcvPack;
    QByteArray rcvAll;
    QByteArray answerPayload;
    QList<QPair<int, QByteArray>> flds;
    QList<SubFld> subFlds;
    QByteArray fld90;
    bool portOpen = false;
    QString portName;
    // The waits of the link (tests shorten them): the drain before a
    // request and the progress tick.
    int drainMs = 1000;
    int tickMs = 250;

signals:
    void sgWaitRcv(int ms);

protected:
    void put(Item item, const QString &value) override;
    void clearReq() override;
    int reqMark() const override { return reqFlds.size(); }
    [[nodiscard]] bool replOper53() override;
    [[nodiscard]] bool startLink() override;
    [[nodiscard]] int obmenCom(bool testTrans, bool user, bool testStatus) override;
    QString answerFld(int num, bool *found) const override;
    void getRrnFromLine(const QString &line) override;
    void rptSverkaSlip(const QStringList &lines) override;
    void logRequest(const QString &what) override;

private:
    void dbgPrintFlds(const QString &title, const QList<QPair<int, QByteArray>> &list);
    // An answer of an earlier request found by the drain.
    void logStray();
    QString hex(const QByteArray &b) const { return QString::fromLatin1(b.toHex(' ')); }
    QString head() const { return logPrefix + QStringLiteral(" PpSmartSale::"); }

    Rs232 *com;
};

#endif
