/*
 * Brings a fiscal register from its connection parameters to working state and answers the simple
 * queries about it. Control runs mainly through init: setFrParam fixes the role and its name
 * prefixes, then come the register list, the table layouts and files, the link, the model, the
 * stored parameters, the status and last the data operator exchange. Each step leans on the
 * earlier ones, so the order matters. The named registers are bound to member variables, through
 * which getReg and the shift totals share their values. test takes a shorter path that stops once
 * the model is known, and term closes the link.
 */
#include "devices/mercury/FrMerkurFn.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "fiscal/FmtChk.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QDebug>
#include <QDir>
#include <QTimer>

FrMerkurFn::FrMerkurFn(QObject *parent)
    : FiscReg(parent)
    , ofdTcp(QStringLiteral("FrMerkurFn"), nullptr)
{
    oplNames[0] = tr("НАЛИЧНЫЕ");
    oplNames[1] = tr("БЕЗНАЛИЧНЫМИ");
    oplNames[2] = tr("ОПЛАТА3");
    oplNames[3] = tr("ОПЛАТА4");
    drvNameText = QStringLiteral("Меркурий-119Ф");
    frNameText = drvNameText;
    // The constructor starts with the main register's names; setFrParam replaces them when the
    // role is known.
    filePrefix = QStringLiteral("frmerkurfn");
    tabPrefix = QStringLiteral("ФР/");
    taxSystems = 0;
    fmtChk = new FmtChk(this);
    // The folder of saved documents is the work folder's, taken by init.
}

FrMerkurFn::~FrMerkurFn()
{
    delRptExecWin();
    // regs is null when init never ran, which delete accepts.
    delete regs;
}

namespace {

// The shift totals: amounts ('s') and counts ('n') in the order of smenaTotals.
const struct
{
    // UTF-8 text, decoded with fromUtf8 wherever it is compared or turned into a register name.
    const char *name;
    char kind;
} kTotalsDef[] = {
    {"наличные", 's'}, {"оплата2", 's'}, {"оплата3", 's'}, {"оплата4", 's'}, {"внесение", 's'},
    {"выплата", 's'}, {"внесений", 'n'}, {"выплат", 'n'}, {"продажа", 's'}, {"продажаналичные", 's'},
    {"продажаоплата2", 's'}, {"продажаоплата3", 's'}, {"продажаоплата4", 's'}, {"продаж", 'n'},
    {"возвр.продажи", 's'}, {"возвр.продажиналичные", 's'}, {"возвр.продажиоплата2", 's'},
    {"возвр.продажиоплата3", 's'}, {"возвр.продажиоплата4", 's'}, {"возвр.продаж", 'n'},
    {"покупка", 's'}, {"покупканаличные", 's'}, {"покупкаоплата2", 's'}, {"покупкаоплата3", 's'},
    {"покупкаоплата4", 's'}, {"покупок", 'n'}, {"возвр.покупки", 's'}, {"возвр.покупкиналичные", 's'},
    {"возвр.покупкиоплата2", 's'}, {"возвр.покупкиоплата3", 's'}, {"возвр.покупкиоплата4", 's'},
    {"возвр.покупок", 'n'}, {"отмена", 's'}, {"отмен", 'n'}, {"наличных в кассе", 's'}, {"выручка", 's'},
};
// A row's index also selects its element in smenaTotals or smenaCounts. The check catches a wrong
// number of rows but not a changed order, so a new row needs kTotals raised and code that uses
// fixed indexes looked at.
static_assert(sizeof kTotalsDef / sizeof kTotalsDef[0] == FrMerkurFn::kTotals, "one value per shift register");

} // namespace

// A linear search for the exact name, case and dots included: "наличные" gives 0, "внесений" 6,
// "выручка" 35.
int FrMerkurFn::totalNdx(const QString &name)
{
    for (int i = 0; i < kTotals; ++i)
        if (name == QString::fromUtf8(kTotalsDef[i].name))
            return i;
    return -1;
}

// An index out of range answers false, just as a count does, so a -1 from totalNdx has to be
// sorted out before false is read as "count". Index 6 (внесений) gives false, 34 (наличных в
// кассе) true.
bool FrMerkurFn::totalIsSum(int i)
{
    return i >= 0 && i < kTotals && kTotalsDef[i].kind == 's';
}

// Prints whatever the debug level is; callers that want the line tied to the level test dbg
// themselves.
void FrMerkurFn::dbgLine(const char *op, const QString &text) const
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::") + QString::fromLatin1(op) << text;
}

// ---- set-up ----

void FrMerkurFn::setDbgParm(int bits)
{
    // The level is compared as a whole, not masked: 1 turns on the driver's trace, 2 the link's, 3
    // both, and any other value, such as 0 or 5, neither.
    dbg = bits == 1 || bits == 3;
    dbgLink = bits == 2 || bits == 3;
    cmd.setDbg(dbg, dbgLink, tabPrefix);
}

// Used by both init and test. It must run before anything that builds a table path or file name,
// since both depend on the prefixes chosen here.
void FrMerkurFn::setFrParam(const TypeDopOborudFrParam &param)
{
    fnErr = 0;
    frParam = param;
    if (param.isMain) {
        tabPrefix = QStringLiteral("ФР/");
        dopFlag = 0;
        filePrefix = QStringLiteral("frmerkurfn");
    } else {
        tabPrefix = QStringLiteral("Доп. ФР/");
        dopFlag = 1;
        // A different file key keeps the additional register's parameter files apart from the main
        // one's in the same folder.
        filePrefix = QStringLiteral("dopfrmerkurfn");
    }
    dbgLine("setFrParam:", QStringLiteral("%1 %2 %3 %4 INTERFACE=%5 FN=%6 LOGLEVEL=%7")
                               .arg(param.port)
                               .arg(param.speed.toInt())
                               .arg(param.codec, param.search)
                               .arg(param.interface)
                               .arg(param.hasFn ? QStringLiteral("true") : QStringLiteral("false"))
                               .arg(param.msgLevel));
    msgAcc.clear();
    // Comes after the choice of role because setDbgParm passes tabPrefix on to the command layer.
    setDbgParm(int(param.msgLevel));
    setErrList();
    flFN = true;
}

// Up to the stored parameters a failure ends the set-up at once. From the status on, errors are
// logged and the set-up goes on, so a non-zero result can also come from a driver whose exchange
// and templates have been prepared.
int FrMerkurFn::init(TypeDopOborudFrParam param)
{
    dbgLine("init:", srabPath);
    setFrParam(param);
    if (!regs)
        regs = new QList<TypeReg>;
    // A repeated init reuses the list; without the clearing every register would be entered twice.
    regs->clear();
    xRptName = tr("Отчёт без гашения");
    *regs << creRegString(QStringLiteral("X-отчёт_назв."), &xRptName)
          << creRegInteger(QStringLiteral("посл.смена"), &lastSmena)
          << creRegInteger(QStringLiteral("тек.смена"), &curSmena)
          << creRegInteger(QStringLiteral("чекном"), &nextChekNo);
    // Register names count from 1 and the array from 0: "назв.оплата1" is bound to oplNames[0].
    for (int i = 0; i < 4; ++i)
        *regs << creRegString(QStringLiteral("назв.оплата%1").arg(i + 1), &oplNames[i]);
    *regs << creRegInteger(QStringLiteral("X-отчёт"), &xMark) << creRegInteger(QStringLiteral("Z-отчёт"), &zMark);
    // The shift totals: amounts ('s') and counts ('n') in this order.
    for (int i = 0; i < kTotals; ++i) {
        const QString n = QString::fromUtf8(kTotalsDef[i].name);
        *regs << (totalIsSum(i) ? creRegBigSumma(n, &smenaTotals[i]) : creRegInteger(n, &smenaCounts[i]));
    }
    flFN = true;

    dokDir = srabPath + QStringLiteral("/ofddok/");
    // mkpath also succeeds when the folder is already there, so only a real failure ends here.
    if (!QDir().mkpath(dokDir)) {
        lastMsg(1, tr("Ошибка создания папки для документов."));
        return ErrDir;
    }
    dbgLine("init readtabs:", QString());
    const QString t = tabPath();
    if (!fileKesh || !sysAdm)
        return ErrNoTable;
    // Fills dsrs, from which the loops below take their layouts; a name absent there would yield a
    // null pointer.
    int rc = loadLayouts();
    if (rc != 0)
        return rc;
    getTabs(t);
    dbgLine("init ftt rc:", QStringLiteral("0"));
    // These two tables must have a file that sysAdm can name; unlike the next group they are not
    // created here.
    for (const char *n : {"Названия оплат", "Заголовок"}) {
        const QString table = QString::fromUtf8(n);
        const QString fn = sysAdm ? sysAdm->getBinFileName(t, table) : QString();
        if (fn.isEmpty()) {
            SysLog::logTabNoFile(t + table);
            return ErrNoTable;
        }
        if (fileKesh->setFileDsr(fn, dsrs.value(table)) < 0) {
            SysLog::logTabNoFile(t + table);
            return ErrNoTable;
        }
    }
    for (const char *n : {"Сохр.параметров", "Дата,время", "Bluetooth-адрес"}) {
        const QString table = QString::fromUtf8(n);
        const QString fn = getFrFileName(extOf(table));
        if (fileKesh->setFileAttrIfNew(fn, dsrs.value(table), false, table == QStringLiteral("Bluetooth-адрес")) < 0
            || fileKesh->setFileDsr(fn, dsrs.value(table)) < 0) {
            SysLog::logTabNoFile(t + table);
            return ErrNoTable;
        }
        // Defaults are written only when the file is missing, so stored values survive a restart.
        if (!fileKesh->isFileExists(fn) && fileKesh->creFileDflt(fn) != 0) {
            SysLog::logErrT(tr("Ошибка создания файла таблицы <%1%2>").arg(t, table));
            return ErrNotSaved;
        }
    }
    dbgLine("init open ------------------------------------:", QString());
    if (param.interface == FrMerk119FnCmd::Bt) {
        rc = tabFromFile(QStringLiteral("Bluetooth-адрес"));
        if (rc != 0)
            return rc;
        QString adr = cmd.btAdr;
        // The device search runs only when no address is known. The address is then stored, which
        // lets a later start skip the search, and handed to cmd before the link is opened.
        if (adr.isEmpty()) {
            rc = cmd.findBtDev(&adr, 300);
            if (rc != 0) {
                lastMsg(1, cmd.getLastError(rc));
                return rc;
            }
        }
        if (!fileKesh->setReprToFile(getFrFileName(QStringLiteral(".bta")), 0, QStringLiteral("Bluetooth-адрес"), adr)) {
            SysLog::logErrT(tr("Ошибка записи Bluetooth-адреса"));
            return ErrBtAdr;
        }
        cmd.setBtAdr(adr);
    }
    rc = cmd.open(param);
    if (rc != 0) {
        lastMsg(1, cmd.getLastError(rc));
        return rc;
    }
    rc = tabFromFile(QStringLiteral("Названия оплат"));
    if (rc != 0)
        return rc;
    getDjaParm();
    rc = getDevType();
    if (rc != 0) {
        dbgLine("init getDevType rc:", QString::number(rc));
        // The model is known in this case, so it is logged, but init still ends with the code.
        if (rc == ErrNotSaved) {
            SysLog::logText(QStringLiteral("   ФР типа %1.").arg(frNameText));
            outDevType();
        }
        return rc;
    }
    SysLog::logText(QStringLiteral("   ФР типа %1.").arg(frNameText));
    outDevType();
    readMestRas();
    rc = getOFDprm();
    if (rc != 0)
        return rc;
    getVerFfd();
    if (ffdKkt == 2) {
        // FFD 1.05 needs the settlement-subject attribute of the goods.
        QByteArray empty;
        // A missing goods directory is treated like one without the attribute: both end with
        // ErrFfdPpr.
        if (!spravtov || spravtov->getPPR(&empty) == 0)
            return ErrFfdPpr;
    }
    rc = setSohrPrm();
    if (rc != 0) {
        SysLog::logText(tr("Ошибка установки сохраняемых параметров."));
        return rc;
    }
    const QString dtp = getFrFileName(QStringLiteral(".dtp"));
    timeZone = fileKesh->getIntFromFile(dtp, 0, QStringLiteral("Часовой пояс"));
    dbgLine("init chas:", QString::number(timeZone));
    startStat = stat(QStringLiteral("init"));
    int r = startStat.rc;
    if (r != 0)
        errToLog(r);
    const int rcReg = getItogiRegLoc();
    if (rcReg != 0) {
        errToLog(rcReg);
        SysLog::logText(tr("Ошибка чтения итогов регистрации."));
        // The first error wins: with status code 5 and registration code 7 init returns 5; the 7
        // is returned only when the status gave 0.
        if (r == 0)
            r = rcReg;
    }
    // The tax model is in memory; a refused write is in the log.
    if (setNalogi() != 0)
        SysLog::logText(tr("Ошибка установки налогов."));
    // The data operator exchange: off when blocked or without a server; it
    // starts suspended, the login starts it.
    ofdMode = 3;
    if (!ofdBlocked) {
        const int rcOfd = testOFDserver();
        // Without a server address the mode stays 3 and no timer is made here. A server that
        // answered gives 0, any other failure 2, and both get the timer.
        if (rcOfd != ErrNoOfdAdr) {
            ofdMode = rcOfd == 0 ? 0 : 2;
            ofdProbes = 10;
            tmrOfdMake();
        }
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::init OFD:") << ofdMode << rcOfd;
    }
    dbgLine("init OFD:", QString::number(ofdMode));
    if (fmtChk) {
        // Without templates the documents printed from them answer 601.
        if (!fmtChk->init(this, QStringLiteral("фиск.регистратор"), false))
            SysLog::logErrT(tr("Шаблоны чеков ФР не загружены."));
        fmtChk->setCp(cpl, cpb);
    }
    if (dbg)
        dbgLine("init rc:", QString::number(r));
    return r;
}

// Leaves the link open on success; term closes it. The text is appended to report, which may be
// null.
int FrMerkurFn::test(TypeDopOborudFrParam param, QString *report)
{
    setFrParam(param);
    int rc = cmd.open(param);
    if (rc != 0) {
        if (report)
            *report += cmd.getLastError(rc);
        return rc;
    }
    rc = getDevType();
    // ErrNotSaved counts as success here, although init returns it as a failure.
    if (rc == 0 || rc == ErrNotSaved) {
        if (report)
            *report += frNameText + QLatin1Char(' ') + tr("Зав. номер %1.").arg(serialNumber);
        return 0;
    }
    if (report)
        *report += getErrText(rc);
    return rc;
}

int FrMerkurFn::term(QWidget *)
{
    cmd.close();
    // The call of stopAvtoriz sits in the argument of this trace line and runs at every debug
    // level. Dropping the line would drop the call too; its result is only logged, and term
    // returns 0 regardless.
    dbgLine("term:", QStringLiteral("false %1").arg(stopAvtoriz()));
    return 0;
}

void FrMerkurFn::initDopCp(FiscReg *) {}

int FrMerkurFn::setCodec(QString name)
{
    if (dbg)
        dbgLine("setCodec:", name);
    return 0;
}

int FrMerkurFn::tehnObnul(int mode, QString text)
{
    if (dbg)
        dbgLine("tehnObnul:", QString::number(mode) + QLatin1Char(' ') + text);
    return 0;
}

int FrMerkurFn::setKKM(QString kkm)
{
    kkmNumber = kkm;
    return 0;
}

// Sets the register's and the teller's number together; getINN reads back only inn.
int FrMerkurFn::setINN(QString innText)
{
    inn = innText;
    tellorInn = innText;
    return 0;
}

QPair<int, QString> FrMerkurFn::getINN()
{
    return qMakePair(0, inn);
}

int FrMerkurFn::getBaudRate() { return 0; }
int FrMerkurFn::setBaudRate(int) { return 0; }
int FrMerkurFn::servOper() { return 0; }
int FrMerkurFn::testLink() { return 0; }
int FrMerkurFn::tabNoFile(QString) { return 0; }
QString FrMerkurFn::drvName() { return drvNameText; }
QString FrMerkurFn::frName() { return frNameText; }
int FrMerkurFn::charPerLine() { return cpl; }
int FrMerkurFn::charPerBold() { return cpb; }
int FrMerkurFn::getFlFN() { return flFN ? 1 : 0; }

int FrMerkurFn::specOper(QString, QString *rez)
{
    if (rez)
        rez->clear();
    return 0;
}

// When the journal cannot be read, the drawer's cash is set to 0 before the lookup, so the caller
// gets 0 instead of an earlier amount, and the error code is not passed on. Other registers are
// returned without a refresh.
TypeReg FrMerkurFn::getReg(QString name, bool *)
{
    // The cash in the drawer is always read fresh from the shift journal.
    if (name == QStringLiteral("наличных в кассе") && setItogiSmeni() != 0)
        setRegInt(name, 0);
    return getRegFrom(regs, name);
}

// ---- operations of the documents, printing, cash, reports and exchange ----

void FrMerkurFn::setProvBumagi(int) {}
int FrMerkurFn::initDopPrn(TypeDopOborudDopPrnParam) { return 0; }

