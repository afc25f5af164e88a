#ifndef PROGRAMGLOBALS_H
#define PROGRAMGLOBALS_H

#include "devices/DeviceParams.h"

#include <QString>

// Program-wide objects of the entry module, set up before or by main.

// The terminal kind: "front"; it selects the built-in configuration folder.
extern QString *term_type;
// The program folder followed by the separator.
extern QString *sappPath;
// Kind of the fiscal register being created (0 with a fiscal storage).
extern int tipFr;
// The serial scanners write their debug output while they open their ports.
extern bool enScDbg;

// Version texts, filled by the loader's constructor.
extern QString kas_versionplus;
extern QString kas_verplusup;
extern QString kas_date;
extern QString kas_time;
extern QString ver_txt;
extern QString curver;

// Operating mode: 0 login window, 1 cashier, 2 administrator, 3 system
// administrator; -1 the cash-register core "VADUZU".
extern int uprgRegim;

// The last USB medium that was inserted.
extern QString lastInsertUSBDev;

// Default device records, filled by the device factories.
extern TypeDopOborudScParam scancomDOP;
extern TypeDopOborudParam magcardDOP;
extern TypeDopOborudFrParam curFr;
extern TypeDopOborudFrParam curDopFr;
extern TypeDopOborudDpParam curDp;
extern TypeDopOborudDqrParam curDqr;

#endif
