/*
 * Maps the exact, case-sensitive model name to a new display driver.
 */
#include "platform/windows/devices/WinDqr.h"

#include "platform/windows/devices/DqrMertech.h"

DqrPok *makeWinDqr(const QString &name)
{
    if (name == QStringLiteral("Mertech"))
        return new DqrMertech;
    return nullptr;
}
