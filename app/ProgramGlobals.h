#ifndef PROGRAMGLOBALS_H
#define PROGRAMGLOBALS_H

#include "common/Globals.h"
#include "devices/DeviceParams.h"

#include <QList>
#include <QString>
#include <QStringList>

// Program-wide objects of the entry module, set up before or by main.

// Version texts, filled by the loader's constructor.
extern QString kas_versionplus;
extern QString kas_verplusup;
extern QString kas_date;
extern QString kas_time;
extern QString ver_txt;
extern QString curver;

// Operating mode: 0 login window, 1 cashier, 2 administrator, 3 system
// administrator; -1 the cash-register core "VADUZU".

// Kind of the main register as its factory set it (0 with a fiscal storage,
// 1 a receipt printer as software register, 2 simulator or none); the
// additional register's factory restores tipFr from it.
extern int tipFrMain;

// Default device records, filled by the device factories.
extern TypeDopOborudScParam scancomDOP;
extern TypeDopOborudParam magcardDOP;
extern TypeDopOborudDpParam curDp;
extern TypeDopOborudDqrParam curDqr;
// The record the running scales (vesi) were opened with.
extern TypeDopOborudParam curWg;

// The scale models offered in the scale table.
extern QStringList slDoWgt;

// Operation lists of the desk's keyboard program: one NArray (operation
// name, pseudo-key names) per operation of the operation table of that name.
class NArray;
extern QList<NArray *> *kasprdopers;
extern QList<NArray *> *kasavtopers;
extern QList<NArray *> *kasaltopers;
extern QList<NArray *> *kaszchopers;
extern QList<NArray *> *kasvvdopers;
extern QList<NArray *> *kascenatovopers;
extern QList<NArray *> *kasegaismarkas;
extern QList<NArray *> *kasegaiseans;
extern QList<NArray *> *kasktnmarkas;
extern QList<NArray *> *kasktneans;
extern QList<NArray *> *kaseans;
extern QList<NArray *> *kasadrpok;
extern QList<NArray *> *kasnampok;
extern QList<NArray *> *kastelpok;
extern QList<NArray *> *kascheks;
extern QList<NArray *> *kasdiskkartaoper;
extern QList<NArray *> *kasdigitsoper;
extern QList<NArray *> *kasvzvchekopers;
extern QList<NArray *> *kaszaprosoper;
extern QList<NArray *> *kasnomfroper;
extern QList<NArray *> *kasnomotd;

#endif
