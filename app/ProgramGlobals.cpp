#include "app/ProgramGlobals.h"

QString *term_type = new QString(QStringLiteral("front"));
QString *sappPath = new QString();
int tipFr = 0;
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
TypeDopOborudFrParam curFr;
TypeDopOborudFrParam curDopFr;
TypeDopOborudDpParam curDp;
TypeDopOborudDqrParam curDqr;
int uprgRegim = 0;
