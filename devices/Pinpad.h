#ifndef PINPAD_H
#define PINPAD_H

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "common/DopReportSource.h"

struct TypePinpadParam;
struct FrTypeSmnBeznalRpt;
class FiscReg;
class JrnCurCh;
class QWidget;

// The bank card terminal ("пинпад") as the start-up, the desk, the reports
// and the shutdown drive it. Every driver implements all operations; a
// driver writes the slip lines of an operation into the receipt it is given
// ("BANKCHEK" after a payment or refund, "BANKAVR" after an emergency
// cancellation).
//
// Results: 0 success, except avarOtm (1 cancelled); opl answers 3 or 4 when
// the terminal carried out a transaction that must be cancelled; a report
// name the driver does not own answers 4 so that the caller offers it to the
// next component.
class Pinpad : public QObject, public DopReportSource
{
    Q_OBJECT
public:
    explicit Pinpad(QObject *parent = nullptr);

    // Copies the parameters, prepares the link and the report names; true
    // when the driver is ready, and only then flNoInit is cleared.
    [[nodiscard]] virtual bool init(const TypePinpadParam &prm) = 0;
    // Closes the link; nothing when the driver never became ready.
    virtual void term() = 0;
    // True when the terminal answers; otherwise the reason is in the last
    // message.
    [[nodiscard]] virtual bool testLink() = 0;
    // Pays (receipt type 2) or refunds (type 3) the amount in kopecks for the
    // receipt; mainFr: the receipt is registered on the main register.
    [[nodiscard]] virtual int opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent) = 0;
    // The card operation that reached the terminal is finished at the desk.
    virtual void oplTerm() = 0;
    // Emergency cancellation of the last card operation of the receipt; 1
    // cancelled (or nothing to cancel), 0 not. printSlip prints the slip
    // twice on the register.
    [[nodiscard]] virtual int avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip) = 0;
    // Refund by the reference number of the earlier payment; 0 done.
    [[nodiscard]] virtual int vzvRrn(JrnCurCh *ch, bool mainFr, int summa, const QString &rrn, bool printSlip,
                       QWidget *parent) = 0;
    // 0 when the parameters name the same terminal over the same link, so
    // that the running driver may check the link.
    [[nodiscard]] virtual int testNewParm(const TypePinpadParam &prm) = 0;
    // The prompt for the reference number of the payment being refunded.
    virtual QString vvodRRN() = 0;
    virtual void setFr(FiscReg *f) = 0;
    QString getLastMsg() override = 0;
    // Appends the driver's report names.
    void getReports(QStringList *list) override = 0;
    // 4 not one of its reports, 3 not initialised, 0 done, else failed.
    [[nodiscard]] int execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent) override = 0;
    // Logs the text (an error line when isErr is non-zero) and appends it to
    // lastMsgText after CR LF.
    virtual void lastMsg(int isErr, const QString &text) = 0;
    [[nodiscard]] virtual int lastChek(QWidget *parent) = 0;
    [[nodiscard]] virtual int numChek(QWidget *parent) = 0;
    // Every program key the cashier presses while an operation runs;
    // "SBROS" asks to cancel it.
    virtual void pkHandle(const QString &key) = 0;
    // Adds the shift's card operations to the shift's cashless report; 0
    // when the report may be written out.
    [[nodiscard]] virtual int rptCheks(FrTypeSmnBeznalRpt *rpt) = 0;

    // Copies of the parameter record (init).
    QString name;
    int interf = 0;
    QString ipAdr;
    int ipPort = 0;
    int tmtCon = 0;
    int tmtAns = 0;
    QString comPort;
    QString comName;
    int comSpeed = 0;
    QString codecName;
    int typeProt = 0;
    QString idTerm;
    int msgLevel = 0;
    bool initEveryOpl = false;
    bool testAtOpen = false;
    bool printTestChek = false;
    bool otmEnabled = false;
    bool isMainPp = false;
    // "Пинпад" or "Доп. пинпад"; set by the creator.
    QString ppName;
    // Prefix of the report names: empty or "Доп."; set by the creator.
    QString rptPrefix;
    // The receipt and the amount of the operation under way.
    JrnCurCh *curCh = nullptr;
    int sumOper = 0;
    // 1 WIN1251, 2 IBM866, 3 UTF8, 4 KOI8-R.
    int codec = 1;
    // Messages of the last operation, joined by CR LF.
    QString lastMsgText;
    QStringList rptList;
    // The register the driver prints its slips on; the main register when
    // none was set.
    FiscReg *fr = nullptr;
    bool flOtmena = false;
    int numObmen = 0;
    bool flNoInit = true;
    QString logPrefix;
    QString drvName;

protected:
    // Copies the parameter record into the members above.
    void copyParm(const TypePinpadParam &prm);
    // Prints a slip as one non-fiscal document on the driver's register
    // (the main one when none was set; nothing without a register): `lines`
    // prints its lines and answers the code of the line the register
    // refused, 0 when all were printed. The document is closed after a
    // refused line too; the first refusal is answered.
    [[nodiscard]] int slipDocToFr(const std::function<int()> &lines);
    // A slip line of an amount: the caption, the layout's blanks and the
    // amount (and what follows it); fewer blanks, one at least, where the
    // line would pass the slip's 32 characters, so that a printer cutting at
    // the width never cuts the amount.
    static QString amountLine(const QString &caption, int blanks, const QString &amount, const QString &tail = QString());
};

// The main and the additional bank terminal; empty when there is none.
extern Pinpad *pinpad;
extern Pinpad *doppinpad;

#endif
