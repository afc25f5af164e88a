#ifndef Z7_COMMON_GLOBALS_H
#define Z7_COMMON_GLOBALS_H

// The plain globals that the model reads: work folders, code-page objects,
// search and compare modes, decimal places, key and alignment tables, debug
// switches. They live on the ground floor so that every floor can read them
// without including the start-up code or the terminal settings.

#include <QList>
#include <QString>

#include <atomic>
#include <QStringList>

class QTextCodec;

// The work folder and the exchange folder.
extern QString srabPath;
// The terminal kind: "front"; it selects the built-in configuration folder.
extern QString *term_type;
// The program folder followed by the separator.
extern QString *sappPath;
extern QString sobmPath;
// The installation's work mode ("ККМ", "ПРИНТЧЕК" ...) and the "IP адрес"
// entry of that mode, as the start-up read them from the configuration.
extern QString workModeName;
extern QString workModeAddress;
// The last USB medium that was inserted (its device name).
extern QString lastInsertUSBDev;

extern QString PROJECT_COMPILE_VERSION;
extern QString PROJECT_COMPILE_DATE;
extern QString PROJECT_COMPILE_TIME;

extern QTextCodec *codecUTF8;
extern QTextCodec *codecW1251;
extern QTextCodec *codecI866;
extern QTextCodec *codecKOI8R;

// Search modes and compare kinds of the record searches.
extern int rez_firstrec;
extern int rez_lastrec;
extern int rez_allrecs;
extern int rez_allneq;
extern int cmp_beg;
extern int cmp_mid;
extern int case_insens;
extern int case_sens;

extern QString *psDig;
extern bool isNetZapr;
// A directory is being loaded: the exchange threads hold back.
extern std::atomic<bool> isSpravMod;
// The operating mode: 0 login window, 1 cashier, 2 administrator, 3 system
// administrator.
extern int uprgRegim;
extern int dk_width;
extern int dk_height;
extern int dk2_width;
extern int dk2_height;
extern QString dk_type;
// Customer display: characters per line, lines, and its kind.
extern int dp_cl;
// The customer display's size in dots.
extern int dp_width;
extern int dp_height;
extern int dp_lp;
extern QString dp_type;
extern QString lastTabErr;
// The EGAIS component is in use; the start-up sets it for the model floors.
extern bool egaisInUse;
extern QString dbgVariant;
extern bool flDbgVariant;
extern bool flAndrDbg;

extern QStringList *listAlgRef;
extern QList<int> *listAlgFlag;
extern QStringList *pkeyname;
extern QList<int> *pkeyval;
extern QList<int> *pUprKey;
extern QList<int> *pMdfKey;

// The program's physical-key table (relation "pkkbd").
struct KbKeyDescr;
extern QList<KbKeyDescr> *kbkeylist;

// Decimal places of amounts (0..3) and of quantities (0..4).
extern int dpSumma;
extern int dpKolvo;
// Rouble and kopeck words of amounts in words.
extern QString *dpRubli;
extern QString *dpKopejki;
extern int chasForUtc;
extern int uprotocol;
extern int uPjccDbg;
extern bool flDbg, flVzvDbg, flTmpDbg, flDopPrnDbg, flKeyDbg, flKeyOperDbg, flPjccDbg, flSupDbg,
    flJrnDbg, flTovDbg, flDbgDbg, flKegDbg, flActDbg, flCmprDbg, flKasDbg, flKasDbg18;

// Sets dpSumma and dpKolvo from the values read from the settings; a value
// out of range (amounts 0..3, quantities 0..4) gives the default 2 or 3.
void setDecimalPlaces(int summa, int kolvo);

// Sets the constant globals (search and compare modes, the digit string,
// the key and alignment tables).
void setRaznConst();

// Looks the codecs up by name from Qt; UTF-8 becomes the locale codec.
void initCodecs();

#endif
