#ifndef PROGRAMGLOBALS_H
#define PROGRAMGLOBALS_H

#include "common/Globals.h"
#include "devices/DeviceParams.h"

#include <QString>

// Program-wide objects of the entry module, set up before or by main.

// The serial scanners write their debug output while they open their ports.
extern bool enScDbg;

// Version texts, filled by the loader's constructor.
extern QString kas_versionplus;
extern QString kas_verplusup;
extern QString kas_date;
extern QString kas_time;
extern QString ver_txt;
extern QString curver;

// The last USB medium that was inserted.
extern QString lastInsertUSBDev;

// Default device records, filled by the device factories.
extern TypeDopOborudScParam scancomDOP;
extern TypeDopOborudParam magcardDOP;
extern TypeDopOborudDpParam curDp;
extern TypeDopOborudDqrParam curDqr;

#endif
