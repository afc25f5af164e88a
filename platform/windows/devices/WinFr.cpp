#include "platform/windows/devices/WinFr.h"

#include "platform/windows/atol/FrAtolDrv.h"

FiscReg *makeWinFr(const QString &name)
{
    if (name == QStringLiteral("АТОЛ_DRV-ФР"))
        return new FrAtolDrv;
    return nullptr;
}
