#ifndef Z7_TESTS_FISCAL_FAKEFR_H
#define Z7_TESTS_FISCAL_FAKEFR_H

// A register whose link, status, fiscal mode and drawer answer as a test sets
// them; the rest is the no-printer driver. errToStat is the interface's own
// default body.
#include "fiscal/FrHelpers.h"
#include "fiscal/FrNo.h"

#include <QStringList>

class FakeFr : public FrNo
{
public:
    explicit FakeFr(const QString &name = QStringLiteral("Фейк")) { frNameText = name; }

    int testLink() override { ++linkCalls; return linkRc; }
    // The next scripted status when there is one, else nextStat.
    FrTypeStat stat(QString caller) override
    {
        statCallers << caller;
        if (!script.isEmpty())
            nextStat = script.takeFirst();
        return nextStat;
    }
    FrTypeStat errToStat(int rc) override { return FiscReg::errToStat(rc); }
    int getFlFN() override { return fn ? 1 : 0; }
    QString getErrText(int rc) override { return QStringLiteral("ошибка %1").arg(rc); }
    int djaOtkr(FrTypeDja *dja) override
    {
        ++djaCalls;
        djaNull = dja == nullptr;
        return djaRc;
    }

    int linkRc = 0;
    int linkCalls = 0;
    FrTypeStat nextStat;
    QList<FrTypeStat> script;
    QStringList statCallers;
    bool fn = false;
    int djaRc = 0;
    int djaCalls = 0;
    bool djaNull = false;
};

// Saves the register globals a test changes and puts them back.
class FrRegsGuard
{
public:
    FrRegsGuard() = default;
    ~FrRegsGuard()
    {
        fiscReg = fr;
        dopfiscReg = dop;
        lastFrStat = stat;
        doplastFrStat = dopStat;
        flDopFrOk = dopOk;
        flDopFrInit = dopInit;
        tipFrDop = tipDop;
        frErrCaseHook = hook;
    }
    FrRegsGuard(const FrRegsGuard &) = delete;
    FrRegsGuard &operator=(const FrRegsGuard &) = delete;

private:
    FiscReg *fr = fiscReg;
    FiscReg *dop = dopfiscReg;
    FrTypeStat stat = lastFrStat;
    FrTypeStat dopStat = doplastFrStat;
    bool dopOk = flDopFrOk;
    bool dopInit = flDopFrInit;
    int tipDop = tipFrDop;
    FrErrCaseHook hook = frErrCaseHook;
};

#endif
