#include "platform/windows/devices/WinFr.h"

#include "platform/windows/atol/FrAtolDrv.h"
#include "platform/windows/atol/FrAtolDrvCP.h"

FiscReg *makeWinFr(const QString &name)
{
    if (name == QStringLiteral("АТОЛ_DRV-ФР"))
        return new FrAtolDrv;
    if (name == QStringLiteral("АТОЛ_DRV-ФР ЧП"))
        return new FrAtolDrvCP;
    return nullptr;
}
