#ifndef Z7_PLATFORM_WINDOWS_DEVICES_WINFR_H
#define Z7_PLATFORM_WINDOWS_DEVICES_WINFR_H

// The fiscal-register drivers of the Windows build: the start-up's register
// factory asks here for the models that only that build has.

#include <QString>

class FiscReg;

// A new, uninitialised driver for the model name; null for a name that is
// not a driver of this library.
FiscReg *makeWinFr(const QString &name);

#endif
