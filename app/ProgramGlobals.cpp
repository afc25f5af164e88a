/*
 * Storage for the program-wide objects declared in the header, without logic of its own. The list
 * objects are created during static initialisation, so a static initialiser in another source file
 * must not count on them being there yet.
 */
#include "app/ProgramGlobals.h"


QString kas_versionplus;
QString kas_verplusup;
QString kas_date;
QString kas_time;
QString ver_txt;
QString curver;


TypeDopOborudScParam scancomDOP;
TypeDopOborudParam magcardDOP;
TypeDopOborudDpParam curDp;
TypeDopOborudDqrParam curDqr;
TypeDopOborudParam curWg;
// Until the main register's factory has run, this reads as 2, simulator or none.
int tipFrMain = 2;

// Each list starts empty. RazbInp::toperToLoper only appends, so filling a list twice without
// clearing it would double its operations.
QList<NArray *> *kasprdopers = new QList<NArray *>();
QList<NArray *> *kasavtopers = new QList<NArray *>();
QList<NArray *> *kasaltopers = new QList<NArray *>();
QList<NArray *> *kaszchopers = new QList<NArray *>();
QList<NArray *> *kasvvdopers = new QList<NArray *>();
QList<NArray *> *kascenatovopers = new QList<NArray *>();
QList<NArray *> *kasegaismarkas = new QList<NArray *>();
QList<NArray *> *kasegaiseans = new QList<NArray *>();
QList<NArray *> *kasktnmarkas = new QList<NArray *>();
QList<NArray *> *kasktneans = new QList<NArray *>();
QList<NArray *> *kaseans = new QList<NArray *>();
QList<NArray *> *kasadrpok = new QList<NArray *>();
QList<NArray *> *kasnampok = new QList<NArray *>();
QList<NArray *> *kastelpok = new QList<NArray *>();
QList<NArray *> *kascheks = new QList<NArray *>();
QList<NArray *> *kasdiskkartaoper = new QList<NArray *>();
QList<NArray *> *kasdigitsoper = new QList<NArray *>();
QList<NArray *> *kasvzvchekopers = new QList<NArray *>();
QList<NArray *> *kaszaprosoper = new QList<NArray *>();
QList<NArray *> *kasnomfroper = new QList<NArray *>();
QList<NArray *> *kasnomotd = new QList<NArray *>();
