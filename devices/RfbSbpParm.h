#ifndef RFBSBPPARM_H
#define RFBSBPPARM_H

#include <QObject>
#include <QString>
#include <QStringList>

#include "common/DopReportSource.h"

class BinTabDsr;
class JrnCurCh;
class OperationProgress;
class QWidget;
class RfbSbp;

// The desk's SBP payment through the bank's QR API (RaifPay): reads the
// table "Параметры RaifPay", registers a QR code for the receipt sum, puts
// it on the QR display, asks the bank once a second until the payment is
// made, declined or cancelled or the wait runs out, and writes the bank slip
// ("BANKCHEK") and the bank's payment reply (the "SBPRPL" chain) into the
// receipt. Results: 0 paid; 10, 11, 13 the set-up failed; 12 cancelled by
// the operator; 14 and 15 the registered code could not be kept on the disk
// (the buyer is not shown it); 16 no code left waiting in the receipt; 100
// plus a code of the client otherwise (109: not paid in time).
//
// The last registered QR code is kept in "dat/rfbsbp.last" of the work
// folder, so the report "СБП: Проверка последней оплаты" asks about it after
// a restart too. While the buyer may pay it, the receipt holds its mark, a
// terminal error record ("PPERR") of a text of its own with the code's
// identity and sum, on the disk before the buyer is shown the code: a
// receipt back after a restart with the mark is settled with the bank
// (sbpSettle) before anything pays it again. The wait's end takes the mark
// out in the receipt's next write, the one that holds the bank's answer.
class RfbSbpParm : public QObject, public DopReportSource
{
    Q_OBJECT
public:
    explicit RfbSbpParm(QObject *parent = nullptr);
    ~RfbSbpParm() override;

    // Reads the settings and starts the client: 0, 10 (no description),
    // 11 (no file name), 13 (no "SBPRPL" record kind) or 100 plus a code of
    // the client.
    [[nodiscard]] int init();
    // Pays the sum in kopecks for the open receipt; parent holds the
    // progress window (may be null). Paid, the receipt takes the bank's slip,
    // its answer and the payment record `paid` (when given) in one write;
    // not paid, the bank's last answer.
    [[nodiscard]] int sbpOpl(qint64 summa, JrnCurCh *chek, QWidget *parent, const QByteArray &paid = QByteArray());
    // The receipt back after a restart with the mark of a code whose wait
    // never ended: the bank asked about that code. Paid: 0, the receipt as
    // sbpOpl leaves a paid one; declined: 108, the mark settled; not paid
    // yet: the wait again, the code shown again, as sbpOpl's; the bank not
    // reached or not answering: its code, the mark kept. 16 without a mark.
    [[nodiscard]] int sbpSettle(JrnCurCh *chek, QWidget *parent, const QByteArray &paid = QByteArray());
    // The receipt's mark of a code left waiting: its place (-1 none), with
    // the code's identity and sum.
    static int markAt(JrnCurCh *chek, QString *qrId = nullptr, qint64 *summa = nullptr);
    // Whether a result leaves the mark in the receipt: the bank's word on
    // the code not known.
    static bool markKept(int code);
    QString getErrText(int code);
    // One payment query of the last registered QR code: 0 paid, else 100
    // plus the client's code.
    [[nodiscard]] int getStatLastPay();

    void getReports(QStringList *list) override;
    [[nodiscard]] int execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent) override;
    // The text of the last report's result.
    QString getLastMsg() override;

    void chkToSl();
    [[nodiscard]] int chkToJrn(const QString &kind);
    [[nodiscard]] int rplToJrn();
    void chkToLog();

    void setRptExecWin(QWidget *parent);
    void progress(const QString &text);
    void delRptExecWin();

    // The client, made by init (tests put a loopback base URL into it).
    RfbSbp *rfbSbp = nullptr;
    // One polling step in milliseconds (one second).
    int stepMs = 1000;
    // The slip lines of the current payment.
    QStringList chekLines;

    // Settings read by init (the key never reaches a log line).
    QString merchant;
    bool test = false;
    int paySec = 0;
    int msgLevel = 0;
    bool dbg = false;
    int sbprpl = 0;
    int initRez = -1;

    static const QString TabName;
    static const QString RptName;

public slots:
    void slOtmena();
    void slWait(int sec);

private:
    QString lastFile() const;
    // False (logged) when the disk did not take the file.
    [[nodiscard]] bool saveLast();
    void loadLast();
    // The registered code's mark into the receipt and its file; false (the
    // mark taken out again) when the disk did not take it.
    [[nodiscard]] bool putMark();
    // The code on the QR display, the bank asked once a second until the
    // wait ends; then the receipt's write of its answer. The result.
    [[nodiscard]] int waitPay(QWidget *parent, const QByteArray &paid);
    // The end of the wait with result rez: the mark out, the bank's answer
    // (its slip and `paid` on 0) in, the receipt written; rez.
    [[nodiscard]] int endPay(int rez, const QByteArray &paid);
    // The payload "dat/rfbsbp.last" keeps for the code, empty when it keeps
    // another's.
    QString lastPayload(const QString &qrId) const;

    BinTabDsr *dsr = nullptr;
    QString fileName;
    QString key;
    const int offset = 100;
    QStringList rptList;
    JrnCurCh *chek = nullptr;
    QWidget *parentWidget = nullptr;
    OperationProgress *win = nullptr;
    bool flOk = false, flOtmenaEn = false, flOtmena = false;
    int lastRptRez = 0;
};

// The component; empty unless the SBP settings configure it.
extern RfbSbpParm *prfbsbpparm;

#endif
