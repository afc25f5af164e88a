// FrVikiPrint: construction, parameters, the named registers, the table
// list, and the operations that need no device or that this driver does
// not provide.
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include "common/SysLog.h"
#include "directories/SpravKas.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTabs.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>

namespace {

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

const char *const FrVikiPrint::libVersionText = "PiritLib_2.0.1.6_x86";

FrVikiPrint::FrVikiPrint(QObject *parent) : FiscReg(parent)
{
    drvNameText = tr("ВикиПринт_DRV-ФР");
    frNameText = drvNameText;
    fileKey = QStringLiteral("frvikiprintdrv");
    filePrefix = fileKey;
    inn.clear();
    serialNumber.clear();
    taxSystems = 0;
    // Owned by this object and deleted in the destructor.
    fmtChk = new FmtChk;
    clock = [] { return QDateTime::currentDateTime(); };
}

FrVikiPrint::~FrVikiPrint()
{
    delete fmtChk;
    fmtChk = nullptr;
    // The table list may also be entered in tabDsr->xmlObjs, so it is taken out there before it is
    // deleted; otherwise that list would keep a dangling pointer.
    if (tabsDsr && tabDsr)
        tabDsr->xmlObjs->removeAll(tabsDsr);
    delete tabsDsr;
}

PiritLib *FrVikiPrint::lib()
{
    PiritLib *l = PiritLib::current();
    // Shared by all drivers of the process, so a library that is not loaded is logged once and
    // then no longer asked about. The pointer is returned either way, and callers have to act on
    // the codes their calls give.
    static bool told = false;
    std::string why;
    if (!told && !l->isLoaded(&why)) {
        told = true;
        SysLog::logText(tr("PiritLib не загружена: %1").arg(QString::fromLocal8Bit(why.c_str())));
    }
    return l;
}

// Takes over the start-up parameters and derives the file key, the log prefix and the debug
// switches from them. It has to run before getTabs, which builds the table file names from fileKey
// and reads flFN.
void FrVikiPrint::setFrParam(const TypeDopOborudFrParam &p)
{
    fnErr = 0;
    // Emptied first so that a repeated call does not double the kinds; without a journal the list
    // stays empty.
    jrnKinds.clear();
    if (jrn)
        jrnKinds << jrn->kopBK << jrn->kopBCO << jrn->kopK11B << jrn->kopGMBK << jrn->kopCHEKTEXT << jrn->kopTEXTM
                 << jrn->kopSKDPI << jrn->kopPDCCHK;
    frParam = p;
    // The table name always comes from the base name: a second start-up
    // must find the files of the first.
    fileKey = QStringLiteral("frvikiprintdrv");
    if (p.isMain) {
        tabPrefix = QStringLiteral("ФР/");
        dopFlag = 0;
    } else {
        tabPrefix = QStringLiteral("Доп. ФР/");
        fileKey = QStringLiteral("dop") + fileKey;
        dopFlag = 1;
    }
    // The key is "frvikiprintdrv" for the main register and "dopfrvikiprintdrv" for an additional
    // one. With dopPrn set, the main key becomes "dopprnfrvikiprintdrv", while a key that already
    // starts with "dop" fails this test, so the two prefixes never pile up.
    if (dopPrn && fileKey.startsWith(QStringLiteral("fr")))
        fileKey = QStringLiteral("dopprn") + fileKey;
    filePrefix = fileKey;
    // A level that is negative as an int counts as 0. The corrected value is written back, so that
    // frParam and msgLevel agree.
    msgLevel = int(p.msgLevel) < 0 ? 0 : int(p.msgLevel);
    frParam.msgLevel = unsigned(msgLevel);
    setDbgParm(msgLevel);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::setFrParam:") << p.port << p.speed << p.codec
                       << p.search << boolText(p.hasFn);
    // Set for every parameter set; p.hasFn is logged but does not decide it here.
    flFN = true;
    setErrList();
    frNameText = QStringLiteral("VikiPrint");
}

// Builds the list of named registers. Each record is given the address of a field of this driver,
// not its present value, so the records must not be used after the driver is gone.
void FrVikiPrint::creRegs()
{
    regs.clear();
    regs << creRegInteger(QStringLiteral("посл.смена"), &lastSmena)
         << creRegInteger(QStringLiteral("тек.смена"), &curSmena)
         << creRegInteger(QStringLiteral("чекном"), &nextChekNom);
    for (int i = 0; i < 4; ++i)
        regs << creRegString(QStringLiteral("назв.оплата%1").arg(i + 1), &oplNames[i]);
    regs << creRegString(QStringLiteral("инн"), &inn) << creRegInteger(QStringLiteral("кассир"), &tellorNom)
         << creRegString(QStringLiteral("фио"), &tellorName);
}

// Builds the table list anew on each call and deletes the previous one, so a pointer from an
// earlier call is no longer valid. The returned list still belongs to the driver, which deletes it
// at the next call or in the destructor; the first value of the pair is always 0.
QPair<int, XmlTabDsr *> FrVikiPrint::getTabs(const QString &folder)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getTabs:") << folder;
    if (tabsDsr) {
        if (tabDsr)
            tabDsr->xmlObjs->removeAll(tabsDsr);
        delete tabsDsr;
    }
    tabList.clear();
    tabsDsr = new XmlTabDsr(SysAdm::prefix + folder, XmlObj::KindTabVal);
    struct Item {
        BinTabDsr *dsr;
        const char *ext;
        const char *title;
        int number;
    };
    const Item items[] = {{dtpDsr, ".dtp", "Дата,время", 0},
                          {mdlDsr, ".vpo", "Модель", 0},
                          {rkvDsr, ".rkv", "Реквизиты", 0},
                          {listDsr[0], ".nao", "Наименование и адрес организации", 30},
                          {listDsr[1], ".okn", "Строки окончания чека", 31},
                          {listDsr[2], ".opl", "Названия типов платежей", 32},
                          {listDsr[3], ".nlg", "Название ставки налога", 40},
                          {listDsr[4], ".nlp", "Процент ставки налога", 41},
                          {optDsr, ".opt", "Опции", 0}};
    // The tables are entered in the order of the array, all under the same fileKey, so that tables
    // of main and additional registers have separate names.
    for (const Item &it : items)
        setFrTab(tabsDsr, &tabList, it.dsr, fileKey, QString::fromUtf8(it.ext), QString::fromUtf8(it.title),
                 it.number, false, true, false);
    // For the main register this gives "/prm/frvikiprintdrv.dtp".
    dtpFile = QStringLiteral("/prm/%1.dtp").arg(fileKey);
    setFrTabProg(tabsDsr, QStringLiteral("djaOtkr"), QStringLiteral(".prg"), tr("Открыть денежный ящик"));
    setFrTabProg(tabsDsr, QStringLiteral("smnOtkr"), QStringLiteral(".prg"), tr("Открытие смены"));
    setFrTabProg(tabsDsr, QStringLiteral("smnZakr"), QStringLiteral(".prg"), tr("Закрытие смены"));
    if (flFN)
        setFrTabProg(tabsDsr, QStringLiteral("sostFR"), QStringLiteral(".prg"), tr("Состояние ККТ"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getTabs /tabsList: ")
                       << QStringLiteral("----------------------------------------");
    return qMakePair(0, tabsDsr);
}

// Spreads the bits of the message level over the debug switches. For example 37 is 32 + 4 + 1 and
// turns on dbgStr, dbgBit2 and dbgProt, leaving the others off.
void FrVikiPrint::setDbgParm(int bits)
{
    dbgProt = bits & 1;
    dbgBit1 = bits & 2;
    dbgBit2 = bits & 4;
    dbgHex = bits & 8;
    dbgBal = bits & 16;
    dbgStr = bits & 32;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::setDbgParm:") << bits << boolText(dbgProt)
                       << boolText(dbgBit1) << boolText(dbgBit2) << boolText(dbgHex) << boolText(dbgBal)
                       << boolText(dbgStr);
}

// The directory's name takes precedence over the one passed in, which serves only when there is no
// directory or its entry is empty. The tax number has no such fallback and becomes empty without a
// directory.
int FrVikiPrint::setTellor(int nom, QString name, bool)
{
    tellorNom = nom;
    tellorInn = spravkas ? spravkas->getRekvINN(nom) : QString();
    const QString fio = spravkas ? spravkas->getRekvFIO(nom) : QString();
    tellorName = fio.isEmpty() ? name : fio;
    return 0;
}

// Checks that the cash reported by getNal covers a payout. An equal amount is enough: with 5000
// there, 5000 passes and 5001 gives RcNoMoney. An error of getNal is returned as it is, so a
// failed query is not mistaken for a lack of money.
int FrVikiPrint::testVipl(int summa)
{
    long long nal = 0;
    const int rc = getNal(&nal);
    if (rc != 0)
        return rc;
    return nal >= summa ? 0 : RcNoMoney;
}

int FrVikiPrint::djaOtkr(FrTypeDja *)
{
    return setError(lib()->libOpenCashDrawer(150), QStringLiteral("FrVikiPrint::djaOtkr:"));
}

FrTypeDokRez FrVikiPrint::dekl(JrnCurCh *chek)
{
    FrTypeDokRez r;
    // printVnViDk takes no argument, so the receipt has to be set before it is called. Both
    // pointers stay set afterwards, so chek must live as long as they are used.
    curChek = chek;
    fmtChk->setCurChek(chek);
    r.rc = fmtChk->printVnViDk();
    // The document number is filled in only after a successful print; otherwise the result keeps
    // its initial number.
    if (r.rc == 0)
        r.dokNom = frStat.lastChek;
    return r;
}

// --- no-ops and constants
int FrVikiPrint::startAvtoriz() { return 0; }
int FrVikiPrint::stopAvtoriz() { return 0; }
int FrVikiPrint::term(QWidget *) { return 0; }
void FrVikiPrint::initDopCp(FiscReg *) {}
int FrVikiPrint::setCodec(QString) { return 0; }
void FrVikiPrint::setProvBumagi(int) {}
int FrVikiPrint::tehnObnul(int, QString) { return 0; }
// Unlike the no-ops around it, this one answers 1.
int FrVikiPrint::enOpenChek() { return 1; }
// The subtotal comes from the receipt itself, without asking the register; a null receipt gives 0.
QPair<int, int> FrVikiPrint::poditog(JrnCurCh *chek) { return qMakePair(0, chek ? chek->itog : 0); }
int FrVikiPrint::testChek(JrnCurCh *) { return 0; }
int FrVikiPrint::waitEndPech() { return 0; }
int FrVikiPrint::getBaudRate() { return 0; }
int FrVikiPrint::setBaudRate(int) { return 0; }
int FrVikiPrint::tabNoFile(QString) { return 0; }
int FrVikiPrint::testIoOFD() { return 0; }
int FrVikiPrint::fiscRpt(QString, QWidget *) { return 0; }
int FrVikiPrint::servOper() { return 0; }
int FrVikiPrint::testKtn(JrnCurCh *, QString, int &, QString &) { return 0; }
int FrVikiPrint::testLink() { return 0; }
int FrVikiPrint::charPerLine() { return cpl; }
int FrVikiPrint::charPerBold() { return cpb; }
int FrVikiPrint::setKKM(QString kkm)
{
    kkmNumber = kkm;
    return 0;
}
// Replaces tellorInn as well, so of setINN and setTellor the later call decides its value.
int FrVikiPrint::setINN(QString innText)
{
    inn = innText;
    tellorInn = innText;
    return 0;
}
QPair<int, QString> FrVikiPrint::getINN() { return qMakePair(0, inn); }
QString FrVikiPrint::drvName() { return drvNameText; }
QString FrVikiPrint::frName() { return frNameText; }
// Gives the code itself, not the state of the shift; nothing is queried.
int FrVikiPrint::getErr24chasa() { return Rc24Hours; }
int FrVikiPrint::getFlFN() { return flFN ? 1 : 0; }
int FrVikiPrint::specOper(QString, QString *rez)
{
    // The result is emptied so that the caller does not read an older text; a null rez is allowed.
    if (rez)
        rez->clear();
    return 0;
}
QString FrVikiPrint::testOptKtn(QString) { return QString(); }

// --- not provided: answered 239 without a word to the register, so that a
// correction or an inspector's report is never taken as done.
FrTypeDokRez FrVikiPrint::korr10(int, int, QString, int)
{
    FrTypeDokRez r;
    // Only the code is set; the other fields keep their initial values.
    r.rc = RcNotSupported;
    return r;
}
FrTypeDokRez FrVikiPrint::korr105(QString, int)
{
    FrTypeDokRez r;
    r.rc = RcNotSupported;
    return r;
}
// These reports answer with an error code, unlike the no-ops above, whose 0 reads as success.
int FrVikiPrint::execRptReg(FrRegRecord *) { return RcNotSupported; }
int FrVikiPrint::execRptPere(FrRegRecord *) { return RcNotSupported; }
int FrVikiPrint::getItogiReg(FrRegRecord *) { return RcNotSupported; }
int FrVikiPrint::rptNomDok(int, int) { return RcNotSupported; }
int FrVikiPrint::rptArhFN(int) { return RcNotSupported; }

