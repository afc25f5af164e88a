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

    // Sends one command message; 0 when sent (and acknowledged on the
    // serial line).
    [[nodiscard]] int putCmd(const QString &code, const QString &data);
    // Receives the next answer other than "55" into pktAns; 28 for "5X".
    [[nodiscard]] int getAns();
    // Waits ms milliseconds, letting events run.
    void wait(int ms);
    // Session-level link check of the serial line; 0 or 22.
    [[nodiscard]] int testLinkCnlEft();
    [[nodiscard]] int cmdCommitEft();
    void chkToLog();

    bool portOpen = false;
    QString idTerm10;
    QByteArray pktCmd;
    QByteArray pktAns;
    QByteArray rcvBlock;
    int rcvPos = 0;
    // A receive failed part-way (a broken length, a message cut short, a
    // cancel, a serial session given up): bytes of that exchange may still
    // be on the way.
    bool rcvOutOfStep = false;
    QString urn;
    QStringList chekLines;
    int slipRc = 0;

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
    [[nodiscard]] int initSerPort();
    [[nodiscard]] int initTcpPort();
    [[nodiscard]] int sndBlk(const QByteArray &bytes);
    [[nodiscard]] int sndByte(char b);
    // Ends a session: an EOT that does not go out is only traced.
    void sndEot();
    [[nodiscard]] int rcvBuf(QByteArray *dst, int count, int tmt, const QByteArray &expected);
    [[nodiscard]] int rcvByte(char *b, int tmt, const QByteArray &expected);
    // A handshake byte: one of the expected within tmt; other bytes that
    // come meanwhile are dropped as left from an earlier exchange (logged).
    [[nodiscard]] int rcvCtl(char *b, int tmt, const QByteArray &expected);
    void logStale(int count);
    [[nodiscard]] int onSessionCmd();
    [[nodiscard]] int sndPktCmdCom(const QByteArray &frame);
    [[nodiscard]] int onSessionAns(int tmt);
    [[nodiscard]] int rcvData();
    [[nodiscard]] int rcvPktAnsCom(int tmt);
    [[nodiscard]] int sndPktCmd(const QByteArray &bytes);
    [[nodiscard]] int rcvPktAns(int tmt);
    // Throws away what is left of earlier exchanges before a command, so
    // that only bytes sent after it are taken as its answers.
    void dropStale();
    // Drops what waits on the line now; the count.
    int dropWaiting();
    int answerTmt() const;
    // Reports a link error with its text; answers the code.
    [[nodiscard]] int linkErr(int code);

    [[nodiscard]] int cmdLoginEft();
    [[nodiscard]] int cmdSaleEft(int type);
    [[nodiscard]] int _cmdSaleEft(int type);
    [[nodiscard]] int cmdReversalEft();
    [[nodiscard]] int _cmdReversalEft(const QString &code);
    [[nodiscard]] int cmdFinTotalEft();
    [[nodiscard]] int _cmdFinTotalEft();
    [[nodiscard]] int cmdGetReportEft(const QString &kind);
    [[nodiscard]] int _cmdGetReportEft(const QString &kind);
    // The slip parts ("32"); held: the first part is the answer already read.
    [[nodiscard]] int genCheksEft(bool held = false);
    // False when a line did not go into the receipt or the receipt was not
    // saved.
    [[nodiscard]] bool chkToJrn(const QString &kind);
    // 1 when every slip line printed, 0 at the first the register refused
    // (its code in slipRc).
    [[nodiscard]] int chkToFr();
    // The report slip as a document of its own: 0, or 32 with the
    // register's text in the last message.
    [[nodiscard]] int printSlipDoc();
    // Two copies of a finished operation's slip: a failure is told in the
    // last message, the operation's answer stands.
    void slipCopiesToFr();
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
