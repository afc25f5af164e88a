#ifndef Z7_EXCHANGE_DUSEGAIS_H
#define Z7_EXCHANGE_DUSEGAIS_H

// The EGAIS desk part as the back-office links read it: its alcohol
// settings (the goods field that tells strong alcohol and beer, the beer
// control, the sale hours), the alcohol parameters of a goods record and
// the excise marks of a receipt. The desk part stands above the links
// (egais/EgaisTellor), implements this and installs where the links find it
// when it is made. Without a desk part the links know no alcohol.

#include "common/HookSlot.h"

#include <QByteArray>
#include <QString>
#include <QTime>

class BinFldDsr;
class JrnCurCh;

class DusEgais : public HookSlot<DusEgais>
{
public:
    virtual ~DusEgais() = default;

    // The desk part started and works (set by the start-up).
    virtual bool deskActive() const = 0;
    // The goods field whose value tells alcohol (null without one), its
    // values of strong alcohol and of beer.
    virtual BinFldDsr *alkField() const = 0;
    virtual int kraOtdel() const = 0;
    virtual int pivOtdel() const = 0;
    // The beer control is on.
    virtual bool pivControl() const = 0;
    // The sale hours of strong alcohol, or of beer when beer.
    virtual QTime saleFrom(bool beer) const = 0;
    virtual QTime saleTo(bool beer) const = 0;
    // "1;code;capacity;strength" of a goods record; empty unless the
    // parameters come from the goods directory.
    virtual QString getAlkParmFromSpravTov(QByteArray *tov) const = 0;
    // The excise mark kept after the goods line tovRec of the receipt;
    // empty without one.
    virtual QString egaisMarka(JrnCurCh *chek, int tovRec) = 0;
};

#endif
