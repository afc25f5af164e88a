/*
 * Drives an MStar fiscal register: the requests go through the command object cmd, and the results
 * are kept in the fields and tables the rest of the program reads. Both init() and test() start
 * with setFrParam(), which gives cmd its interface and timeout, and open the link only for
 * interface 1. init() then checks the tables, reads the register's identity, sets the taxes,
 * writes the table files and prepares the receipt formatter. stat() can be repeated later to
 * refresh the shift, receipt and document numbers. The flag flFN, settled from the register's
 * answer, decides in both init() and stat() whether the FN is asked at all.
 */
#include "devices/mstar/FrMStar.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTexts.h"
#include "settings/NastrTerm.h"
#include "settings/SettingsLookup.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDateTime>
#include <QDebug>

namespace {

QString tf(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

FrMStar::FrMStar(QObject *parent)
    : FiscReg(parent)
{
    drvNameText = QStringLiteral("MStar");
    frNameText = drvNameText;
    filePrefix = QStringLiteral("frmstar");
    tabPrefix = QStringLiteral("ФР/");
    taxSystems = 0;
    lastFd = -1;
    fmtChk = new FmtChk(this);
    // A driver on which neither init nor test ran has no interface: every
    // request is refused with 106 and nothing is sent.
    cmd.iface = 0;
}

FrMStar::~FrMStar()
{
    delete regs;
    // The shared list in tabDsr holds this pointer too, so it is taken out before the object is
    // deleted; otherwise the list would keep a dangling entry.
    if (tabsDsr && tabDsr)
        tabDsr->xmlObjs->removeAll(tabsDsr);
    delete tabsDsr;
}

// init() walks this list twice: first to require a description of each table (501 if one fails),
// later to set its defaults (503). A name added here therefore becomes a condition for the driver
// to start.
const QStringList &FrMStar::settingsTables()
{
    static const QStringList t = {
        QStringLiteral("Параметры ПУ"), QStringLiteral("Параметры чека"), QStringLiteral("Параметры 10,11,20,60-87"),
        QStringLiteral("Клише"), QStringLiteral("Строки окончания"), QStringLiteral("Названия платежей"),
        QStringLiteral("Типы платежей"), QStringLiteral("Название налога"), QStringLiteral("Ставка налога"),
        QStringLiteral("Параметры QR-кода"), QStringLiteral("Управление внешними устройствами"),
        QStringLiteral("Управление расчетами")};
    return t;
}

int FrMStar::notSupported() const
{
    return FrMStarCmd::ErrNotSupported;
}

void FrMStar::dbgLine(const QString &op, const QString &text) const
{
    qDebug().noquote() << tabPrefix + op << text;
}

// ---- set-up ----

void FrMStar::setDbgParm(int bits)
{
    // cmd decodes the bits; dbgNalog is copied back because this class keeps its own flag.
    cmd.setDbgParm(bits);
    dbgNalog = cmd.dbgNalog;
    dbgLine(QStringLiteral("FrMStar::setDbgParm:"), QStringLiteral("%1 %2 %3 %4 %5")
                                                        .arg(bits)
                                                        .arg(tf(cmd.dbgMsg), tf(cmd.dbgDet), tf(cmd.dbgDump),
                                                             tf(cmd.dbgNalog)));
}

// Brings the driver to a known state for the given parameters without opening the link. The prefix
// is set before setDbgParm(), whose log line already uses it.
void FrMStar::setFrParam(const TypeDopOborudFrParam &param)
{
    fnErr = 0;
    // A second take-over on the same driver keeps one copy of each.
    for (const char *op : {"BK", "BCO", "K11B", "GMBK", "CHEKTEXT", "TEXTM", "SKDPI", "PDCCHK"}) {
        const QString code = QString::fromLatin1(op);
        if (!jrnOps.contains(code))
            jrnOps << code;
    }
    docOpen = false;
    frParam = param;
    if (param.isMain) {
        tabPrefix = QStringLiteral("ФР/");
        // dopFlag and frIndex tell the main register (0) from the additional one (1); frIndex also
        // selects the row of taxes in nalogi, so the two registers do not share tax settings.
        dopFlag = 0;
        frIndex = 0;
        filePrefix = QStringLiteral("frmstar");
    } else {
        tabPrefix = QStringLiteral("Доп. ФР/");
        dopFlag = 1;
        frIndex = 1;
        filePrefix = QStringLiteral("dopfrmstar");
    }
    // As an additional printer its files carry their own key.
    if (dopPrn && filePrefix.startsWith(QStringLiteral("fr")))
        filePrefix.prepend(QStringLiteral("dopprn"));
    cmd.title = tabPrefix;
    cmd.iface = param.interface;
    // A zero or negative timeout means 10000 ms.
    cmd.cmdTmt = param.commandTimeoutMs > 0 ? param.commandTimeoutMs : 10000;
    const int level = qMax(0, int(param.msgLevel));
    setDbgParm(level);
    dbgLine(QStringLiteral("FrMStar::init:"), QStringLiteral("%1 %2 %3 %4 %5")
                                                  .arg(param.port, param.speed, param.codec, param.search,
                                                       tf(param.hasFn)));
    // An FN is assumed until the flag reading in init() answers ErrNoFn. Setting it again here
    // lets a register that had no FN before be tried afresh.
    flFN = true;
    cmd.fnFlag = true;
    setErrList();
    frNameText = tr("MStar");
    cmd.devName = frNameText;
}

int FrMStar::establishLink()
{
    // The port name wins over the port setting when both are given.
    const QString port = frParam.portName.isEmpty() ? frParam.port : frParam.portName;
    return cmd.openLink(port, frParam.speed, frParam.search, frParam.searchTimeoutMs);
}

// Returns at once when a table, the link or the formatter is lacking. Errors of the register's own
// readings do not stop it: the first one is kept in rc and returned at the end, after the
// remaining steps have run.
int FrMStar::init(TypeDopOborudFrParam param)
{
    setFrParam(param);
    if (!regs)
        regs = new QList<TypeReg>;
    // The list survives a second init(), so it is emptied first or every register would appear
    // twice. The entries are given the addresses of the driver's fields.
    regs->clear();
    *regs << creRegInteger(QStringLiteral("посл.смена"), &lastSmena)
          << creRegInteger(QStringLiteral("тек.смена"), &curSmena) << creRegInteger(QStringLiteral("чекном"), &chekNom);
    for (int i = 0; i < 4; ++i)
        *regs << creRegString(QStringLiteral("назв.оплата%1").arg(i + 1), &oplNames[i]);
    *regs << creRegString(QStringLiteral("инн"), &inn) << creRegBigSumma(QStringLiteral("наличных в кассе"), &nalInKassa)
          << creRegInteger(QStringLiteral("кассир"), &kassirNom) << creRegString(QStringLiteral("фио"), &kassirFio);

    // Refused with 104 when the terminal setting is 0; without terminal settings the check is
    // skipped.
    if (nastrterm && nastrterm->regChekaItogom() == 0) {
        SysLog::logErrTP(frNameText, getErrText(104));
        return 104;
    }
    const QString t = tabPath();
    dbgLine(QStringLiteral("FrMStar::init: sfr:"), t);
    // These tables and the settings tables are checked before the link is opened, so an incomplete
    // configuration ends with 501 without a port search.
    for (const char *n : {"Дата,время", "Заводской номер", "Версия прошивки"}) {
        const QString name = t + QString::fromUtf8(n);
        if (!tabDsr || !tabDsr->getBinTabDsr(name)) {
            SysLog::logNoKfg(name);
            return 501;
        }
    }
    for (const QString &n : settingsTables()) {
        bool ok = false;
        setDsr(t, n, &ok);
        if (!ok)
            return 501;
    }
    SysLog::logText(QStringLiteral("%1%2: таблицы.").arg(tabPrefix, drvNameText));
    registerTabs();
    loadLinkPassword();

    int rc = 0;
    if (frParam.interface == 1) {
        dbgLine(QStringLiteral("FrMStar::init link:"),
                QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss.zzz ")))
                    .arg(frParam.interface)
                    .arg(frParam.speed)
                    .arg(frParam.searchTimeoutMs)
                    .arg(frParam.commandTimeoutMs));
        const int lrc = establishLink();
        dbgLine(QStringLiteral("FrMStar::init /link:"), QString::number(lrc));
        if (lrc != 0) {
            // A port that fails to open while only the current port is being tried is not logged;
            // the caller still gets the code.
            if (!(lrc == FrMStarCmd::ErrOpen && frParam.search == QStringLiteral("По текущему порту")))
                cmd.errToLog(lrc);
            return lrc;
        }
        SysLog::logText(QStringLiteral("  %1 ФР найден. Порт %2, скорость %3.")
                            .arg(tabPrefix, cmd.portName)
                            .arg(cmd.curSpeed));
    }
    // The first link in the chain of rc. If this gives 0, the flags 5 and the serial number 7,
    // init() returns 5. The FFD 1.2 test, the printer state, stat() and the line width are only
    // logged, never put into rc.
    rc = cmd.getVerFfd();
    SysLog::logText(QStringLiteral("  %1 Версия ФФД: %2.").arg(tabPrefix, verFfdToStr(cmd.ffdCode)));
    ffd12 = false;
    const int rct = testFrForFfd12(&ffd12);
    SysLog::logText(QStringLiteral("  %1 ФР для версии ФФД 1.2: %2.").arg(tabPrefix, ffd12 ? tr("да") : tr("нет")));
    const int rcfs = cmd.getFlagStat();
    // A missing FN is a mode of work and not a failure: rc is left alone, and both flags are
    // lowered so that the FN requests below and in stat() are skipped.
    if (rcfs == FrMStarCmd::ErrNoFn) {
        flFN = false;
        cmd.fnFlag = false;
        fnErr = FrMStarCmd::ErrNoFn;
        // The menu of a register without FN has no state programme.
        registerTabs();
    } else if (rc == 0) {
        rc = rcfs;
    }
    dbgLine(QStringLiteral("FrMStar::init rcfs:"), QString::number(rcfs));
    const int rczn = cmd.getZavNom();
    if (rc == 0)
        rc = rczn;
    serialNumber = cmd.zavNom;
    const int rcpo = cmd.getVerPO();
    if (rc == 0)
        rc = rcpo;
    firmware = cmd.firmwareText;
    // These readings need an FN; without one they would put an error into rc.
    if (flFN) {
        FrTypeFdRekv rekv;
        int r = cmd.getStatFn(&rekv);
        if (rc == 0)
            rc = r;
        fnNumber = cmd.fnNumber;
        r = getItogiRegLoc();
        if (rc == 0)
            rc = r;
    }
    const int rcopl = getOpl();
    if (rc == 0)
        rc = rcopl;
    // The default tax system is set before setNalogi() fills in the rates for the same register
    // index.
    if (nalogi)
        nalogi->setSysNalogOblDflt(frIndex);
    const int rcnlg = setNalogi();
    if (rcnlg != 0) {
        SysLog::logText(tr("Ошибка установки налогов."));
        if (rc == 0)
            rc = rcnlg;
    }
    dbgLine(QStringLiteral("FrMStar::init nlg:"), QString::number(rcnlg));
    const int rcps = cmd.getPrnStat();

    // From here on a missing file service or file name ends with 503, whatever rc has gathered so
    // far.
    if (!fileKesh || !sysAdm) {
        lastTabErr = QStringLiteral("Заводской номер");
        SysLog::logTabNoFile(t + lastTabErr);
        return 503;
    }
    // The tables of this step are copies the administrator reads; the
    // register works without them, so a failed write is logged only.
    if (fileKesh->creFileDflt(dtpFile()) != 0)
        SysLog::logErrT(tr("Ошибка создания файла %1").arg(dtpFile()));
    const QString zavFile = sysAdm ? sysAdm->getBinFileName(t, QStringLiteral("Заводской номер")) : QString();
    dbgLine(QStringLiteral("FrMStar::init frzavnom:"), zavFile);
    if (zavFile.isEmpty()) {
        lastTabErr = QStringLiteral("Заводской номер");
        SysLog::logTabNoFile(t + lastTabErr);
        return 503;
    }
    int err = 0;
    BinTabDsr *zavDsr = tabDsr->getBinTabDsr(t + QStringLiteral("Заводской номер"));
    int errType = 0;
    // The record is allocated for the caller, hence the delete below. A null result means no
    // write; init() goes on.
    QByteArray *rec = zavDsr ? TabDsr::strListToRec(zavDsr, {serialNumber}, &err, true, &errType, false) : nullptr;
    if (rec) {
        if (!fileKesh->setFile(zavFile, *rec))
            dbgLine(QStringLiteral("FrMStar::init zavnom setFile error:"), zavFile);
        delete rec;
    }
    const QString verFile = sysAdm->getBinFileName(t, QStringLiteral("Версия прошивки"));
    dbgLine(QStringLiteral("FrMStar::init frfilenames: dattim zavnom verPO:"),
            QStringLiteral("%1 %2 %3").arg(dtpFile(), zavFile, verFile));
    if (verFile.isEmpty()) {
        lastTabErr = QStringLiteral("Версия прошивки");
        SysLog::logTabNoFile(t + lastTabErr);
        return 503;
    }
    // A new installation has no such file yet: it is made before the write.
    if ((!fileKesh->isFileExists(verFile) && fileKesh->creFileDflt(verFile) != 0)
        || !fileKesh->setReprToFile(verFile, 0, QStringLiteral("версия прошивки"), firmware))
        SysLog::logErrT(tr("Ошибка записи файла %1").arg(verFile));
    // Unlike the file copies above, the defaults are required: the first table that fails stops
    // init().
    for (const QString &n : settingsTables()) {
        bool ok = false;
        setFnDflt(t, n, &ok);
        if (!ok)
            return 503;
    }
    const int rcstat = stat(QString()).rc;
    int width = 0;
    const int rcgt = cmd.getTableInt(86, 0, &width);
    // The width comes from the register's table 86; a failed reading or a width of 0 gives 46.
    // Bold text gets half, rounded down: 46 gives 23, 47 also gives 23.
    cpl = rcgt == 0 && width > 0 ? width : 46;
    cpb = cpl / 2;
    dbgLine(QStringLiteral("FrMStar::init: ucpl:"), QString::number(cpl));
    // The interpreter answers 1 when it is ready.
    if (fmtChk->init(this, QStringLiteral("фиск.регистратор"), false) == 0)
        return 116;
    fmtChk->setCp(cpl, cpb);
    dbgLine(QStringLiteral("FrMStar::init cpl cpb:"), QStringLiteral("%1 %2").arg(cpl).arg(cpb));
    dbgLine(QStringLiteral("FrMStar::/init rcErr rcfs rct rczn rcpo rcopl rcnlg rcps rcstat rcgt:"),
            QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                .arg(rc)
                .arg(rcfs)
                .arg(rct)
                .arg(rczn)
                .arg(rcpo)
                .arg(rcopl)
                .arg(rcnlg)
                .arg(rcps)
                .arg(rcstat)
                .arg(rcgt));
    return rc;
}

// A short check of the connection: it opens the link when the interface is 1 and reads the serial
// number, with no tables touched by its own steps. Text is appended to the report, not put in its
// place, and report may be null. It resets the driver through setFrParam() just as init() does.
int FrMStar::test(TypeDopOborudFrParam param, QString *report)
{
    setFrParam(param);
    loadLinkPassword();
    if (param.interface == 1) {
        const int rc = establishLink();
        if (rc != 0) {
            if (report)
                *report += getErrText(rc);
            return rc;
        }
    }
    const int rc = cmd.getZavNom();
    if (rc != 0) {
        if (report)
            *report += getErrText(rc);
        return rc;
    }
    serialNumber = cmd.zavNom;
    if (report)
        *report += QStringLiteral("%1%2 №%3.").arg(tabPrefix, frNameText, serialNumber);
    return 0;
}

int FrMStar::setNalogi()
{
    if (!nalogi)
        return 0;
    // Rates are in hundredths of a percent: 2000 is 20%. The included rates, such as 20/120, carry
    // the same number as the plain ones and differ only by nom. Nom 7 is not set here.
    static const struct
    {
        int nom;
        int rate;
        const char *name;
    } taxes[] = {{1, 2000, "НДС 20%"}, {2, 1000, "НДС 10%"},    {3, 2000, "НДС 20/120%"},       {4, 1000, "НДС 10/110%"},
                 {5, 0, "НДС 0%"},     {6, 0, "НДС не облагается"}, {8, 2200, "НДС 22%"}, {9, 2200, "НДС 22/122%"}};
    // A rate the tax table did not take would put a wrong VAT on receipts
    // (a model without its table file writes nothing and takes nothing).
    bool taxesOk = true;
    for (const auto &x : taxes)
        taxesOk = nalogi->setNalog(frIndex, x.nom, x.rate, tr(x.name)) != 0 && taxesOk;
    taxesOk = nalogi->setXml(frIndex) && taxesOk;
    // A failure counts only if this register has a tax file name; with an empty name the result is
    // still 0.
    if (!taxesOk && !nalogi->getNlgFrFn(frIndex).isEmpty()) {
        SysLog::logErrT(tr("%1Ошибка установки налогов.").arg(tabPrefix));
        return 119;
    }
    return 0;
}

// ---- status ----

FrTypeStat FrMStar::stat(QString caller)
{
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::stat:"), caller);
    // A reference, not a copy: the resets below change the command object's own status and so must
    // come before its requests.
    FrTypeStat &st = cmd.st;
    st.rc = 0;
    st.fnPresent = 0;
    st.shiftState = 0;
    st.chekState = 0;
    st.chekType = 0;
    st.errFlags = 0;
    st.rcBak = 0;
    // -1 stands for a document number not reached: an early return leaves it, while a complete
    // poll gives 0 without FN or the real number with it.
    st.lastFd = -1;
    const auto done = [&](int rc) {
        st.rc = rc;
        frStat = st;
        return st;
    };
    // Without FN a failed flag reading (109 above all) does not stop it.
    const int f = cmd.getFlagStat();
    if (f != 0 && flFN)
        return done(f);
    int r = getNextChekNom();
    if (r != 0)
        return done(r);
    if (flFN) {
        r = getCurZNom();
        if (r != 0)
            return done(r);
    } else {
        // With no FN the shift is not asked for and fixed numbers are used: current 0, last 1.
        curSmena = 0;
        lastSmena = 1;
        st.lastShift = 1;
    }
    r = cmd.getDatTim();
    if (r != 0)
        return done(r);
    st.drawer = 0;
    st.fdCount = 0;
    r = cmd.getPrnStat();
    if (r != 0)
        return done(r);
    // Set only after the common readings have succeeded; with an FN the number from its status
    // replaces it below.
    st.lastFd = 0;
    if (flFN) {
        FrTypeFdRekv rekv;
        r = cmd.getStatFn(&rekv);
        if (r != 0)
            return done(r);
        st.lastFd = rekv.fdNumber;
    }
    st.fiscalSign = qint64(cmd.lastFiscalSign);
    fiscalSign = quint32(cmd.lastFiscalSign);
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::/stat:"), QStringLiteral("%1 %2 %3").arg(st.rc).arg(lastChekNom).arg(st.lastFd));
    // The FD numbering needs the FN's status, read above; without FN the
    // register's own receipt number stands.
    if (flFN && st.lastFd != -1 && nastrterm
        && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД")) {
        // With the option on, receipts follow the FD numbers: a last FD of 41 makes the last
        // receipt 41 and the next one 42, in place of the numbers from getNextChekNom().
        chekNom = st.lastFd + 1;
        lastChekNom = st.lastFd;
        st.lastChek = st.lastFd;
    }
    return done(0);
}

// Gives a failed operation's code together with a fresh status. The poll's own rc is overwritten,
// so a failure of stat() itself does not show in the result, though it may leave fields at their
// reset values.
FrTypeStat FrMStar::errToStat(int rc)
{
    stat(QString());
    frStat.rc = rc;
    return frStat;
}

void FrMStar::setErrList()
{
    cmd.setErrList();
}

QString FrMStar::getErrText(int rc)
{
    return cmd.getErrText(rc);
}

// ---- small operations ----

int FrMStar::term(QWidget *)
{
    return cmd.term();
}

// The operations here that answer 0 send nothing to the register, so the 0 tells nothing about its
// state; testLink() too does not try the link, which test() does.
int FrMStar::startAvtoriz() { return 0; }
int FrMStar::stopAvtoriz() { return 0; }
void FrMStar::initDopCp(FiscReg *) {}
int FrMStar::setCodec(QString) { return 0; }
int FrMStar::tehnObnul(int, QString) { return 0; }
int FrMStar::waitEndPech() { return 0; }
int FrMStar::getBaudRate() { return 0; }
int FrMStar::setBaudRate(int) { return 0; }
int FrMStar::testIoOFD() { return 0; }
int FrMStar::servOper() { return 0; }
int FrMStar::testLink() { return 0; }
QString FrMStar::drvName() { return drvNameText; }
QString FrMStar::frName() { return frNameText; }
int FrMStar::charPerLine() { return cpl; }
int FrMStar::charPerBold() { return cpb; }
int FrMStar::getFlFN() { return flFN ? 1 : 0; }

int FrMStar::setKKM(QString kkm)
{
    // Kept in the driver only; nothing is sent to the register.
    kkmNumber = kkm;
    return 0;
}

int FrMStar::setINN(QString innText)
{
    // The same field backs the "инн" entry built in init(), and getINN() returns it without asking
    // the register.
    inn = innText;
    return 0;
}

QPair<int, QString> FrMStar::getINN()
{
    return qMakePair(0, inn);
}

int FrMStar::specOper(QString, QString *rez)
{
    // No special operations: the answer is success with an empty result, so a caller does not see
    // text left from an earlier call.
    if (rez)
        rez->clear();
    return 0;
}

TypeReg FrMStar::getReg(QString name, bool *flag)
{
    // Cash is the one value asked for at the moment of reading, since the field may be out of
    // date; the others come from the fields as last filled. If the request fails, nalInKassa keeps
    // its old value and the caller gets an unread register.
    if (name == QStringLiteral("наличных в кассе")) {
        long long nal = 0;
        if (getNal(&nal) != 0)
            return unreadReg(name, flag); // not an empty drawer
        nalInKassa = nal;
    }
    return getRegFrom(regs, name);
}

// The archive report of the FN is not provided by this register.
int FrMStar::rptArhFN(int) { return notSupported(); }
QString FrMStar::testOptKtn(QString) { return QString(); }
