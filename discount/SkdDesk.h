#ifndef Z7_DISCOUNT_SKDDESK_H
#define Z7_DISCOUNT_SKDDESK_H

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include "discount/ActionRekv.h"
#include "fiscal/TypeTestDkRez.h"

class JrnCurCh;

// What a discount system may ask of the cash desk that called it: the desk
// implements these services and passes itself to the discount operations.
class SkdDesk
{
public:
    virtual ~SkdDesk() = default;

    // Writes an accepted card into the current receipt; 0 on success.
    [[nodiscard]] virtual int diskKartaToJrn(TypeTestDkRez dk, int rej) = 0;
    // Sells a goods record (a gift) in the current receipt; an EDIZMTOV
    // record in edIzm sells it in that unit.
    [[nodiscard]] virtual int prdTov(QByteArray rec, int kolvo, const QByteArray &edIzm, const QString &text, bool needChek) = 0;
    // Sells a goods record at its own name and price, opening a receipt of
    // the type first when none is open; 0 on success.
    [[nodiscard]] virtual int prdTovT(QByteArray rec, int kolvo, int tipChek) = 0;
    // Cancels the receipt line at the row as the desk's storno does.
    [[nodiscard]] virtual int koStrLastOpr(int n) = 0;
    // Takes back the bonus payment at the row as the storno does, for the
    // discount system to put the payment again at once: the receipt saved on
    // disk stays the one the cashier last had.
    [[nodiscard]] virtual int skdStrBonOpl(int n) { return koStrLastOpr(n); }
    // The goods record of a barcode; *count above 0 when found.
    virtual QByteArray skdFindBarCode(const QByteArray &barcode, int *count) = 0;
    // Shows the receipt's total in the subtotal label (the desk's current
    // receipt when none is given).
    virtual void outPoditog(JrnCurCh *chek = nullptr) = 0;
    // The busy mark: while set, the desk ignores scanner and Enter input.
    virtual bool skdKeyLock() const = 0;
    virtual void setSkdKeyLock(bool on) = 0;
    // The promotion requisites the promotion search fills.
    virtual ActionRekv &skdActRekv() = 0;
    // The goods code of a gift the bonus service gave.
    virtual void setSkdDezKodPdk(const QString &code) = 0;
    // Date and time at which the current receipt was begun.
    virtual QDate skdBegChekDate() const = 0;
    virtual QTime skdBegChekTime() const = 0;
};

#endif
