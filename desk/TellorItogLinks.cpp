// Where the total and the registration meet the parts around them: the
// alcohol and beer tests before a register call, the deferred receipts, and
// the cash drawer opened for a cash payment.

#include "desk/Tellor.h"

#include "DjaVstr.h"
#include "app/SysLoad.h"
#include "fiscal/FrHelpers.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"

int Tellor::itogAlkTests(bool *deferred)
{
    *deferred = false;
    for (int step = 0; step < 2; ++step) {
        const int rc = step == 0 ? testEgaisMarkaTov(pjcc, true) : testPivTov(pjcc, true);
        if (rc == 0)
            continue;
        SysLoad::logText(QStringLiteral("Tellor::itogAlkTests: %1 %2").arg(step).arg(rc));
        if (rc != 3)
            return rc;
        *deferred = true;
        return saveSupChek();
    }
    return 0;
}

void Tellor::itogDjaNal()
{
    if (!nastrterm)
        return;
    int rc = 0;
    if (nastrterm->viborDJa() == 2) {
        rc = vstrDjaOtkr();
    } else if (nastrterm->otkrDjaNal()) {
        bool main = true;
        rc = djaOtkr(&main);
    } else {
        return;
    }
    // The sale goes on: the cashier opens the drawer by its key.
    if (rc != 0)
        SysLoad::logErrT(QStringLiteral("Tellor::itogDjaNal: ден. ящик не открыт, код %1").arg(rc));
}

int Tellor::itogSup(int cash, bool *deferred)
{
    *deferred = false;
    const int sup = isChekSUP();
    if (sup == 0)
        return 0;
    SysLoad::logText(QStringLiteral("Tellor::itogSup: %1").arg(sup));
    if (sup != 1)
        return sup;
    if (cash > 0) {
        bool main = true;
        const int rc = djaOtkr(&main);
        if (rc != 0)
            SysLoad::logErrT(QStringLiteral("Tellor::itogSup: ден. ящик не открыт, код %1").arg(rc));
    }
    *deferred = true;
    return saveSupChek();
}
