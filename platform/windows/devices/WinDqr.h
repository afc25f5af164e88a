#ifndef Z7_PLATFORM_WINDOWS_DEVICES_WINDQR_H
#define Z7_PLATFORM_WINDOWS_DEVICES_WINDQR_H

// The QR-code displays of the Windows build: the start-up's display factory
// and the system administrator's link test ask here for the models that only
// that build has.

#include <QString>

class DqrPok;

// A new, uninitialised driver for the model name; null for a name that is
// not a driver of this library.
DqrPok *makeWinDqr(const QString &name);

#endif
