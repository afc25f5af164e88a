#ifndef Z7_DEVICES_SIMULATORS_PPSIMUL_H
#define Z7_DEVICES_SIMULATORS_PPSIMUL_H

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

#include "devices/Pinpad.h"

class BinTabDsr;
class OperationProgress;
class PpSimulPad;

// The bank terminal simulator: a card terminal without a device. Payments
// and refunds are authorised in an on-screen pinpad (PpSimulPad), slips of
// the Sberbank or the VTB layout go into the receipt, and the accumulators
// of the simulated card account ("Накопления") feed the day close.
//
// Test PINs typed in the pinpad: "9001" insufficient funds, "9002"
// authorisation error (the PIN is asked again), "9003" approved for the
// amount plus 2 kopecks. Any other PIN, an empty one included, approves.
class PpSimul : public Pinpad
{
    Q_OBJECT
public:
    explicit PpSimul(QObject *parent = nullptr);
    ~PpSimul() override;

    // The maker of the pinpad window, installed by the window floor.
    static std::function<PpSimulPad *(PpSimul *)> padFactory;

    static const QString kPinNoFunds;
    static const QString kPinAuthError;
    static const QString kPinPlus2;
    // The refusal of an operation that would carry the day's total past
    // what the terminal keeps.
    static const QString kDayFull;

    [[nodiscard]] bool init(const TypePinpadParam &prm) override;
    void term() override;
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

    // ---- Operation steps ----
    [[nodiscard]] int oplBegOper();
    [[nodiscard]] int oplEndOper();
    void setRptExecWin(QWidget *parent);
    void delRptExecWin();
    void progress(const QString &text);
    void setWinTitle(const QString &text);
    // The common end of a refund by number and an emergency cancel: the
    // progress window, the cashier's cancel (false, with the operation's
    // name in the message), the slip of the current amount into the receipt
    // and, when asked, printed twice.
    [[nodiscard]] bool slipOper(JrnCurCh *ch, QWidget *parent, const QString &name, const QString &oper, const QString &kind,
                  bool printSlip);

    // ---- Options ----
    QString optRepr(const QString &field, const QString &dflt) const;
    bool isSberBank() const;
    bool isVTB() const;
    bool isDvaUrLica() const;
    bool isTransId() const;
    int otdelForUl1() const;
    int otdelForUl2() const;
    int otdelForFr(bool mainFr) const;
    static QString str(const QString &text) { return text.trimmed(); }
    // Writes count and sum (and the balance when all) to the accumulators;
    // false when the table did not take them.
    [[nodiscard]] bool putNak(bool all);
    // The slip numbers (RRN and transaction) go on from the last ones the
    // simulator gave, kept beside its accumulators: a refund by number finds
    // one payment only, also after a restart.
    QString countersFile() const;
    void loadCounters();
    [[nodiscard]] bool saveCounters() const;

    // ---- Pinpad keys ----
    // A key of the pinpad by its program-key name.
    void ksk(const QString &key);
    // Whether the key name is typed into the PIN (a digit, "*" or "#").
    [[nodiscard]] static bool isPinKey(const QString &key);
    void show(const QString &text);
    PpSimulPad *pad() const { return padWin; }
    // Makes the pinpad window with the installed maker (the last step of
    // init).
    void buildPad();

    // ---- Slips ----
    void chkToSl(int summa, const QString &oper);
    void getChek();
    // False when a slip line did not go into the receipt.
    [[nodiscard]] bool chkToJrn(const QString &kind);
    void getRrnFromLine(const QString &line);
    QString getRrn() const;
    void getVcParm();
    [[nodiscard]] int chkToFr();
    // Two copies of a finished operation's slip: a failure is told in the
    // last message, the operation's answer stands.
    void slipCopiesToFr();
    // The register's code of the last slip line chkToFr could not print.
    int slipRc = 0;
    // The slip's money text of an amount in kopecks.
    static QString money(qint64 kop);

    // ---- Reports ----
    [[nodiscard]] int sverka();
    void rptSverkaSlip(const QStringList &lines);
    [[nodiscard]] static int summa(const QString &text);
    static QString ssumma(const QString &text);
    [[nodiscard]] int shortRpt();
    [[nodiscard]] int fullRpt();
    [[nodiscard]] int parmRpt(bool full);
    // Prints the slip lines inside a non-fiscal document: 0, or the
    // register's code with its text in the last message.
    [[nodiscard]] int printRpt();

    // 0, 1 a table description missing, 2 no file for a table.
    int initErr = 0;
    // The operation's amount in kopecks (a test PIN may raise it).
    int oplSum = 0;
    QWidget *parentWin = nullptr;
    QString operTitle;
    QString operText;
    bool dbgPp = false;
    bool dbgObm = false;
    bool dbgOpl = false;
    qint64 rrnCounter = 0;
    qint64 transCounter = 0;
    QString rrn;
    QString rrnValue;
    QString transValue;
    int otdel = 0;
    int saleFl = 0;
    QStringList slLines;
    QString slText;
    int sverkaCount = 0;
    int sverkaSum = 0;

    QString optTabName, nakTabName;
    QString optFile, nakFile;
    BinTabDsr *optDsr = nullptr;
    BinTabDsr *nakDsr = nullptr;
    int kolOpl = 0;
    int sumOpl = 0;
    int sumCnt = 0;
    [[nodiscard]] bool dayFull() const;
    void refuseDayFull();

    // The pinpad: 1 waiting for the card, 2 for the PIN, 3 approved, 4
    // insufficient funds, 5 the day's total full; the window's result (0
    // approved, 2 refused).
    int state = 0;
    int winRc = 2;
    QString text;
    QString savedText;
    QString pin;

    // The local time of the slips (tests give their own).
    std::function<QDateTime()> now;

signals:
    void sgWaitRcv(int ms);

public slots:
    void slOtmena();
    void slWait(int ms);

private:
    // Opens a table of the folder, making its file with the defaults; 0, or
    // the init error.
    [[nodiscard]] int openTable(const QString &table, BinTabDsr **dsr, QString *file, QString *fullName);
    void processWait();

    OperationProgress *win = nullptr;
    PpSimulPad *padWin = nullptr;
};

#endif
