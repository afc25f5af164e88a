#ifndef Z7_DEVICES_PPEFTPOS_H
#define Z7_DEVICES_PPEFTPOS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "devices/Pinpad.h"

class OperationProgress;
class Rs232;
class TcpWithEvent;

// The driver of bank terminals that speak the EFTPOS message protocol, on a
// serial line (framed messages in ENQ/ACK/EOT sessions) or over TCP (plain
// messages, each 14 + n bytes long).
//
// A message: code (2), terminal identifier padded with "0" to 10, data
// length in upper-case hex (2), data. Link errors 10 to 31 keep their codes
// up to the operation that returns them.
class PpEftPos : public Pinpad
{
    Q_OBJECT
public:
    explicit PpEftPos(QObject *parent = nullptr);
    ~PpEftPos() override;

    bool init(const TypePinpadParam &prm) override;
    void term() override;
    bool testLink() override;
    int opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent) override;
    void oplTerm() override;
    int avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip) override;
    int vzvRrn(JrnCurCh *ch, bool mainFr, int summa, const QString &rrn, bool printSlip,
               QWidget *parent) override;
    int testNewParm(const TypePinpadParam &prm) override;
    QString vvodRRN() override;
    void setFr(FiscReg *f) override;
    QString getLastMsg() override;
    void getReports(QStringList *list) override;
    int execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent) override;
    void lastMsg(int isErr, const QString &text) override;
    int lastChek(QWidget *parent) override;
    int numChek(QWidget *parent) override;
    void pkHandle(const QString &key) override;
    int rptCheks(FrTypeSmnBeznalRpt *rpt) override;

    // Sends one command message; 0 when sent (and acknowledged on the
    // serial line).
    int putCmd(const QString &code, const QString &data);
    // Receives the next answer other than "55" into pktAns; 28 for "5X".
    int getAns();
    // Waits ms milliseconds, letting events run.
    void wait(int ms);
    // Session-level link check of the serial line; 0 or 22.
    int testLinkCnlEft();
    int cmdCommitEft();
    void chkToLog();

    bool portOpen = false;
    QString idTerm10;
    QByteArray pktCmd;
    QByteArray pktAns;
    QByteArray rcvBlock;
    int rcvPos = 0;
    QString urn;
    QStringList chekLines;

    // The fixed waits of the serial sessions and of the link check, in ms.
    int tmtEnqMs = 3000;
    int tmtSessionMs = 5000;
    int tmtByteMs = 200;
    int retryWriteMs = 300;
    int testLinkPauseMs = 2000;
    // The answer wait in ms; tmtAns seconds when 0.
    int tmtAnsMs = 0;

public slots:
    void slOtmena();
    void slWait(int ms);

private:
    int initSerPort();
    int initTcpPort();
    int sndBlk(const QByteArray &bytes);
    int sndByte(char b);
    int rcvBuf(QByteArray *dst, int count, int tmt, const QByteArray &expected);
    int rcvByte(char *b, int tmt, const QByteArray &expected);
    int onSessionCmd();
    int sndPktCmdCom(const QByteArray &frame);
    int onSessionAns(int tmt);
    int rcvData();
    int rcvPktAnsCom(int tmt);
    int sndPktCmd(const QByteArray &bytes);
    int rcvPktAns(int tmt);
    int answerTmt() const;
    // Reports a link error with its text; answers the code.
    int linkErr(int code);

    int cmdLoginEft();
    int cmdSaleEft(int type);
    int _cmdSaleEft(int type);
    int cmdReversalEft();
    int _cmdReversalEft(const QString &code);
    int cmdFinTotalEft();
    int _cmdFinTotalEft();
    int cmdGetReportEft(const QString &kind);
    int genCheksEft();
    void chkToJrn(const QString &kind);
    int chkToFr();
    void printSlipDoc();
    void setRptExecWin(QWidget *parent, const QString &title);
    void progress(const QString &text);
    void delRptExecWin();
    void logTextCmd(const QByteArray &msg);
    void logTextAns(const QByteArray &msg);
    QString ansCode() const;
    QString ansText(int from, int len = -1) const;

    Rs232 *com;
    TcpWithEvent *tcp;
    OperationProgress *win = nullptr;
};

#endif
