/*
 * Creates the terminal driver for an exact model name and gives it its settings table before the
 * caller receives it.
 */
#include "platform/windows/devices/WinPinpad.h"

#include "platform/windows/smartsale/PpSmartSale.h"
#include "platform/windows/smartsale/PpSmartSaleCons.h"

Pinpad *makeWinPinpad(const QString &name, const QString &parmTable)
{
    PpSmartSaleBase *p = nullptr;
    if (name == QLatin1String("SmartSale"))
        p = new PpSmartSale;
    else if (name == QLatin1String("SmartSaleCons"))
        p = new PpSmartSaleCons;
    if (p)
        p->parmTable = parmTable;
    return p;
}
