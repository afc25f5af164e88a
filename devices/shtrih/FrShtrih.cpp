/*
 * Sets up the driver for its role, reads its options and sends the short table, clock and reboot
 * commands. setFrParam comes first: it fixes the log prefix and file key from which optFile,
 * roleDsr and setPasswords form their names, and setOption then reads the file so named. A
 * register command is put together in cmdBuf and sent with execCmd; 0 means success, and the
 * answer is picked out of ansBuf by position. The short overrides at the end forward to
 * ShtrihLink, answer from members or do nothing.
 */
#include "devices/shtrih/FrShtrih.h"
#include "devices/shtrih/ShtrihPrn.h"

#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "fiscal/FmtChk.h"
#include "net/Tcp.h"
#include "settings/ParmXml.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QFile>

#include <QDebug>

FrShtrih::FrShtrih(QObject *parent)
    : FiscReg(parent)
    , ShtrihLink(Fr)
{
    drvNameText = QStringLiteral("ШТРИХ-ФР");
    frNameText = QStringLiteral("ШТРИХ-ФР");
    filePrefix = fileKey;
    dispName = frNameText;
    lastDokNom = -1;
    serialNumber.clear();
    rs.setId(QStringLiteral("FrShtrih"));
    fmtChk = new FmtChk(this);
}

FrShtrih::~FrShtrih()
{
    delete rptExecWin;
    for (TypeTabListItem &it : tabList)
        delete it.fldFlags;
    // tabDsr may still list this object; taking it out before the delete leaves no dangling
    // pointer there.
    if (tabsDsr && tabDsr)
        tabDsr->xmlObjs->removeAll(tabsDsr);
    delete tabsDsr;
}

void FrShtrih::setFrParam(const TypeDopOborudFrParam &param)
{
    errs.lastCode = -1;
    frParam = param;
    takeLinkParam(param);
    fileKey = QStringLiteral("frshtrih");
    if (param.isMain) {
        logPrefix = QStringLiteral("ФР/");
        frIndex = 0;
    } else {
        logPrefix = QStringLiteral("Доп. ФР/");
        fileKey = QStringLiteral("dop") + fileKey;
        frIndex = 1;
    }
    if (dopPrn) {
        logPrefix = QStringLiteral("Доп.принтер/");
        fileKey = QStringLiteral("dopprn") + QStringLiteral("frshtrih");
    }
    tabPrefix = logPrefix;
    filePrefix = fileKey;
    dopFlag = frIndex;
    rs.setId(logPrefix + QStringLiteral("FrShtrih"));
    setDbgParm(int(param.msgLevel));
    if (iface == 1)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setFrParam rc232:") << port << param.speed
                           << param.codec << searchMode << searchTmt << cmdTmt;
    else
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setFrParam enet:") << host << tcpPort
                           << searchTmt << cmdTmt;
    flFN = param.hasFn;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setFrParam flFN:")
                       << (flFN ? "true" : "false");
    setPasswords();
    setErrList();
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setFrParam errlist:") << errs.noFile
                       << errs.lines.size();
    setPrintCmd(srabPath);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setFrParam errlist:") << cmds.noFile
                       << cmds.lines.size();
}

// The key joins role, driver name and table, as in "ФР/ШТРИХ-ФР/Опции" for the main register under
// the constructor's name.
BinTabDsr *FrShtrih::roleDsr(const QString &table) const
{
    return tabDsr ? tabDsr->getBinTabDsr(logPrefix + drvNameText + QLatin1Char('/') + table) : nullptr;
}

bool FrShtrih::creDflt(const QString &table, const QString &ext, const char *tag)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::") + QLatin1String(tag);
    BinTabDsr *dsr = roleDsr(table);
    const QString fn = optFile(ext);
    // The chain stops at the first failure: attributes and layout are attached to the name before
    // the file is created from the defaults.
    if (dsr && fileKesh && fileKesh->setFileAttrIfNew(fn, dsr) >= 0 && fileKesh->setFileDsr(fn, dsr) >= 0
        && fileKesh->creFileDflt(fn) == 0)
        return true;
    SysLog::logErrT(QStringLiteral("Ошибка создания файла <%1").arg(logPrefix) + drvName() + QLatin1Char('/') + table
                    + QLatin1Char('>'));
    return false;
}

bool FrShtrih::setOptDflt()
{
    return creDflt(QStringLiteral("Опции"), QStringLiteral(".opt"), "setOptDflt:");
}

bool FrShtrih::setKtnOptDflt()
{
    return creDflt(QStringLiteral("Маркированные товары"), QStringLiteral(".ktn"), "setKtnOptDflt:");
}

void FrShtrih::setOption()
{
    const QString fn = optFile(QStringLiteral(".opt"));
    // Without the file cache a field reads as empty, so numbers take their defaults and the "+"
    // options are off.
    auto text = [&](const char *field) {
        return fileKesh ? fileKesh->getReprFromFile(fn, 0, QString::fromUtf8(field), QString()).trimmed()
                        : QString();
    };
    bool ok = false;
    int n = text("Прогон(строк)").toInt(&ok);
    progonLines = ok ? n : 1;
    // A width of 0 or no number: the register's own, written back.
    auto width = [&](const char *field, int dflt) {
        bool isNum = false;
        const int v = text(field).toInt(&isNum);
        if (isNum && v != 0)
            return v;
        // The register's width is used whether or not the table keeps it.
        if (fileKesh && !fileKesh->setIntToFile(fn, 0, QString::fromUtf8(field), dflt))
            SysLog::logErrT(QStringLiteral("Ошибка записи файла <%1%2/Опции>").arg(logPrefix, drvName()));
        return dflt;
    };
    const QString scpl = text("Обыкновенных символов в строке");
    const QString scpb = text("Жирных символов в строке");
    cpl = width("Обыкновенных символов в строке", cplDflt);
    cpb = width("Жирных символов в строке", cpbDflt);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setOption scpl scpb:") << scpl << scpb << cplDflt
                       << cpbDflt;
    // The line commands' fields are at least 40 and 20 wide: a cpl of 36 gives 40, a cpl of 48
    // stays 48.
    cplFld = qMax(cpl, 40);
    cpbFld = qMax(cpb, 20);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setOption model name cpl/p cpb/p:") << modelCode
                       << frNameText << cpl << cplFld << cpb << cpbFld;
    n = text("Размер QR-кода").toInt(&ok);
    qrSize = ok ? n : 6;
    printQr = text("Печать QR-кода") == QLatin1String("+");
    // An additional printer can also have frIndex 1, hence the test of dopPrn.
    noQrDop = !printQr && frIndex == 1 && !dopPrn;
    drawer = fileKesh ? fileKesh->getIntFromFile(fn, 0, QStringLiteral("Номер денежного ящика")) : -1;
    smenaFirstDoc = text("Открытие смены") == QStringLiteral("по первому документу");
    kontrLenta = text("Контрольная лента") == QLatin1String("+");
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/setOption:") << progonLines << cpl << cpb << qrSize
                       << printQr << drawer << smenaFirstDoc;
    if (parmXml) {
        // A copy not written brings the old options back at the next start.
        const TypeParmRez rez = parmXml->parmListToXml(QStringList{fn.mid(prmDir.size())});
        if (rez.code != 0)
            SysLog::logErrT(rez.text);
    }
}

// The table is looked up under the fixed name ШТРИХ-ФР, so a change of drvNameText does not affect
// it. The call also takes in serviceCode, which perezagr sends.
void FrShtrih::setPasswords()
{
    const QString drv = dopPrn || frIndex == 0 ? logPrefix : QStringLiteral("Доп. ФР/");
    // Without the table the link keeps the default passwords; a register
    // that has others refuses the commands with its own error text.
    if (!loadPasswords(drv + QStringLiteral("ШТРИХ-ФР/Пароли"), prmDir + fileKey + QStringLiteral(".pwd"), &serviceCode))
        SysLog::logErrT(QStringLiteral("%1ШТРИХ-ФР: пароли не прочитаны, используются пароли по умолчанию.").arg(drv));
}

void FrShtrih::setErrTape(short flags)
{
    setErrTape(flags, &frStat);
}

// A tapeCode of 0 leaves the record as it was, an earlier error included; another code replaces rc
// and sets bit 0 of errFlags, keeping the other bits. The cast to quint16 stops flags with the top
// bit set from turning negative.
void FrShtrih::setErrTape(short flags, FrTypeStat *st)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setErrTape:")
                           << QString::number(quint16(flags), 16) << submode << modelCode;
    const int code = ShtrihPrn::tapeCode(quint16(flags), modelCode, kontrLenta,
                                         drvNameText.contains(QLatin1String("MSTAR")) || isMstar, submode);
    if (code != 0) {
        st->rc = code;
        st->errFlags |= 1;
    }
}

// The name is at 2 to 41, the row count at 42 and 43, the field count at 44, hence 45 bytes. The
// length is tested only after a success, so 284 does not hide the register's own error; on an
// error the name stays empty and the counts 0.
ShtrihTabStruct FrShtrih::getTabStruct(int tab)
{
    cmdprlToBuf(0x2D);
    cmdIntToBuf(tab, 1);
    ShtrihTabStruct r;
    r.rc = execCmd(cmdTmt, false, false);
    // The structure whole: one cut short would be a table of 0 rows or
    // fields.
    if (r.rc == 0 && ansBuf.size() < 45)
        r.rc = 284;
    if (r.rc == 0) {
        r.name = cmdStringFromAns(2, 40);
        r.n1 = cmdIntFromAns(42, 2);
        r.n2 = cmdIntFromAns(44, 1);
    }
    return r;
}

// The answer is one byte shorter than a table's: type and size take one byte each. nameLenTip
// turns such a pair into text.
ShtrihTabStruct FrShtrih::getFldStruct(int tab, int fld)
{
    cmdprlToBuf(0x2E);
    cmdIntToBuf(tab, 1);
    cmdIntToBuf(fld, 1);
    ShtrihTabStruct r;
    r.rc = execCmd(cmdTmt, false, false);
    // The structure whole: one cut short would be a number field of 0 bytes.
    if (r.rc == 0 && ansBuf.size() < 44)
        r.rc = 284;
    if (r.rc == 0) {
        r.name = cmdStringFromAns(2, 40);
        r.n1 = cmdIntFromAns(42, 1);
        r.n2 = cmdIntFromAns(43, 1);
    }
    return r;
}

int FrShtrih::getTable(int tab, int row, int fld)
{
    cmdprlToBuf(0x1F);
    cmdIntToBuf(tab, 1);
    cmdIntToBuf(row, 2);
    cmdIntToBuf(fld, 1);
    return execCmd(cmdTmt, false, false);
}

// The value is sent as given, so the caller must have encoded it to the type and size getFldStruct
// reports.
int FrShtrih::putTable(int tab, int row, int fld, const QByteArray &value)
{
    cmdprlToBuf(0x1E);
    cmdIntToBuf(tab, 1);
    cmdIntToBuf(row, 2);
    cmdIntToBuf(fld, 1);
    cmdBuf.append(value);
    return execCmd(cmdTmt, false, false);
}

int FrShtrih::initTabs()
{
    cmdprlToBuf(0x24);
    return execCmd(cmdTmt, false, false);
}

// The year goes as an offset from 2000, so 5 March 2024 is sent as 5, 3, 24, and earlier years do
// not fit. If 22h is refused, its code is returned and 23h is not sent.
int FrShtrih::setDate(const QDate &date)
{
    for (char code : {char(0x22), char(0x23)}) {
        cmdprlToBuf(code);
        cmdIntToBuf(date.day(), 1);
        cmdIntToBuf(date.month(), 1);
        cmdIntToBuf(date.year() - 2000, 1);
        const int rc = execCmd(cmdTmt, false, false);
        if (rc != 0)
            return rc;
    }
    return 0;
}

int FrShtrih::setTime(const QTime &time)
{
    cmdprlToBuf(0x21);
    cmdIntToBuf(time.hour(), 1);
    cmdIntToBuf(time.minute(), 1);
    // Seconds are dropped: 12:34:56 sets 12:34:00.
    cmdIntToBuf(0, 1);
    return execCmd(cmdTmt, false, false);
}

// Does not start with cmdprlToBuf as the other commands here do, so it empties the buffer itself
// and fills it with FE, four bytes of service code and 0B. The code is 0 until setPasswords has
// loaded it.
int FrShtrih::perezagr()
{
    cmdBuf.clear();
    cmdBuf.append(char(0xFE));
    cmdInt64ToBuf(serviceCode, 4);
    cmdIntToBuf(0x0B, 1);
    return execCmd(cmdTmt, false, false);
}

QString FrShtrih::nameLenTip(int kind, int len)
{
    if (kind == 0)
        return QStringLiteral("BIN:%1").arg(len);
    if (kind == 1)
        return QStringLiteral("CHAR:%1").arg(len);
    return QStringLiteral("UNDEF");
}




// Closes only the link in use, the serial line for iface 1 or TCP for 0, where tcp may be null.
// The result is 0 in either case.
int FrShtrih::term(QWidget *)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::term:") << stopAvtoriz();
    if (iface == 1) {
        rs.close();
        portOpen = false;
    } else if (iface == 0 && tcp) {
        tcp->term();
    }
    return 0;
}

// These answer 0, the success code, without sending anything to the register.
int FrShtrih::startAvtoriz() { return 0; }
int FrShtrih::stopAvtoriz() { return 0; }
int FrShtrih::testIoOFD() { return 0; }
int FrShtrih::testLink() { return 0; }
void FrShtrih::initDopCp(FiscReg *) {}
void FrShtrih::setProvBumagi(int) {}
int FrShtrih::setCodec(QString) { return 0; }
QString FrShtrih::drvName() { return drvNameText; }
QString FrShtrih::frName() { return frNameText; }
int FrShtrih::getErr24chasa() { return 78; }
int FrShtrih::getFlFN() { return flFN ? 1 : 0; }
void FrShtrih::setErrList() { ShtrihLink::setErrList(srabPath, flFN); }
// The qualifier is needed: a plain call would find this override again and recurse without end.
// The same holds for the three methods below.
QString FrShtrih::getErrText(int rc) { return ShtrihLink::getErrText(rc); }
int FrShtrih::getBaudRate() { return ShtrihLink::getBaudRate(); }
int FrShtrih::setBaudRate(int speed) { return ShtrihLink::setBaudRate(speed); }
void FrShtrih::setDbgParm(int bits) { ShtrihLink::setDbgParm(bits); }

int FrShtrih::setKKM(QString kkm)
{
    kkmNumber = kkm;
    return 0;
}

int FrShtrih::setINN(QString innText)
{
    inn = innText;
    return 0;
}

// Answers from memory with the stored text; the register is not asked.
QPair<int, QString> FrShtrih::getINN()
{
    return qMakePair(0, inn);
}
