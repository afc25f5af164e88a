#ifndef Z7_DISCOUNT_SKIDKA_H
#define Z7_DISCOUNT_SKIDKA_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include "directories/TypeWDrez.h"
#include "discount/TypeTestDkRez.h"

class JrnCurCh;
class Tellor;

// The discount-system interface: exactly one system is in use at a time.
// Only the operations that code recognition, the start-up and the shutdown
// rely on are declared so far.
class Skidka : public QObject
{
    Q_OBJECT
public:
    explicit Skidka(QObject *parent = nullptr) : QObject(parent) {}

    // Prepares the system at start-up; 0 on success, else a code for
    // getErrText.
    virtual int init();
    // Ends the work of the system at program stop.
    virtual void term();

    // Message for a result code of this system.
    virtual QString getErrText(int code) = 0;
    // Whether a recognised card may be used in this receipt.
    virtual TypeTestDkRez testDK(TypeWDrez code, JrnCurCh *receipt, Tellor *desk) = 0;
    // Classifies an entered code as goods or one of the system's cards.
    virtual TypeWDrez typeDisc(QByteArray code, int source, JrnCurCh *receipt, Tellor *desk) = 0;
    // Classifies a code without a receipt (login, card entry).
    virtual TypeWDrez typeAvt(QByteArray code, int source) = 0;
    // The text of a discount for a record of the receipt, for the column
    // whose fixed text is given; empty when the system shows none.
    virtual QString dkText(JrnCurCh *receipt, const QString &colText, QByteArray &rec)
    {
        Q_UNUSED(receipt);
        Q_UNUSED(colText);
        Q_UNUSED(rec);
        return QString();
    }
    // 0 no discounts, 1 the system takes manual discounts, 2 it computes
    // automatic ones.
    virtual int getSkdType(JrnCurCh *receipt)
    {
        Q_UNUSED(receipt);
        return 0;
    }
    // Removes the receipt-level (subtotal) discounts from the receipt.
    virtual void udalSkdItg(JrnCurCh *receipt) { Q_UNUSED(receipt); }
    // Runs a named additional function of the system ("Акции:поиск" fills
    // the desk's promotion record); 0 success, else a code for getErrText.
    virtual int dopFunc(JrnCurCh *receipt, Tellor *desk, const QString &name, const QString &arg)
    {
        Q_UNUSED(receipt);
        Q_UNUSED(desk);
        Q_UNUSED(name);
        Q_UNUSED(arg);
        return 11;
    }
    // Adds a registered receipt to the system's reports.
    virtual void chekRpt(JrnCurCh *chek) = 0;

    // ---- What the cash desk asks of cards and discounts ----
    // A system that knows none of these answers "no cards" and "no
    // discounts" through the defaults.

    // Which card entry the system offers: 0 none, 2 by key in the card
    // window, other values cards only from the scanner or reader (1 lets the
    // desk's own barcode table recognise card layouts).
    virtual int odk() { return 0; }
    // Nonzero: a repeated sale of the goods adds to the quantity of its line.
    virtual int getTovPokol(QByteArray &tovRec)
    {
        Q_UNUSED(tovRec);
        return 1;
    }
    // Computes the automatic discounts; 0 done, -1 not finished, else a
    // code for getErrText.
    virtual int vichAvtSkd(JrnCurCh *receipt, Tellor *desk, bool interim)
    {
        Q_UNUSED(receipt);
        Q_UNUSED(desk);
        Q_UNUSED(interim);
        return 0;
    }
    // A manual discount by percent, sum or table number (the two not given
    // are -1) on the goods line of record rec, or on the receipt when rec is
    // -1; 0 done, else a code for getErrText.
    virtual int vichRuchSkd(JrnCurCh *receipt, int percent, int sum, int tabNom, int rec)
    {
        Q_UNUSED(receipt);
        Q_UNUSED(percent);
        Q_UNUSED(sum);
        Q_UNUSED(tabNom);
        Q_UNUSED(rec);
        return rcNotSupported;
    }
    // Runs a named report or function of the system under a window.
    virtual int execReport(const QString &name, QObject *window)
    {
        Q_UNUSED(name);
        Q_UNUSED(window);
        return rcNotSupported;
    }
    // The system's part of the X report; 0 done, else a code for
    // getErrText.
    virtual int xRpt() { return 0; }
    // The answer of a system to a function it does not have.
    static const int rcNotSupported = 9999;
};

// The discount system in use; null when there is none.
extern Skidka *skidka;

#endif
