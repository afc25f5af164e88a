/*
 * Keeps the program-wide main and additional registers with their stored statuses, and renews a
 * status on request. Constructing a driver installs the hooks first; the default bodies then work
 * through the driver's own stat and init.
 */
#include "fiscal/FiscReg.h"
#include "fiscal/FrRegsHooks.h"

FiscReg *fiscReg = nullptr;
FiscReg *dopfiscReg = nullptr;
FrTypeStat lastFrStat;
FrTypeStat doplastFrStat;
int tipFr = 2;
int tipFrDop = 2;
TypeDopOborudFrParam curFr;
TypeDopOborudFrParam curDopFr;
bool flDopFrOk = false;
bool flDopFrInit = false;

FiscReg::FiscReg(QObject *parent)
    : QObject(parent)
{
    // The settings and the tax model below ask the registers through these.
    FrRegsHooks::install();
}

FiscReg::~FiscReg() = default;

FrTypeStat FiscReg::errToStat(int rc)
{
    FrTypeStat st = stat(QStringLiteral("errToStat"));
    st.rc = rc;
    st.rcBak = rc;
    return st;
}

int FiscReg::test(TypeDopOborudFrParam param, QString *)
{
    TypeDopOborudFrParam copy = param;
    return init(copy);
}

int refreshFrStat(bool main, const QString &caller)
{
    FiscReg *fr = main ? fiscReg : dopfiscReg;
    FrTypeStat *stored = main ? &lastFrStat : &doplastFrStat;
    // Without a main register the code stored last is answered and nothing is changed.
    if (!fr)
        return main ? stored->rc : 0;
    const int rc = fr->testLink();
    // The other status fields keep their earlier values here.
    if (rc != 0) {
        stored->rc = rc;
        return rc;
    }
    *stored = fr->stat(caller);
    return stored->rc;
}
