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
int uprgRegim = 0;
int tipFrMain = 2;

QList<NArray *> *kasprdopers = nullptr;
QList<NArray *> *kasavtopers = nullptr;
QList<NArray *> *kasaltopers = nullptr;
QList<NArray *> *kaszchopers = nullptr;
QList<NArray *> *kasvvdopers = nullptr;
QList<NArray *> *kascenatovopers = nullptr;
QList<NArray *> *kasegaismarkas = nullptr;
QList<NArray *> *kasegaiseans = nullptr;
QList<NArray *> *kasktnmarkas = nullptr;
QList<NArray *> *kasktneans = nullptr;
QList<NArray *> *kaseans = nullptr;
QList<NArray *> *kasadrpok = nullptr;
QList<NArray *> *kasnampok = nullptr;
QList<NArray *> *kastelpok = nullptr;
QList<NArray *> *kascheks = nullptr;
QList<NArray *> *kasdiskkartaoper = nullptr;
QList<NArray *> *kasdigitsoper = nullptr;
QList<NArray *> *kasvzvchekopers = nullptr;
QList<NArray *> *kaszaprosoper = nullptr;
QList<NArray *> *kasnomfroper = nullptr;
QList<NArray *> *kasnomotd = nullptr;
ScanRS232 *scancom = nullptr;
ScWgDL9800 *scwgdl9800 = nullptr;
McVstr *magcard = nullptr;
