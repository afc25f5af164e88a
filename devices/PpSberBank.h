#ifndef Z7_DEVICES_PPSBERBANK_H
#define Z7_DEVICES_PPSBERBANK_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "devices/Pinpad.h"
#include "devices/TypeTLV.h"

class BinTabDsr;
class OperationProgress;
class Tcp;

// The driver of Sberbank card terminals on the shop network. Every request
// and answer is one TLV message: a two-byte big-endian length, in protocol 2
// the marker 96 F2 (request) or 97 F2 (answer), then the items. The terminal
// sends status messages ("INF") while it works; the final answer must carry
// the request's Message ID, ECR, ERN and Request ID to be taken.
//
// A payment or refund that reached the terminal leaves a marker file
// "<ERN 8><amount 12><Request ID hex>.ern.bin" in "dat" until the desk
// confirms it (oplTerm) or it is cancelled: before the next operation the
// driver cancels such a leftover (VOI), so an interrupted payment never
// charges the buyer twice.
//
// Results of the exchange: 0 approved, 1 not done (no link, bad call),
// 2 refused or stopped by the terminal, 3 approved for another amount,
// 5 cancelled by the cashier, 6 no answer in time.
class PpSberBank : public Pinpad
{
    Q_OBJECT
public:
    explicit PpSberBank(QObject *parent = nullptr);
    ~PpSberBank() override;

    // The interface.
    [[nodiscard]] bool init(const TypePinpadParam &prm) override;
    void term() override;
    [[nodiscard]] bool testLink() override;
    [[nodiscard]] int opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent) override;
    void oplTerm() override;
    [[nodiscard]] int avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip) override;
    [[nodiscard]] int vzvRrn(JrnCurCh *ch, bool mainFr, int summa, const QString &rrn, bool printSlip,
               QWidget *parent) override;
    [[nodiscard]] int testNewParm(const TypePinpadParam &prm) override;
    QString vvodRRN() override;
    void setFr(FiscReg *f) override;
    QString getLastMsg() override;
    void getReports(QStringList *list) override;
    [[nodiscard]] int execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent) override;
    void lastMsg(int isErr, const QString &text) override;
    [[nodiscard]] int lastChek(QWidget *parent) override;
    [[nodiscard]] int numChek(QWidget *parent) override;
    void pkHandle(const QString &key) override;
    [[nodiscard]] int rptCheks(FrTypeSmnBeznalRpt *rpt) override;

    // ---- Messages ----
    // False when an item's length cannot be coded (the request is not sent).
    [[nodiscard]] bool creInpMsg();
    [[nodiscard]] bool putNextTLV(const TypeTLV &t);
    // Appends a length field; 0 (nothing appended) above 65535.
    [[nodiscard]] int putL(int len);
    QByteArray getT();
    [[nodiscard]] int getL();
    TypeTLV getNextTLV();
    // Copies the first answer item with the tag; 1 found, 0 not.
    int getTLV(TypeTLV *t) const;
    QString tlvvToStr(const TypeTLV &t) const;
    void initReqId();
    void setNextReqId();
    void dbgListTLV(const QString &caption, const QList<TypeTLV> &list, bool fullSlip);
    void dbgTLV(const QString &caption, const TypeTLV &t, bool fullSlip, int pos);
    // Parses the items of the message from the position into the answer list.
    void parseAnswer(const QByteArray &msg, int from);
    // The dictionary name of a tag; empty when unknown.
    QString tagName(const QByteArray &tag) const;
    static QString statusText(int id);

    // ---- Set-up and link ----
    [[nodiscard]] int testLinkInit();
    void setRptExecWin(QWidget *parent);
    void delRptExecWin();
    void progress(const QString &text);
    void setWinTitle(const QString &text);
    void lastInitMsg(int kind, const QString &text);
    [[nodiscard]] int initError();
    [[nodiscard]] int linkError(const QString &title);
    // Opens the connection of an operation when every operation opens its
    // own; 0, or linkError(title).
    [[nodiscard]] int openOperLink(const QString &logName, const QString &title);
    void closeOperLink();
    // The link is up or comes up now; otherwise "Пинпад. Нет связи.".
    [[nodiscard]] bool needLink();

    // ---- Exchange ----
    void startOutRpl();
    [[nodiscard]] bool getNextOutRpl(int n);
    [[nodiscard]] int getNextOutRplWithMsg(int n, const QString &title);
    void getOutTags();
    // An answer item whose declared length ran past the message's end.
    static bool cutShort(const TypeTLV &t) { return t.value.size() < t.length; }
    // The text of a slip item; of one cut short, the lines that came whole.
    QString slipText(const TypeTLV &t) const;
    [[nodiscard]] int testOutTagMS();
    [[nodiscard]] int testTagMS(const TypeTLV &ans, const TypeTLV &req);
    [[nodiscard]] int testIntTagO(const TypeTLV &ans, const TypeTLV &req);
    // checkAmount: an approval for another amount than asked is 3;
    // dropErnOnRefusal: the request is the one the marker names (PUR, REF),
    // whose refusal deletes it and whose approval for another amount writes
    // it anew with the amount paid.
    [[nodiscard]] int ttkRepl(const QString &title, bool checkAmount, bool dropErnOnRefusal, bool b4IsError);
    // Builds the request of the list, sends it and judges the answer.
    [[nodiscard]] int exchange(const QString &title, bool checkAmount, bool dropErnOnRefusal, bool b4IsError);

    // ---- Unfinished transactions ----
    // Replaces the marker files by the one of the operation under way; false
    // (logged) when the disk did not take it.
    [[nodiscard]] bool putErn();
    void delErn();
    [[nodiscard]] bool getErn();
    void moveErn();
    [[nodiscard]] int otmOper(const QString &title);
    [[nodiscard]] int otmOperStd(const QString &title);
    [[nodiscard]] int otmZombi();
    // The result of the last zombie cancellation's request (0 when there
    // was none).
    int zombiRc = 0;
    QString datDir() const;
    QString ernDir() const;
    QStringList ernFiles() const;
    // The markers of "dat" but those the archive did not take (ernKept).
    QStringList liveErnFiles() const;
    // Copies the marker file into the archive folder and removes it from
    // "dat"; false when the archive folder cannot be made (the file is then
    // only removed) or the copy failed (the file then stays in "dat").
    [[nodiscard]] bool archiveErn(const QString &fileName);
    // Markers that stay in "dat" only because the archive did not take them
    // (or took them and they could not be removed): the trace of an
    // operation that may have been charged. The cancellations and deletions
    // of the operations that follow leave them alone; each later archiving
    // tries them again.
    QStringList ernKept;
    // ERN and amount of a marker file name, "?" for a part that is no number.
    static QString ernOfName(const QString &fileName);
    static QString sumOfName(const QString &fileName);

    // ---- Payments ----
    // The start of a payment or refund: messages emptied, the driver ready
    // and the link up (else 1), the operation's receipt, amount, reference
    // number and title set; 0 to go on.
    // The result of a zombie cancellation for the operation after it: 5 or
    // 6 when that cancellation ended the operation's waits.
    int zombiStop(int rc) const;
    [[nodiscard]] int begOper(JrnCurCh *ch, int summa, const QString &rrnText, const QString &t);
    [[nodiscard]] int ttkChek();
    [[nodiscard]] int ttkChekStd();
    void getVcParm();
    QStringList getChek() const;
    // Writes the slip and the reference number into the receipt; a card
    // operation's receipt goes to disk at once (save).
    // False when a record did not go into the receipt or the receipt was
    // not saved (the text is in the last message).
    [[nodiscard]] bool chkToJrn(const QString &kind, bool save = true);
    // 1 when every slip line printed (or there is none), 0 at the first line
    // the register refused; its code is then in slipRc.
    [[nodiscard]] int chkToFr();
    // The slip of a finished card operation printed twice: a failure is told
    // in the last message and the error log, the operation's answer stands.
    void slipCopiesToFr();
    void otdelForFr(bool mainFr);
    bool isDvaUrLica() const;
    int otdelForUl1() const;
    int otdelForUl2() const;
    QString optRepr(const QString &field, const QString &dflt) const;

    // ---- Reports ----
    [[nodiscard]] int service(char code);
    [[nodiscard]] int ttkServ(char code, qint64 ernValue);
    void rptSverkaSlip();
    [[nodiscard]] static bool rptOdobreno(const QStringList &lines);
    static QString rptSumma(const QStringList &lines);
    static QString rptKarta(const QStringList &lines);
    void rptDatTimChek(const QStringList &lines);
    // Kopecks from a slip's text, whole (a day's total passes an int).
    [[nodiscard]] static qint64 summa(const QString &text);

    // ---- Emulation ----
    // The canned answer blocks to the request just built.
    QList<QByteArray> emulBlocks() const;
    void emulSelfTest();

    // Protocol 1 (no marker) or 2.
    int protocol = 2;
    bool dbgObm = false;
    bool dbgTag = false;
    bool emul = false;
    int emulScen = 0;
    bool linkUp = false;
    int initErr = 0;
    Tcp *tcp = nullptr;

    QByteArray outMsg;
    QByteArray rcvBuf;
    QByteArray ansMsg;
    int ansPos = 0;
    QList<TypeTLV> dict;
    QList<TypeTLV> reqList;
    QList<TypeTLV> ansList;
    // Request items.
    TypeTLV rqMsgId, rqEcr, rqErn, rqRrn, rqReqId, rqAmount, rqBufSize, rqOtdel, rqService;
    // Answer items.
    TypeTLV anMsgId, anEcr, anErn, anRrn, anReqId, anAmount, anResp, anApprove, anPds1, anPds2, anReceipt, anHost,
        anTimeout, anStatId, anStatText;
    bool hasStatText = false;
    QString pds1, pds2, receipt, hostResp;
    int ansCount = 0;

    // The title of the running operation, heading its messages.
    QString title;
    qint64 ern = 0;
    bool haveErn = false;
    qint64 ernCounter = 0;
    quint64 reqCounter = 0;
    QString rrn;
    // The card payment of the earlier receipt of a return (getVcParm).
    int vcOpl = 0;
    int otdelMain = 0;
    int otdelDop = 0;
    int otdel = 0;

    // The last payment or refund the terminal carried out (approved, or
    // approved for another amount), kept until the next operation: an
    // emergency cancellation after oplTerm finds it here.
    struct LastOper {
        bool valid = false;
        JrnCurCh *ch = nullptr;
        qint64 ern = 0;
        int amount = 0;
        QString rrn;
        bool otdelMain = true;
    } lastOper;

    // The options table.
    QString optTabName;
    QString optFile;
    BinTabDsr *optDsr = nullptr;

    // Slip date, time and number of the last rptDatTimChek.
    QString slipDatTim;
    QString slipNom;
    int sverkaCount = 0;
    qint64 sverkaSum = 0;
    // The register's code of the last slip line chkToFr could not print, and
    // of the report slip of the last ttkServ (0 printed or nothing to print).
    int slipRc = 0;
    int servSlipRc = 0;

    // Canned answers of the emulation and the wait before each.
    QList<QByteArray> emulQueue;
    int emulWaitMs = 2000;

    // The local time of the counters (tests give their own).
    std::function<QDateTime()> now;

public slots:
    void slWait(int sec);
    void slOtmena();

private:
    OperationProgress *win = nullptr;
};

#endif
