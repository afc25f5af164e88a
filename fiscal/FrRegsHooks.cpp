/*
 * Passes questions from lower layers to the two global registers through a single shared object
 * that keeps no data of its own. install hands the three hook interfaces a function returning that
 * object, and the register is looked up at the moment of each call, so a register made later is
 * seen without installing again.
 */
#include "fiscal/FrRegsHooks.h"

#include "directories/Nalogi.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"

namespace {

// A local static is built on first use, so install may run early and repeatedly.
FrRegsHooks &hooks()
{
    static FrRegsHooks h;
    return h;
}

FiscReg *reg(bool main)
{
    return main ? fiscReg : dopfiscReg;
}

} // namespace

void FrRegsHooks::install()
{
    static_cast<void>(FrSnoSource::install([]() -> FrSnoSource * { return &hooks(); })); // the same source every time
    static_cast<void>(JrnFrRegs::install([]() -> JrnFrRegs * { return &hooks(); })); // the same source every time
    static_cast<void>(NastrFrRegs::install([]() -> NastrFrRegs * { return &hooks(); })); // the same source every time
}

int FrRegsHooks::getSystNalogObl(int fr)
{
    // The leading :: picks the free helper; without it the method would call itself.
    return ::getSystNalogObl(fr);
}

bool FrRegsHooks::hasFr(bool main) const
{
    return reg(main) != nullptr;
}

int FrRegsHooks::tipFr(bool main) const
{
    return main ? ::tipFr : tipFrDop;
}

bool FrRegsHooks::dopInitStarted() const
{
    return flDopFrInit;
}

NastrFrRegs::Stat FrRegsHooks::stat(bool main, bool keep)
{
    Stat rez;
    FiscReg *fr = reg(main);
    if (!fr)
        return rez;
    const FrTypeStat st = fr->stat(QString());
    // Without keep the stored status, which tekSmena reads, stays as it was.
    if (keep)
        (main ? lastFrStat : doplastFrStat) = st;
    rez.rc = st.rc;
    rez.shiftState = st.shiftState;
    rez.time = QDateTime(st.date, st.time);
    return rez;
}

QString FrRegsHooks::errText(bool main, int rc)
{
    FiscReg *fr = reg(main);
    return fr ? fr->getErrText(rc) : QString();
}

int FrRegsHooks::setNalogiDop()
{
    if (!dopfiscReg)
        return 1;
    if (nalogi)
        nalogi->setSysNalogOblDflt(1);
    return dopfiscReg->setNalogi();
}

int FrRegsHooks::setKkmDop(const QString &kkm)
{
    return dopfiscReg ? dopfiscReg->setKKM(kkm) : 1;
}

QString FrRegsHooks::serialNumber(bool main)
{
    FiscReg *fr = reg(main);
    return fr ? fr->serialNumber : QString();
}

QString FrRegsHooks::frName(bool main)
{
    FiscReg *fr = reg(main);
    return fr ? fr->frName() : QString();
}

QString FrRegsHooks::firmware(bool main)
{
    FiscReg *fr = reg(main);
    return fr ? fr->firmware : QString();
}

// Works from the stored status, not the device: last shift 41 gives 42 while a shift is open and
// 41 when closed.
int FrRegsHooks::tekSmena(bool main) const
{
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    return st.lastShift + (st.shiftState != 0 ? 1 : 0);
}
