// The EGAIS slip that goes with a duplicate receipt: a receipt whose alcohol
// EGAIS acknowledged gets its slip again on the register that printed the
// duplicate. The slip is printed from the open receipt, which the copies
// may borrow because they refuse while a receipt is open.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FiscReg.h"
#include "journal/JrnCurCh.h"

void Tellor::povtEgaisKvit(bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!egaisKasOk || !pegaiskas || !reg || !viewChek || !pjcc || !pegaiskas->testEgaisKvitTov(viewChek))
        return;
    chekReplace(pjcc, viewChek->getChek(), false);
    pbarOtkr(QStringLiteral("ЕГАИС: печать квитанции."));
    const int rc = reg->printEgaisKvit(pjcc);
    pbarZakr();
    pjcc->clear();
    if (rc != 0) {
        SysLoad::logErrT(QStringLiteral("Tellor::povtEgaisKvit: квитанция ЕГАИС не напечатана, код %1").arg(rc));
        outFrError(rc, main);
    }
}
