#ifndef PINPAD_H
#define PINPAD_H

#include <QObject>
#include <QString>

struct TypePinpadParam;
class FiscReg;
class JrnCurCh;
class QWidget;

// The bank terminal driver: what the start-up, the shutdown and the desk's
// card payments call. A driver writes the bank receipt text ("BANKCHEK",
// "BANKAVR") and the reference number ("RRN", "RRNAVR") into the receipt it
// is given; this base class stands for a terminal whose driver is not part
// of the build and refuses every operation.
class Pinpad : public QObject
{
    Q_OBJECT
public:
    explicit Pinpad(QObject *parent = nullptr);
    // Opens the terminal with its settings; true on success.
    virtual bool init(const TypePinpadParam &parm);
    // The last message of the driver.
    virtual QString getLastMsg();
    // Ends the work with the device at program stop.
    virtual void term();

    // Pays (a sale) or refunds (a return) the amount in kopecks for the
    // receipt; main is the main register's side. 0 done; 3 or 4 the operation
    // went through and must be cancelled; any other code a failure (7 also
    // drops the link and marks the terminal uninitialised).
    virtual int opl(int summa, JrnCurCh *chek, bool main, QWidget *parent);
    // Refunds the amount by the bank's reference number; 0 done.
    virtual int vzvRrn(JrnCurCh *chek, bool main, int summa, const QString &rrn, bool fl, QWidget *parent);
    // Cancels the last operation (emergency: the terminal's emergency
    // cancel); true when cancelled.
    virtual bool avarOtm(JrnCurCh *chek, bool main, QWidget *parent, bool emergency);
    // Ends the terminal's current operation.
    virtual void oplTerm();
    // True when the terminal answers.
    virtual bool testLink();
    // The register on which the terminal prints its own documents.
    virtual void setFr(FiscReg *fr);
    // The terminal's prompt for entering a reference number.
    virtual QString vvodRRN();

    // The role at the head of the driver's log lines ("Пинпад", "Доп. пинпад").
    QString roleText;
    // Prefix of the driver's report names (empty or "Доп.").
    QString rptPrefix;
    // The driver is not initialised.
    bool flNoInit = true;
    // The driver's own name.
    QString ppName;
    // "проверка связи при открытии кассира" of the terminal's settings.
    bool testLinkAtOpen = false;
    // The register the terminal prints on (setFr).
    FiscReg *fr = nullptr;

protected:
    QString lastMsg;
};

// The main and the additional bank terminal; empty when there is none.
extern Pinpad *pinpad;
extern Pinpad *doppinpad;

#endif
