#ifndef Z7_PLATFORM_WINDOWS_DEVICES_WINPINPAD_H
#define Z7_PLATFORM_WINDOWS_DEVICES_WINPINPAD_H

// The bank-terminal drivers of the Windows build: the start-up's terminal
// factory and the system administrator's link test ask here for the models
// that only that build has.

#include <QString>

class Pinpad;

// A new, uninitialised driver for the model name; parmTable is the settings
// table of the terminal it serves (where a learned terminal identifier is
// stored). Null for a name that is not a driver of this library.
Pinpad *makeWinPinpad(const QString &name, const QString &parmTable);

#endif
