// FrAtolDrv: construction, the parameters taken over, the settings tables,
// the options, the named registers and the operations that need no device.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "directories/SpravKas.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTabs.h"
#include "fiscal/FrTexts.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/SettingsLookup.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>

namespace {

// Goes into both name fields in the constructor, and frName() returns it directly.
const QString drvTitle = QStringLiteral("АТОЛ_DRV-ФР");

// True only when row 0 of the table holds a plus sign, blanks around it ignored. Without the file
// cache it is false, so a caller that assigns the result loses a member default of true, as
// opt1260 has.
bool plusAt(const QString &file, const QString &field)
{
    return fileKesh && fileKesh->getReprFromFile(file, 0, field, QStringLiteral("0,r, ")).trimmed()
                           == QStringLiteral("+");
}

// Row 0 again; without the file cache the answer is 0, which the caller cannot tell from a stored
// zero.
int intAt(const QString &file, const QString &field)
{
    return fileKesh ? fileKesh->getIntFromFile(file, 0, field) : 0;
}

} // namespace

// Object state only, with no library call made here. The key set now is the main register's
// default; setFrParam() settles the real one. creRegs() passes out addresses of this object's
// members, so the register list belongs to this one instance.
FrAtolDrv::FrAtolDrv(QObject *parent)
    : FiscReg(parent)
{
    drvNameText = drvTitle;
    frNameText = drvTitle;
    filePrefix = fileKey;
    serialNumber.clear();
    fmtChk = new FmtChk;
    regTags = {1209, 1041, 1037, 1018, 1040, 1012, 1077, 1038, 1042, 1009, 1187};
    creRegs();
}

FrAtolDrv::~FrAtolDrv()
{
    delete fmtChk;
    fmtChk = nullptr;
    // The shared table tree lists tabsDsr without being told of its deletion, so the entry is
    // taken out first; otherwise the tree would keep a dangling pointer.
    if (tabsDsr && tabDsr)
        tabDsr->xmlObjs->removeAll(tabsDsr);
    delete tabsDsr;
}

// Builds the list of named registers, tying each name to the address of the member that holds its
// value. The names are lookup keys as well as labels, so changing one breaks whoever asks for it
// by text. Clearing first keeps a repeated call from doubling the list.
void FrAtolDrv::creRegs()
{
    regs.clear();
    regs << creRegString(QStringLiteral("клише1"), &klishe[0]) << creRegString(QStringLiteral("клише2"), &klishe[1])
         << creRegString(QStringLiteral("клише3"), &klishe[2])
         << creRegInteger(QStringLiteral("посл.смена"), &lastSmena)
         << creRegInteger(QStringLiteral("тек.смена"), &curSmena) << creRegInteger(QStringLiteral("чекном"), &chekNom);
    // Names count from 1 and the array from 0: i = 0 ties "назв.оплата1" to oplNames[0], i = 3
    // ties "назв.оплата4" to oplNames[3].
    for (int i = 0; i < 4; ++i)
        regs << creRegString(QStringLiteral("назв.оплата%1").arg(i + 1), &oplNames[i]);
    regs << creRegString(QStringLiteral("инн"), &inn) << creRegBigSumma(QStringLiteral("наличных в кассе"), &nalVKasse)
         << creRegInteger(QStringLiteral("банкчек"), &bankChek)
         << creRegString(QStringLiteral("зав.номер"), &serialNumber)
         << creRegString(QStringLiteral("номер_ФН"), &fnNumber)
         << creRegString(QStringLiteral("рег.номер"), &regNumber) << creRegInteger(QStringLiteral("фд"), &fd)
         << creRegString(QStringLiteral("qr"), &qr) << creRegInteger(QStringLiteral("кассир"), &tellorNom)
         << creRegString(QStringLiteral("фио"), &tellorName);
}

// Must run before getTabs(), which builds its file names from fileKey and decides on the service
// programs by flFN, both set here.
void FrAtolDrv::setFrParam(const TypeDopOborudFrParam &p)
{
    frParam = p;
    // The key always comes from the base key: a second start-up must find
    // the files of the first.
    fileKey = QStringLiteral("fratoldrv");
    if (p.isMain) {
        tabPrefix = QStringLiteral("ФР/");
        frIndex = 0;
    } else {
        tabPrefix = QStringLiteral("Доп. ФР/");
        // Gives "dopfratoldrv", so the two registers keep separate files. Without the reset above,
        // a second call would make it "dopdopfratoldrv".
        fileKey = QStringLiteral("dop") + fileKey;
        frIndex = 1;
    }
    dopFlag = frIndex;
    filePrefix = fileKey;
    frParam = p;
    // A negative level counts as 0, so setDbgParm() gets no negative bits from here.
    msgLevel = int(p.msgLevel) < 0 ? 0 : int(p.msgLevel);
    setDbgParm(msgLevel);
    jrnKinds.clear();
    // With no journal object the list stays empty instead of keeping kinds from an earlier call.
    if (jrn) {
        jrnKinds << jrn->kartaKops;
        jrnKinds << jrn->kopCHEKTEXT << jrn->kopTEXTM << jrn->kopSKDPI << jrn->kopPDCCHK << jrn->kopPROMOKOD;
    }
    vnesName = QStringLiteral("ВНЕСЕНИЙ");
    viplName = QStringLiteral("ВЫПЛАТ");
    vnesCount[0] = vnesCount[1] = viplCount[0] = viplCount[1] = 0;
    SysLog::logText(QStringLiteral("ATOL: ")
                    + tr("%1: %2, интерфейс %3, порт %4, имя порта %5, скорость %6,")
                          .arg(tabPrefix + tr("Фиск.регистратор"), p.name, interfaceToString(p.interface), p.port,
                               p.portName, p.speed));
    SysLog::logText(QStringLiteral("ATOL: ")
                    + tr("        поиск %1, ipa %2, ipp %3").arg(p.search, p.ipAddress).arg(p.ipPort));
    flFN = p.hasFn;
}

// Rebuilds the whole settings tree on each call and fills the file paths the driver reads later,
// so it has to precede readOptions(), which needs optFile. The code in the pair is 0 in every
// case. The tree stays the driver's: the returned pointer dies at the next call or with the
// driver.
QPair<int, XmlTabDsr *> FrAtolDrv::getTabs(const QString &folder)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getTabs:") << folder;
    // As in the destructor, the old tree leaves the shared list before it is deleted.
    if (tabsDsr) {
        if (tabDsr)
            tabDsr->xmlObjs->removeAll(tabsDsr);
        delete tabsDsr;
    }
    tabList.clear();
    tabsDsr = new XmlTabDsr(SysAdm::prefix + folder, XmlObj::KindTabVal);
    setFrTab(tabsDsr, &tabList, dtpDsr, fileKey, QStringLiteral(".dtp"), QStringLiteral("Дата,время"), 0, false,
             true, false);
    // For the main register this is "/prm/fratoldrv.dtp", for the additional one
    // "/prm/dopfratoldrv.dtp"; the paths below follow the same pattern.
    dtpFile = QStringLiteral("/prm/%1.dtp").arg(fileKey);
    setFrTabSerNum(tabsDsr, &tabList, serDsr, fileKey);
    serFile = QStringLiteral("/prm/%1.ser").arg(fileKey);
    setFrTabModel(tabsDsr, &tabList, mdlDsr, fileKey);
    mdlFile = QStringLiteral("/prm/%1.mdl").arg(fileKey);
    setFrTab(tabsDsr, &tabList, oplDsr, fileKey, QStringLiteral(".opl"), QStringLiteral("Названия оплат"), 1, false,
             true, false);
    oplFile = QStringLiteral("/prm/%1.opl").arg(fileKey);
    setFrTab(tabsDsr, &tabList, optDsr, fileKey, QStringLiteral(".opt"), QStringLiteral("Опции"), 0, false, true,
             false);
    optFile = QStringLiteral("/prm/%1.opt").arg(fileKey);
    setFrTab(tabsDsr, &tabList, pqrDsr, fileKey, QStringLiteral(".pqr"), QStringLiteral("Параметры QR-кода"), 0,
             false, true, false);
    zagFile = QStringLiteral("/prm/%1.zag").arg(fileKey);
    // Gets nullptr where the other tables pass tabList, so the header table adds no entry to that
    // list.
    setFrTabZagolovok(tabsDsr, nullptr, zagDsr, fileKey);
    // The service programs are offered only for a register with fiscal storage. All four share one
    // .prg name and differ by their id and title.
    if (flFN) {
        const QString prg = fileKey + QStringLiteral(".prg");
        setFrTabProg(tabsDsr, QStringLiteral("sostFR"), prg, tr("Состояние ККТ"));
        setFrTabProg(tabsDsr, QStringLiteral("djaOtkr"), prg, tr("Открыть денежный ящик"));
        setFrTabProg(tabsDsr, QStringLiteral("smnOtkr"), prg, tr("Открытие смены"));
        setFrTabProg(tabsDsr, QStringLiteral("smnZakr"), prg, tr("Закрытие смены"));
    }
    if (dbgDrv && tabDsr) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getTabs tabs:");
        tabDsr->dbgPrintXmlTabDsr(tabsDsr);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::/getTabs:");
    }
    return qMakePair(0, tabsDsr);
}

// Overwrites the defaults given in the class, so after this call the tables alone decide. With no
// file cache every flag turns false and the pulse values become 0 instead of 10, 10 and 3.
void FrAtolDrv::readOptions()
{
    opt1260 = plusAt(optFile, QStringLiteral("добавление в чек отраслевого реквизита предмета расчета ФД (1260)"));
    optPulse = plusAt(optFile, QStringLiteral("Импульсное открытие денежного ящика"));
    pulseOn = intAt(optFile, QStringLiteral("Время включения(мс)"));
    pulseDelay = intAt(optFile, QStringLiteral("Время задержки(мс)"));
    pulseCount = intAt(optFile, QStringLiteral("Количество импульсов"));
    optBeep = plusAt(optFile, QStringLiteral("Звуковой сигнал при установке связи"));
    // The additional register's table has no such field: the copy stays off.
    optSepPrint = plusAt(optFile, QStringLiteral("Печать чека на отдельном принтере"));
    optDbg1260 = plusAt(optFile, QStringLiteral("Отладочная печать документа с реквизитом 1260"));
}

// --- operations without the device

int FrAtolDrv::startAvtoriz() { return 0; }
int FrAtolDrv::stopAvtoriz() { return 0; }
void FrAtolDrv::initDopCp(FiscReg *) {}
int FrAtolDrv::setCodec(QString) { return 0; }
int FrAtolDrv::tehnObnul(int, QString) { return 0; }

// Wraps a code into a status without asking the register; the fields other than rc stay as
// FrTypeStat constructs them.
FrTypeStat FrAtolDrv::errToStat(int rc)
{
    FrTypeStat s;
    s.rc = rc;
    return s;
}

// The directory's name for the cashier number wins; the passed name serves only when the directory
// is absent or answers with an empty one. The INN has no such fallback and may end up empty.
// Nothing is sent to the register here.
int FrAtolDrv::setTellor(int nom, QString name, bool)
{
    tellorNom = nom;
    tellorInn = spravkas ? spravkas->getRekvINN(nom) : QString();
    tellorName = spravkas ? spravkas->getRekvFIO(nom) : QString();
    if (tellorName.isEmpty())
        tellorName = name;
    return 0;
}

// A constant 1 that does not look at chekState.
int FrAtolDrv::enOpenChek() { return 1; }
// The second value is the receipt's own total as the program counted it, not one read from the
// register; a null receipt gives 0.
QPair<int, int> FrAtolDrv::poditog(JrnCurCh *chek) { return qMakePair(0, chek ? chek->itog : 0); }
int FrAtolDrv::testChek(JrnCurCh *) { return 0; }
int FrAtolDrv::testVipl(int) { return 0; }

// The refusal goes through setError2() with its text, and the caller finds the resulting code in
// rc; the other fields keep their constructed values.
FrTypeDokRez FrAtolDrv::korr10(int, int, QString, int)
{
    FrTypeDokRez r;
    r.rc = setError2(QStringLiteral("FrAtolDrv::korr10:"), RcNotSupported, tr("Операция не поддерживается ФР"));
    return r;
}

// Starts at 0 and is not filled here, so a layout must not divide by it before the width is known.
int FrAtolDrv::charPerLine() { return lineWidth; }
int FrAtolDrv::charPerBold() { return boldWidth; }
int FrAtolDrv::waitEndPech() { return 0; }

int FrAtolDrv::setKKM(QString kkm)
{
    kkmNumber = kkm;
    return 0;
}

// Replaces the cashier's INN too. A later setTellor() changes tellorInn again but leaves inn
// alone, so the order of the two calls decides which cashier INN stays.
int FrAtolDrv::setINN(QString innText)
{
    inn = innText;
    tellorInn = innText;
    return 0;
}

QPair<int, QString> FrAtolDrv::getINN() { return qMakePair(0, inn); }
int FrAtolDrv::getBaudRate() { return 0; }
int FrAtolDrv::setBaudRate(int) { return 0; }

int FrAtolDrv::tabNoFile(QString) { return 0; }
QString FrAtolDrv::drvName() { return drvNameText; }
// Returns the constant, so a change to frNameText does not show here.
QString FrAtolDrv::frName() { return drvTitle; }
void FrAtolDrv::setErrList() {}

// Lets callers compare a result with the code for a shift open too long without knowing this
// driver's enum.
int FrAtolDrv::getErr24chasa() { return Rc24Hours; }
int FrAtolDrv::getFlFN() { return flFN ? 1 : 0; }
int FrAtolDrv::testIoOFD() { return 0; }
// The same program-side total that poditog() gives, without the code.
int FrAtolDrv::getItogFr(JrnCurCh *chek) { return chek ? chek->itog : 0; }
int FrAtolDrv::fiscRpt(QString, QWidget *) { return 0; }

// The record is left untouched, so the caller must check the code before reading totals from it;
// the same holds for getItogiReg().
int FrAtolDrv::execRptReg(FrRegRecord *)
{
    return setError2(QStringLiteral("FrAtolDrv::execRptReg:"), RcNotSupported, tr("Операция не поддерживается ФР"));
}

int FrAtolDrv::execRptPere(FrRegRecord *)
{
    return setError2(QStringLiteral("FrAtolDrv::execRptPere:"), RcNotSupported, tr("Операция не поддерживается ФР"));
}

int FrAtolDrv::getItogiReg(FrRegRecord *)
{
    return setError2(QStringLiteral("FrAtolDrv::getItogiReg:"), RcNotSupported, tr("Операция не поддерживается ФР"));
}

int FrAtolDrv::rptNomDok(int, int)
{
    return setError2(QStringLiteral("FrAtolDrv::rptNomDok:"), RcNotSupported, tr("Операция не поддерживается ФР"));
}

int FrAtolDrv::rptArhFN(int)
{
    return setError2(QStringLiteral("FrAtolDrv::rptArhFN:"), RcNotSupported, tr("Операция не поддерживается ФР"));
}

int FrAtolDrv::initDopPrn(TypeDopOborudDopPrnParam) { return 0; }
int FrAtolDrv::printTovNfc(JrnCurCh *, int, QString) { return 0; }
void FrAtolDrv::setProvBumagi(int) {}
int FrAtolDrv::servOper() { return 0; }

// The answer is emptied so that the caller does not read text left from an earlier operation; a
// null pointer is accepted.
int FrAtolDrv::specOper(QString, QString *rez)
{
    if (rez)
        rez->clear();
    return 0;
}

// Both outputs are filled on every call, and the result is 1, unlike the 0 of the do-nothing
// operations around it, so the caller can show msg.
int FrAtolDrv::testKtn(JrnCurCh *, QString, int &status, QString &msg)
{
    status = 1;
    msg = tr("Проверка марки товара при вводе не реализована");
    return 1;
}

QString FrAtolDrv::testOptKtn(QString) { return QString(); }
int FrAtolDrv::testLink() { return 0; }
