#include "common/Globals.h"

#include <QDate>
#include <QLocale>
#include <QTextCodec>

// Build identity, set at static initialisation.
static QString versionText()
{
    QString v = QStringLiteral(Z7_VERSION);
    while (v.count(QLatin1Char('.')) < 3)
        v += QStringLiteral(".0");
    return v;
}

static QString compileDate()
{
    const QDate d = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

static QString compileTime()
{
    return QString::fromLatin1(__TIME__).left(5);
}

QString PROJECT_COMPILE_VERSION = versionText();
QString PROJECT_COMPILE_DATE = compileDate();
QString PROJECT_COMPILE_TIME = compileTime();

QString srabPath;
QString workModeName;
QString workModeAddress;
QString *term_type = new QString(QStringLiteral("front"));
QString *sappPath = new QString();
QString sobmPath;
QString lastInsertUSBDev;

// The codecs are looked up here already so that code running before main
// sets them (and the tests) finds them; main sets them again by name.
QTextCodec *codecUTF8 = QTextCodec::codecForName("UTF-8");
QTextCodec *codecW1251 = QTextCodec::codecForName("Windows-1251");
QTextCodec *codecI866 = QTextCodec::codecForName("IBM866");
QTextCodec *codecKOI8R = QTextCodec::codecForName("KOI8-R");

int rez_firstrec = 0;
int rez_lastrec = 1;
int rez_allrecs = 2;
int rez_allneq = 3;
int cmp_beg = 0;
int cmp_mid = 1;
int case_insens = 0;
int case_sens = 1;

QString *psDig = nullptr;
bool isNetZapr = false;
std::atomic<bool> isSpravMod{false};
int uprgRegim = 0;
int dk_width = 0;
int dk_height = 0;
int dk2_width = 0;
int dk2_height = 0;
QString dk_type;
int dp_cl = 0;
int dp_width = 0;
int dp_height = 0;
int dp_lp = 0;
QString dp_type;
QString lastTabErr;
bool egaisInUse = false;
QString dbgVariant;
bool flDbgVariant = false;
bool flAndrDbg = false;

QStringList *listAlgRef = nullptr;
QList<int> *listAlgFlag = nullptr;
QStringList *pkeyname = nullptr;
QList<int> *pkeyval = nullptr;
QList<int> *pUprKey = nullptr;
QList<int> *pMdfKey = nullptr;
QList<KbKeyDescr> *kbkeylist = nullptr;

int dpSumma = 2;
int dpKolvo = 3;
QString *dpRubli = new QString(QStringLiteral("руб."));
QString *dpKopejki = new QString(QStringLiteral("коп."));
int chasForUtc = 0;
int uprotocol = 0;
int uPjccDbg = 0;
bool flDbg = false, flVzvDbg = false, flTmpDbg = false, flDopPrnDbg = false, flKeyDbg = false,
     flKeyOperDbg = false, flPjccDbg = false, flSupDbg = false, flJrnDbg = false, flTovDbg = false,
     flDbgDbg = false, flKegDbg = false, flActDbg = false, flCmprDbg = false, flKasDbg = false,
     flKasDbg18 = false;

void setDecimalPlaces(int summa, int kolvo)
{
    dpSumma = static_cast<unsigned>(summa) > 3 ? 2 : summa;
    dpKolvo = static_cast<unsigned>(kolvo) > 4 ? 3 : kolvo;
}

void initCodecs()
{
    codecUTF8 = QTextCodec::codecForName("UTF-8");
    codecW1251 = QTextCodec::codecForName("Windows-1251");
    codecI866 = QTextCodec::codecForName("IBM866");
    codecKOI8R = QTextCodec::codecForName("KOI8-R");
    QTextCodec::setCodecForLocale(codecUTF8);
}

void setRaznConst()
{
    rez_firstrec = 0;
    rez_lastrec = 1;
    rez_allrecs = 2;
    rez_allneq = 3;
    cmp_beg = 0;
    cmp_mid = 1;
    case_insens = 0;
    case_sens = 1;

    if (!psDig)
        psDig = new QString(QStringLiteral("0123456789"));

    if (!pkeyname) {
        pkeyname = new QStringList{QStringLiteral("Escape"), QStringLiteral("Return"), QStringLiteral("Enter"),
                                   QStringLiteral("Backspace"), QStringLiteral("Plus"), QStringLiteral("Minus"),
                                   QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Left"),
                                   QStringLiteral("Right"), QStringLiteral("Period"), QStringLiteral("Delete"),
                                   QStringLiteral("Equal"), QStringLiteral("PgUp"), QStringLiteral("PgDn"),
                                   QStringLiteral("Home"), QStringLiteral("End"), QStringLiteral("Tab")};
        pkeyval = new QList<int>{Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace, Qt::Key_Plus,
                                 Qt::Key_Minus, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                 Qt::Key_Period, Qt::Key_Delete, Qt::Key_Equal, Qt::Key_PageUp, Qt::Key_PageDown,
                                 Qt::Key_Home, Qt::Key_End, Qt::Key_Tab};
    }
    if (!pUprKey) {
        pUprKey = new QList<int>{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr};
        pMdfKey = new QList<int>{int(Qt::ShiftModifier), int(Qt::ControlModifier), int(Qt::AltModifier),
                                 int(Qt::AltModifier)};
    }
    if (!listAlgRef) {
        listAlgRef = new QStringList{QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("CENTER"),
                                     QStringLiteral("TOP"), QStringLiteral("BOTTOM"), QStringLiteral("VCENTER")};
        listAlgFlag = new QList<int>{int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignHCenter),
                                     int(Qt::AlignTop), int(Qt::AlignBottom), int(Qt::AlignVCenter)};
    }
}
