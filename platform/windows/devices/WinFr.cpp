/*
 * Picks the fiscal-register driver whose configured name equals the given one and hands the new
 * object to the caller. Whole names are compared, which matters because "АТОЛ_DRV-ФР" is also the
 * beginning of "АТОЛ_DRV-ФР ЧП".
 */
#include "platform/windows/devices/WinFr.h"

#include "platform/windows/atol/FrAtolDrv.h"
#include "platform/windows/atol/FrAtolDrvCP.h"
#include "platform/windows/jsonreceipt/FrAtolUF.h"
#include "platform/windows/jsonreceipt/FrPOScenterUF.h"
#include "platform/windows/mspos/FrMsPosCP6.h"
#include "platform/windows/vikiprint/FrVikiPrint.h"

FiscReg *makeWinFr(const QString &name)
{
    if (name == QStringLiteral("АТОЛ_DRV-ФР"))
        return new FrAtolDrv;
    if (name == QStringLiteral("АТОЛ_DRV-ФР ЧП"))
        return new FrAtolDrvCP;
    if (name == QStringLiteral("ВикиПринт_DRV-ФР"))
        return new FrVikiPrint;
    if (name == QStringLiteral("AtolUF"))
        return new FrAtolUF;
    if (name == QStringLiteral("MSPOS ЧП"))
        return new FrMsPosCP6;
    if (name == QStringLiteral("POScenterUF"))
        return new FrPOScenterUF;
    return nullptr;
}
