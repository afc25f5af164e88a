#ifndef Z7_PLATFORM_WINDOWS_SMARTSALE_PPSMARTSALEBASE_H
#define Z7_PLATFORM_WINDOWS_SMARTSALE_PPSMARTSALEBASE_H

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

#include "devices/Pinpad.h"

class OperationProgress;

// What the two SmartSale bank-terminal drivers share: the terminal's field
// numbers, status and error texts, the operations built from the same
// request items in the same order, the judgement of a final answer, the
// slip and reference records of the receipt, the reconciliation and report
// routing and the check of the shift's bank cheques. A driver brings the way
// the request travels and the answer comes back (`PpSmartSale` frames on a
// serial line, `PpSmartSaleCons` the terminal maker's console program) and
// the slip markers that differ.
//
// Exchange results: 0 done, 1 cancelled by the cashier (or the console run
// failed), 2 the terminal refused or answered wrongly; the code of the
// exchange stays in rc, the texts are in the last message.
class PpSmartSaleBase : public Pinpad
{
    Q_OBJECT
public:
    // drv: "SmartSale" or "SmartSaleCons"; tag: the report tag ("SS" or
    // "SSC").
    PpSmartSaleBase(const QString &drv, const QString &tag, QObject *parent = nullptr);
    ~PpSmartSaleBase() override;

    [[nodiscard]] bool init(const TypePinpadParam &prm) override;
    [[nodiscard]] bool testLink() override;
    [[nodiscard]] int opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent) override;
    void oplTerm() override;
    [[nodiscard]] int avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip) override;
    [[nodiscard]] int vzvRrn(JrnCurCh *ch, bool mainFr, int summa, const QString &rrnText, bool printSlip,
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

    // The name of a field number for the listings (the number when unnamed).
    static QString getFldName(int num);
    static QString getStatusText(int status);
    virtual QString getPpErrText(int code) const;
    // Reports the text of the code; answers the code.
    [[nodiscard]] int setErr(int code);
    // The amount in kopecks as 12 digits with leading zeros.
    static QString summaToFld(qint64 amount);
    // "1'234.56 RUB" gives "1'234.56"; summa reads it as 123456.
    static QString ssumma(const QString &text);
    static qint64 summa(const QString &text);

    // The readers of the last answer; *err gets 0 or the code.
    [[nodiscard]] int getAnswerStatus(int *err);
    [[nodiscard]] int getAnswerUserStatus(int *err);
    [[nodiscard]] int getAnswerOper(int *err);
    [[nodiscard]] int getAnswerUserOper(int *err);
    [[nodiscard]] int getAnswerKkmTrans(int *err);

    // The link test; withId sends the configured identifier and wants the
    // status "approved".
    [[nodiscard]] bool testLinkParm(bool withId);
    [[nodiscard]] int shortRpt();
    [[nodiscard]] int fullRpt();
    [[nodiscard]] int sverka();
    // Whether the option names the transaction ID as a refund's reference.
    [[nodiscard]] bool isTransId();
    [[nodiscard]] bool isTestKkmTrans();
    // An option of the driver's table ("0,r, "); def when it cannot be read.
    QString option(const QString &field, const QString &def);

    // The settings table of the terminal the driver serves, where a learned
    // terminal identifier is stored (given by the factory).
    QString parmTable;
    QString initErrText;
    QStringList slipLines;
    QString authCode;
    QString rrn;
    QString shortRrn;
    QString transId;
    qint64 origAmount = 0;
    int numTrans = 0;
    int expOper = 0;
    int expUserOper = 0;
    int operPos = -1;
    int rc = 0;
    bool dbgProt = false;
    bool dbgExch = false;
    bool dbgFlds = false;
    bool linkOk = false;
    qint64 sverkaSum = 0;
    int sverkaKol = 0;
    QString optTabName;
    QString optFile;
    QString title;
    QWidget *parentWin = nullptr;
    // The register's clock for the requests.
    std::function<QDateTime()> now;

public slots:
    void slWait(int ms);
    void slOtmena();

protected:
    // What a request is built of; each driver writes it its own way.
    enum Item {
        Amount,      // the operation's amount
        OrigAmount,  // the original payment of a refund by receipt
        Currency,    // "643"
        EntryMode,   // "3"
        AuthCode,    // the original authorisation code
        RefNumber,   // the original reference
        DateTime,    // the register's date and time
        Operation,   // the operation code (two digits)
        SaleOper,    // the sale's operation code
        TransNum,    // the driver's transaction number
        TransFld,    // the transaction number as a plain field
        TermId,      // the configured terminal identifier
        OrigOper,    // "01"
        Fld50,       // "1"
        Fld52,       // "0"
        UserCmd      // the user command's sub-command
    };
    virtual void put(Item item, const QString &value) = 0;
    // Empties the request.
    virtual void clearReq() = 0;
    // Where the next item of the request begins.
    virtual int reqMark() const = 0;
    // Turns the held request into an emergency cancellation; false when it
    // cannot be.
    [[nodiscard]] virtual bool replOper53() = 0;
    // The driver's own start after the common part: the port, the files.
    [[nodiscard]] virtual bool startLink() = 0;
    // Runs the held request and reads the final answer; the exchange result.
    [[nodiscard]] virtual int obmenCom(bool testTrans, bool user, bool testStatus) = 0;
    // A field of the last answer as text; found false when it has none.
    virtual QString answerFld(int num, bool *found) const = 0;
    // Fills the slip lines from the last answer; 0 or the error code.
    [[nodiscard]] virtual int getChekData() = 0;
    virtual void getRrnFromLine(const QString &line) = 0;
    virtual void rptSverkaSlip(const QStringList &lines) = 0;
    virtual void logRequest(const QString &what) = 0;
    // Whether a reference or authorisation code may go into a request.
    virtual bool refAllowed(const QString &) const { return true; }
    // What runs before a reconciliation's own exchange.
    virtual void beforeSverka() {}

    // The parts of an exchange the drivers share.
    [[nodiscard]] int obmen(bool testTrans, bool user, bool testStatus);
    // The judgement of a final answer; 0 or 2.
    [[nodiscard]] int evaluate(bool testTrans, bool user, bool testStatus);
    void clearOper();
    void setRptExecWin(QWidget *parent);
    void delRptExecWin();
    void progress(const QString &text);
    bool isShown() const { return win != nullptr; }
    QString cls() const;
    int answerTmtMs() const;

    [[nodiscard]] int prd(int amount);
    [[nodiscard]] int vzv(int amount, qint64 orig, const QString &auth, const QString &ref);
    [[nodiscard]] int avarotm();
    [[nodiscard]] int parmRpt(bool full);
    void getVcParm();
    QString getRrn();
    // Puts the slip lines and the reference into the receipt and saves it.
    // False when a slip line did not go into the receipt or the receipt was
    // not saved.
    [[nodiscard]] bool chkToJrn(const QString &kind);
    // False at the first slip line the register refused (its code in slipRc).
    [[nodiscard]] bool chkToFr();
    int slipRc = 0;
    // The slip as a document of its own: 0, or 1 with the register's text in
    // the last message.
    [[nodiscard]] int printSlipDoc();
    // Two copies of a finished operation's slip: a failure is told in the
    // last message, the operation's answer stands.
    void slipCopiesToFr();
    void logChek();
    [[nodiscard]] bool linkCheck();
    QString timeText() const;

    QString drvTag;
    // The amount of the refund being built.
    int reqAmount = 0;
    OperationProgress *win = nullptr;

public:
    // Shortened by tests: the answer wait in ms (0: the settings' seconds).
    int tmtAnsMs = 0;
};

#endif
