#include "app/ProgramGlobals.h"

bool enScDbg = false;

QString kas_versionplus;
QString kas_verplusup;
QString kas_date;
QString kas_time;
QString ver_txt;
QString curver;

QString lastInsertUSBDev;

TypeDopOborudScParam scancomDOP;
TypeDopOborudParam magcardDOP;
TypeDopOborudDpParam curDp;
TypeDopOborudDqrParam curDqr;
