// The FFD 1.2 register's set-up: construction, the parameter record, the
// start-up sequence, the trace flags, the device and registration data, the
// clock, and the operations the register does not have.
#include "devices/mercury/FrMerkurFn12.h"

#include "common/EscapeLookup.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "fiscal/FmtChk.h"
#include "net/TcpWithEvent.h"
#include "settings/NastrTerm.h"

#include <QDebug>

// Brings the register from a bare object to a working driver, and answers directly the calls that
// need no exchange. init drives the start: it takes the parameters, loads the layouts, opens the
// TCP link, prepares the tables, reads the common and registration data inside one session and
// finishes with a status read. The readers send a command and then pick their values out of the
// shared rplObj, copying them into fields that the tables, the named values and later operations
// use. A step that fails normally ends init with its code, so the later steps can rely on the
// earlier ones.
FrMerkurFn12::FrMerkurFn12(QObject *parent)
    : FiscReg(parent)
{
    drvNameText = tr("Меркурий-119Ф1.2");
    frNameText = drvNameText;
    filePrefix = QStringLiteral("frmerkurfn12");
    tabPrefix = QStringLiteral("ФР/");
    // The template folder is the work folder's, taken by init.
    fmtChk = new FmtChk(this);
    chekTypes = {2, 3, 4, 5, 30, 31, 32, 33};
    // These names serve until init reaches getOpl.
    oplNames[0] = tr("НАЛИЧНЫЕ");
    oplNames[1] = tr("БЕЗНАЛИЧНЫМИ");
    oplNames[2] = tr("ОПЛАТА3");
    oplNames[3] = tr("ОПЛАТА4");
}

FrMerkurFn12::~FrMerkurFn12()
{
    // Both pointers may still be null when init never got that far; delete accepts that.
    delete tcp;
    delete regs;
}

void FrMerkurFn12::setDbgParm(int bits)
{
    // The whole level is kept beside the single flags, because dbgStat later reads its DbgStat bit
    // from here. For example, 0x101 switches on dbgGen (0x1) and dbgCmd (0x100) and leaves the
    // others off.
    dbgLevel = bits;
    dbgGen = bits & DbgGen;
    dbgExch = bits & DbgExch;
    dbgCmd = bits & DbgCmd;
    dbgRpl = bits & DbgRpl;
    dbgRplShort = bits & DbgRplShort;
    dbgMrk = bits & DbgMrk;
    dbgStatOn = false;
    qDebug().noquote() << "FrMerkurFn12::setDbgParm:" << bits << dbgGen << dbgExch << dbgCmd << dbgRpl
                       << dbgRplShort << dbgMrk;
}

// Silences the ordinary traces and leaves only the status trace, and that only when the level
// holds bit 0x20. dbgLevel itself is not changed, so passing it to setDbgParm brings the ordinary
// flags back.
void FrMerkurFn12::dbgStat()
{
    const int level = dbgLevel;
    dbgGen = dbgExch = dbgCmd = dbgRpl = dbgRplShort = dbgMrk = false;
    dbgStatOn = level & DbgStat;
}

void FrMerkurFn12::setFrParam(const TypeDopOborudFrParam &param)
{
    fnErr = 0;
    frParam = param;
    // The two prefixes and dopFlag change together, so a main and an additional register stay
    // distinct in the log and in file names.
    if (param.isMain) {
        tabPrefix = QStringLiteral("ФР/");
        dopFlag = 0;
        filePrefix = QStringLiteral("frmerkurfn12");
    } else {
        tabPrefix = QStringLiteral("Доп. ФР/");
        dopFlag = 1;
        filePrefix = QStringLiteral("dopfrmerkurfn12");
    }
    // A negative level counts as 0. Taken as bits, -1 has every bit set and would switch on all
    // the traces.
    const int level = int(param.msgLevel) < 0 ? 0 : int(param.msgLevel);
    setDbgParm(level);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn12::setFrParam param:") << param.codec << param.search
                       << param.hasFn;
    qDebug().noquote() << "FrMerkurFn12::setFrParam eth:" << param.interface << param.ipAddress << param.ipPort
                       << param.searchTimeoutMs << param.commandTimeoutMs;
    qDebug().noquote() << "FrMerkurFn12::setFrParam dbg:" << QString::number(level, 16) << dbgGen << dbgExch
                       << dbgCmd << dbgRpl << dbgRplShort << dbgMrk;
    flFN = param.hasFn;
}

// Builds the list of named values that getReg searches. Each entry is given the address of a field
// of this object, not its present value, so a field listed here must not be turned into a local or
// temporary.
void FrMerkurFn12::buildRegs()
{
    // The list is allocated once and emptied on later calls, so a repeated init does not double
    // the entries.
    if (!regs)
        regs = new QList<TypeReg>;
    regs->clear();
    *regs << creRegInteger(QStringLiteral("посл.смена"), &lastSmena)
          << creRegInteger(QStringLiteral("тек.смена"), &curSmena)
          << creRegInteger(QStringLiteral("симв.в.строке"), &cpl)
          << creRegInteger(QStringLiteral("жирн.симв.в.строке"), &cpb)
          << creRegInteger(QStringLiteral("чекном"), &chekCnt) << creRegBigSumma(QStringLiteral("внесение"), &vnesSum)
          << creRegBigSumma(QStringLiteral("выплата"), &viplSum) << creRegBigSumma(QStringLiteral("продажа"), &grp[0][0])
          << creRegBigSumma(QStringLiteral("продажаналичные"), &grp[0][1])
          << creRegBigSumma(QStringLiteral("продажаоплата2"), &grp[0][2])
          << creRegInteger(QStringLiteral("продаж"), &grpQty[0])
          << creRegBigSumma(QStringLiteral("возвр.продажи"), &grp[1][0])
          << creRegBigSumma(QStringLiteral("возвр.продажиналичные"), &grp[1][1])
          << creRegBigSumma(QStringLiteral("возвр.продажиоплата2"), &grp[1][2])
          << creRegInteger(QStringLiteral("возвр.продаж"), &grpQty[1]);
    // The names count from 1 and the array from 0: "назв.оплата1" goes with oplNames[0],
    // "назв.оплата4" with oplNames[3].
    for (int i = 0; i < 4; ++i)
        *regs << creRegString(QStringLiteral("назв.оплата%1").arg(i + 1), &oplNames[i]);
    *regs << creRegString(QStringLiteral("инн"), &inn) << creRegBigSumma(QStringLiteral("наличных в кассе"), &nalVKasse)
          << creRegString(QStringLiteral("зав.номер"), &serialNumber)
          << creRegString(QStringLiteral("номер_ФН"), &fnNumber)
          << creRegString(QStringLiteral("рег.номер"), &regNumber)
          << creRegInteger(QStringLiteral("банкчек"), &bankChek)
          << creRegInteger(QStringLiteral("кассир"), &tellorNom) << creRegString(QStringLiteral("фио"), &tellorName);
}

// May be called again on the same object: the value list is refilled and the transport replaced. A
// non-zero return means the set-up stopped part way, and fields already read keep their new
// values.
int FrMerkurFn12::init(TypeDopOborudFrParam param)
{
    qDebug().noquote() << "FrMerkurFn12::init:" << drvNameText;
    setFrParam(param);
    obrDir = srabPath + QStringLiteral("/mercury12/");
    // A failure is only remembered here and returned as ErrFmt near the end, so link and register
    // errors are reported ahead of it.
    fmtOk = fmtChk && fmtChk->init(this, QStringLiteral("фиск.регистратор"), false) != 0;
    qDebug().noquote() << "FrMerkurFn12::init fmt:" << fmtOk;
    chekSum = 0;
    // Done before the first return, so getReg has a list to search even when init stops at a later
    // step.
    buildRegs();
    // Any setting other than 1 is refused before the register is contacted. Without a settings
    // object the check is skipped.
    if (nastrterm && nastrterm->regChekaItogom() != 1) {
        SysLog::logErrTP(frNameText, getErrTextM(ErrItogom));
        return ErrItogom;
    }
    qDebug().noquote() << "FrMerkurFn12::init sfr:" << tabPath();
    int rc = loadLayouts();
    if (rc != 0)
        return rc;
    // Only interface 0 is accepted, since everything below works over TCP.
    if (param.interface != 0) {
        SysLog::logErrTP(frNameText, getErrTextM(ErrInterface));
        return ErrInterface;
    }
    host = param.ipAddress;
    port = param.ipPort;
    // A new transport replaces the old one: one socket at a time.
    delete tcp;
    tcp = new TcpWithEvent(QStringLiteral("merkurfn12"));
    // Zero or a negative timeout from the settings becomes 3000 ms.
    const int tmo = param.searchTimeoutMs > 0 ? param.searchTimeoutMs : 3000;
    rc = setTcpLink(host, port, tmo);
    if (rc != 0)
        return errToLog(rc);
    SysLog::logText(tr("   %1ФР найден. Адрес %2, порт %3.").arg(tabPrefix, host).arg(port));
    SysLog::logText(QStringLiteral("%1%2: таблицы.").arg(tabPrefix, drvNameText));
    getTabs(tabPath());
    rc = openTabFiles();
    if (rc != 0)
        return rc;
    getOpl();
    rc = openSession(QStringLiteral("init"));
    // Each read runs only if the step before it succeeded, so rc holds the first failure.
    if (rc == 0)
        rc = getCommonInfo();
    if (rc == 0)
        rc = getRegistrationInfo();
    if (rc != 0)
        return rc;
    // A table the register did not clear is cleared again before the first
    // marked receipt (testMrks), which acts on that answer.
    const int rcc = clearMarkingCodeValidationTable();
    qDebug().noquote() << "FrMerkurFn12::init rccmcvt:" << rcc;
    rc = closeSession(QStringLiteral("init"));
    if (rc != 0)
        return rc;
    // getCommonInfo sets 4 only for format 1.2. The test waits until the session is closed, so a
    // register with another format is not left with it open.
    if (ffdVersion != 4)
        return ErrFfd;
    readMrkOptions();
    const FrTypeStat st = stat(QString());
    if (st.rc != 0)
        return st.rc;
    if (!fmtOk)
        return ErrFmt;
    // fmtOk can be true only when fmtChk exists, so the pointer needs no test of its own here.
    fmtChk->setCp(cpl, cpb);
    sessionOpen = false;
    return 0;
}

// The test is a complete init, with the link made anew and the tables prepared; the report
// argument is left untouched.
int FrMerkurFn12::test(TypeDopOborudFrParam param, QString *)
{
    return init(param);
}

int FrMerkurFn12::term(QWidget *)
{
    // There is no transport if init stopped before creating it. A failed close is only logged by
    // endSession, so term returns 0 either way; the object itself is freed by the destructor or
    // the next init.
    if (tcp) {
        endSession(QStringLiteral("term"));
        tcp->term();
    }
    return 0;
}

// Needs an open session, which init provides. If the command fails, nothing is assigned and the
// fields keep their earlier values.
int FrMerkurFn12::getCommonInfo()
{
    const int rc = cmdNoParm(QStringLiteral("GetCommonInfo"));
    if (rc != 0)
        return rc;
    modelName = getStrRpl(QStringLiteral("model"));
    progVer = getStrRpl(QStringLiteral("programVer")) + tr(" от ")
              + getDateTimeRpl(QStringLiteral("programDate")).toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    protVer = getStrRpl(QStringLiteral("protocolVer"));
    ffdTotalVer = getStrRpl(QStringLiteral("ffdTotalVer"));
    ffdFnVer = getStrRpl(QStringLiteral("ffdFnVer"));
    ffdKktVer = getStrRpl(QStringLiteral("ffdKktVer"));
    // The text must match exactly: "1.2" gives 4, while anything else, an absent value included,
    // gives 2 and makes init return ErrFfd.
    ffdVersion = ffdTotalVer == QStringLiteral("1.2") ? 4 : 2;
    fnNumber = getStrRpl(QStringLiteral("fnNum"));
    serialNumber = getStrRpl(QStringLiteral("kktNum"));
    const QDateTime dt = getDateTimeRpl(QStringLiteral("dateTime"));
    frDate = dt.date();
    frTime = dt.time();
    // Emptied first, otherwise a second init would append the same widths again.
    cplList.clear();
    for (const QVariant &v : jsonGetListRpl(rplObj, QStringLiteral("cpl")))
        cplList << v.toInt();
    // The tables are refreshed only after the fields above hold this answer. A failed write is
    // logged and does not fail the read.
    tabToFileLogged(QStringLiteral("Модель"));
    tabToFileLogged(QStringLiteral("ФФД"));
    tabToFileLogged(QStringLiteral("Заводской номер"));
    if (dbgGen) {
        qDebug().noquote() << "FrMerkurFn12::getCommonInfo mdl:" << progVer << protVer;
        qDebug().noquote() << "FrMerkurFn12::getCommonInfo nom:" << fnNumber << serialNumber;
        QStringList widths;
        for (int w : cplList)
            widths << QString::number(w);
        qDebug().noquote() << "FrMerkurFn12::/getCommonInfo rc:" << widths.join(QLatin1Char(' '));
    }
    return 0;
}

int FrMerkurFn12::getRegistrationInfo()
{
    // Reset before the command, so a failed read does not leave the permission of an earlier
    // registration in force.
    forMarkedGoods = false;
    const int rc = cmdNoParm(QStringLiteral("GetRegistrationInfo"));
    if (rc != 0)
        return rc;
    if (dbgGen)
        trace(QStringLiteral("getRegistrationInfo:"), rplText);
    // A section absent from the answer becomes an empty map, so its fields are read as missing
    // values and the reading goes on.
    const QVariantMap ri = rplObj.value(QStringLiteral("registrationInfo")).toMap();
    regDocNom = jsonGetIntRpl(ri, QStringLiteral("registrationNum"));
    regDateTime = QDateTime::fromString(jsonGetStrRpl(ri, QStringLiteral("dateTime")),
                                        QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (dbgGen)
        qDebug().noquote() << "FrMerkurFn12::getRegistrationInfo registrationInfo:" << regDocNom
                           << regDateTime.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    const QVariantMap owner = rplObj.value(QStringLiteral("owner")).toMap();
    ownerInn = jsonGetStrRpl(owner, QStringLiteral("inn")).trimmed();
    // The same number is kept twice: the named value "инн" points at inn, while getINN returns
    // ownerInn.
    inn = ownerInn;
    orgName = jsonGetStrRpl(owner, QStringLiteral("name")).trimmed();
    if (dbgGen)
        qDebug().noquote() << "FrMerkurFn12::getRegistrationInfo org rekv:" << ownerInn << orgName;
    const QVariantMap kkt = rplObj.value(QStringLiteral("kkt")).toMap();
    mestRas = jsonGetStrRpl(kkt, QStringLiteral("location")).trimmed();
    adrRas = jsonGetStrRpl(kkt, QStringLiteral("address")).trimmed();
    regNumber = jsonGetStrRpl(kkt, QStringLiteral("regNum")).trimmed();
    // Must follow the owner and kkt sections, because the header lines are made of the
    // registration data read there.
    tabToFileLogged(QStringLiteral("Заголовок"));
    if (dbgGen)
        qDebug().noquote() << "FrMerkurFn12::getRegistrationInfo m_RegNomKKT:" << regNumber << mestRas << adrRas;
    forMarkedGoods = jsonGetBoolRpl(kkt.value(QStringLiteral("mode")).toMap(), QStringLiteral("forMarkedGoods"));
    if (dbgGen)
        qDebug().noquote() << "FrMerkurFn12::getRegistrationInfo mode:" << forMarkedGoods;
    // Stored in a member before the refresh, since tabToFileLogged receives only the table's name;
    // the same holds for oismObj below.
    ofdObj = rplObj.value(QStringLiteral("ofd")).toMap();
    tabToFileLogged(QStringLiteral("Параметры сервера ОФД"));
    oismObj = rplObj.value(QStringLiteral("oism")).toMap();
    tabToFileLogged(QStringLiteral("Параметры сервера ОИСМ"));
    // Turns a tax system index into its bit: indexes 0 and 2 give 1 | 4 = 5. A repeated index
    // changes nothing, and a number outside 0 to 5 is passed over without an error.
    static const int kBits[] = {1, 2, 4, 8, 16, 32};
    // Collected in a local and stored after the loop, so an unreadable entry leaves the previous
    // taxSystems whole, though the fields read above are already new.
    quint16 ts = 0;
    for (const QVariant &v : rplObj.value(QStringLiteral("taxSystem")).toList()) {
        // An entry that is no index is no registration: read as 0 it would
        // be ОСН, a system the register may not be registered with.
        bool ok = false;
        const int i = v.toString().toInt(&ok);
        if (!ok) {
            trace(QStringLiteral("getRegistrationInfo errrpl:"), rplText);
            return ErrAnswer;
        }
        if (i >= 0 && i < 6)
            ts |= quint16(kBits[i]);
    }
    taxSystems = ts;
    const QString siteFns = getStrRpl(QStringLiteral("siteFNS"));
    if (dbgGen) {
        // The names serve the trace alone, so a missing tax directory does no harm.
        const QStringList names = nalogi ? nalogi->getNamsSystNalogObl(ts) : QStringList();
        qDebug().noquote() << "FrMerkurFn12::getRegistrationInfo taxSystem:" << ts << names.join(QStringLiteral(", "));
        qDebug().noquote() << "FrMerkurFn12::getRegistrationInfo ts fns:" << ts << siteFns;
    }
    return 0;
}

// Local time without a zone, in the same pattern that getRegistrationInfo parses. An invalid date
// or time gives an empty text.
QString FrMerkurFn12::getDateTimeCmd(const QDateTime &dt)
{
    const QString s = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    qDebug().noquote() << "FrMerkurFn12::getDateTimeCmd:" << s;
    return s;
}

int FrMerkurFn12::getDateTime()
{
    int rc = openSession(QStringLiteral("getDateTime"));
    if (rc != 0)
        return rc;
    rc = execTcpCmd(fillObr(QStringLiteral("cmdgetdatetime"), {}), QStringLiteral("getDateTime"));
    // Cleared whether or not the command succeeded, so the driver no longer counts this session as
    // open.
    sessionOpen = false;
    // Only an answered command changes frDate and frTime; after an error they still hold the
    // earlier reading.
    if (rc == 0) {
        const QDateTime dt = getDateTimeRpl(QStringLiteral("dateTime"));
        frDate = dt.date();
        frTime = dt.time();
    }
    return rc;
}

// Sends the values of frDate and frTime, so the caller must fill them first. getDateTime and
// getCommonInfo write the same two fields, and calling either in between would replace the time to
// be set.
int FrMerkurFn12::setDateTime()
{
    int rc = openSession(QStringLiteral("setDateTime"));
    if (dbgGen)
        qDebug().noquote() << "FrMerkurFn12::setDateTime rc:" << rc;
    if (rc != 0)
        return rc;
    const QString text = getDateTimeCmd(QDateTime(frDate, frTime));
    qDebug().noquote() << "FrMerkurFn12::setDateTime:" << frDate << frTime << text;
    rc = execTcpCmd(fillObr(QStringLiteral("cmdsetdatetime"), {{QStringLiteral("datetime"), text}}),
                    QStringLiteral("setDateTime"));
    sessionOpen = false;
    return rc;
}

// ---- small operations ----

int FrMerkurFn12::startAvtoriz() { return 0; }
int FrMerkurFn12::stopAvtoriz() { return 0; }
void FrMerkurFn12::initDopCp(FiscReg *) {}
int FrMerkurFn12::setCodec(QString) { return 0; }
int FrMerkurFn12::tehnObnul(int, QString) { return 0; }
int FrMerkurFn12::enOpenChek() { return 1; }
// Both widths come from fields that start at 48 and 24, so a call before init gets those figures.
int FrMerkurFn12::charPerLine() { return cpl; }
int FrMerkurFn12::charPerBold() { return cpb; }
int FrMerkurFn12::waitEndPech() { return 0; }
// The link is TCP only, so there is no line speed: reading gives 0, and setting one reports
// success without effect.
int FrMerkurFn12::getBaudRate() { return 0; }
int FrMerkurFn12::setBaudRate(int) { return 0; }
int FrMerkurFn12::tabNoFile(QString) { return 0; }
QString FrMerkurFn12::drvName() { return drvNameText; }
QString FrMerkurFn12::frName() { return frNameText; }
void FrMerkurFn12::setErrList() {}
int FrMerkurFn12::getErr24chasa() { return Err24; }
int FrMerkurFn12::getFlFN() { return 1; }
int FrMerkurFn12::testIoOFD() { return 0; }
int FrMerkurFn12::fiscRpt(QString, QWidget *) { return 0; }
int FrMerkurFn12::servOper() { return 0; }

int FrMerkurFn12::setKKM(QString kkm)
{
    // Kept in the driver only; nothing is sent to the register.
    kkmNumber = kkm;
    return 0;
}

int FrMerkurFn12::setINN(QString innText)
{
    // Both copies change together so that getReg and getINN agree. This does not reach the
    // register, and the next getRegistrationInfo overwrites them with the owner's number from its
    // answer.
    inn = innText;
    ownerInn = innText;
    return 0;
}

QPair<int, QString> FrMerkurFn12::getINN()
{
    // The first value is the result code, 0 here because no exchange takes place.
    return qMakePair(0, ownerInn);
}

TypeReg FrMerkurFn12::getReg(QString name, bool *)
{
    // The list exists only once init has run buildRegs; the flag argument is not written.
    return getRegFrom(regs, name);
}

// The register keeps no such documents: nothing is sent and no document is
// reported done.
FrTypeDokRez FrMerkurFn12::korr10(int, int, QString, int)
{
    FrTypeDokRez r;
    r.rc = ErrNotSupported;
    return r;
}

FrTypeDokRez FrMerkurFn12::korr105(QString, int)
{
    FrTypeDokRez r;
    r.rc = ErrNotSupported;
    return r;
}

// Unlike the empty operations above, which return 0, these return an error, so a caller cannot
// take a report that was not made for a finished one.
int FrMerkurFn12::execRptReg(FrRegRecord *) { return ErrNotSupported; }
int FrMerkurFn12::execRptPere(FrRegRecord *) { return ErrNotSupported; }
int FrMerkurFn12::getItogiReg(FrRegRecord *) { return ErrNotSupported; }
int FrMerkurFn12::rptNomDok(int, int) { return ErrNotSupported; }
int FrMerkurFn12::rptArhFN(int) { return ErrNotSupported; }

QString FrMerkurFn12::jsonText(const QVariantMap &map, const char *key)
{
    // The key is taken as UTF-8, so Cyrillic literals work too, and blanks around the value are
    // dropped.
    return jsonGetStrRpl(map, QString::fromUtf8(key)).trimmed();
}
