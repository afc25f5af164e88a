/*
 * Drives a Shtrih device as a line printer: init takes the parameters, starts the software
 * register, brings the link up, identifies the device and loads the printing values. An exchange
 * fills the command buffer, runs execCmd and reads fields from the last answer, so an answer must
 * be read before the next command is sent. Results pass through off(), which lifts a device code n
 * to 10000 + n and leaves 0 and codes already lifted unchanged. statShtrih refreshes the submode
 * and the paper bit in frStat, and waitEndPech polls both for cutting and resuming.
 */
#include "devices/shtrih/FrShtrihCP.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "devices/shtrih/ShtrihPrn.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTabs.h"
#include "net/Tcp.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDateTime>
#include <QDebug>

FrShtrihCP::FrShtrihCP(QObject *parent)
    : FrSimPrn(parent)
    , ShtrihLink(Cp)
{
    drvNameText = QStringLiteral("ШТРИХ-ФР ЧП");
    frNameText = drvNameText;
    dispName = frNameText;
    prnType = QStringLiteral("термопринтер");
    filePrefix = fileKey;
    charLine = 36;
    charBold = 18;
    flDopPrn = false;
    tcpName = QStringLiteral("shtrihcp");
    logPrefix = QStringLiteral("ФР/");
    rs.setId(QStringLiteral("FrShtrihCP"));
}

FrShtrihCP::~FrShtrihCP() = default;

void FrShtrihCP::setDbgParm(int bits)
{
    FrSimPrn::setDbgParm(bits);
    ShtrihLink::setDbgParm(bits);
}

// Both bases take the parameters first; the role then fixes logPrefix and fileKey. They must be
// set before setErrList, which builds its log name from logPrefix, and before setPasswords, which
// reads the file named by fileKey.
void FrShtrihCP::setFrParam(const TypeDopOborudFrParam &param)
{
    FrSimPrn::setFrParam(param);
    takeLinkParam(param);
    logPrefix = param.isMain ? QStringLiteral("ФР/") : QStringLiteral("Доп. ФР/");
    fileKey = param.isMain ? QStringLiteral("frshtrihcp") : QStringLiteral("dopfrshtrihcp");
    if (flDopPrn)
        logPrefix = QStringLiteral("Доп.принтер/");
    rs.setId(logPrefix + QStringLiteral("FrShtrihCP"));
    ShtrihLink::setDbgParm(int(param.msgLevel));
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::setFrParam param:") << param.port << param.portName
                       << param.speed << param.ipAddress << param.ipPort << dbgOper << dbgTrans << dbgCmd;
    setErrList();
    setPrintCmd(srabPath);
    // Without the table the link keeps the default passwords.
    if (!setPasswords(param.isMain ? QStringLiteral("ФР/") : QStringLiteral("Доп. ФР/"), fileKey))
        SysLog::logErrT(QStringLiteral("%1ШТРИХ-ФР ЧП: пароли не прочитаны, используются пароли по умолчанию.").arg(logPrefix));
}

void FrShtrihCP::setErrList()
{
    errs.logName = logPrefix + QStringLiteral("FrShtrihCP::");
    errs.loadFile(srabPath + QStringLiteral("/err/frshtrihcp.err"));
    // The software register's texts of the codes below 10000.
    FrSimPrn::setErrList();
}

// The text of code 52 is not looked up: it is the number followed at once by m_lasterr. The rest
// go to the base class by a qualified call, since the virtual getErrText would come back here
// without end.
QString FrShtrihCP::getSimErrText(int rc)
{
    if (rc == 52)
        return QStringLiteral("Ошибка ") + QString::number(rc) + m_lasterr;
    return FrSimPrn::getErrText(rc);
}

QString FrShtrihCP::getErrText(int rc)
{
    if (rc < 10000)
        return getSimErrText(rc);
    return errs.text(rc - 10000);
}

// Leaves *dsr null when the description is not found, and init tells that by testing it. With
// fileKey "frshtrihcp" and ext ".mdl" the file is "/prm/frshtrihcp.mdl". A failed setFileDsr is
// only logged.
void FrShtrihCP::registerOwnTable(const QString &name, const QString &ext, BinTabDsr **dsr, QString *fn, int number)
{
    *dsr = tabDsr ? tabDsr->getBinTabDsr(logPrefix + drvNameText + QLatin1Char('/') + name) : nullptr;
    if (!*dsr)
        return;
    *fn = QStringLiteral("/prm/") + fileKey + ext;
    setFrTab(tabsDsr, &tabList, *dsr, fileKey, ext, name, number, false, false, false);
    if (fileKesh && fileKesh->setFileDsr(*fn, *dsr) < 0)
        SysLog::logTabNoFile(logPrefix + drvNameText + QLatin1Char('/') + name);
}

// With logFound set the work is left to ShtrihLink::connect; without it, as test() calls it, the
// link is tried directly with the search timeout. The Tcp object is created once and kept, so a
// call after term() reuses it.
int FrShtrihCP::linkUp(bool logFound)
{
    if (iface == 0 && !tcp)
        tcp = new Tcp(tcpName);
    if (!logFound && iface == 1) {
        portOpen = false;
        int r = setLink(baud, searchTmt);
        const QString cur = QStringLiteral("По текущему порту");
        if (r != 0 && !(r == off(259) && searchMode == cur)) {
            // findBaud comes first in both modes; findPort runs only in the all-ports mode and
            // only after findBaud has failed. In any other search mode the code of setLink is the
            // result.
            if (searchMode == cur)
                r = findBaud(searchTmt);
            else if (searchMode == QStringLiteral("По всем портам") && (r = findBaud(searchTmt)) != 0)
                r = findPort(searchTmt);
        }
        return off(r);
    }
    if (!logFound && iface == 0)
        return setTcpLink(host, tcpPort, searchTmt) == 0 ? 0 : 10259;
    if (iface != 0 && iface != 1)
        return errToLog(10295);
    return off(ShtrihLink::connect());
}

// The order matters: setFrParam sets the log prefix and file key that name both tables, and the
// link must be up before the device is asked anything. The code of FrSimPrn::init does not stop
// the work; it is returned at the end unless a failed identification replaces it.
int FrShtrihCP::init(TypeDopOborudFrParam param)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::init:") << srabPath;
    setFrParam(param);
    filePrefix = QStringLiteral("frshtrihcp");
    int rc = FrSimPrn::init(param);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::init FrSimPrn:") << rc;
    registerOwnTable(QStringLiteral("Модель"), QStringLiteral(".mdl"), &mdlDsr, &mdlFn, 101);
    if (!mdlDsr)
        return 1501;
    registerOwnTable(QStringLiteral("Параметры QR-кода"), QStringLiteral(".pqr"), &pqrDsr, &pqrFn, 102);
    if (!pqrDsr)
        return 1501;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::init link:")
                       << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss.zzz "));
    const int link = linkUp(true);
    if (link != 0)
        return link;
    const int dev = getDevType();
    // Only 10258 ends init here. After another failure init goes on with the model getDevType
    // stored, and the code is returned at the end.
    if (dev != 0) {
        SysLog::logErrT(QStringLiteral("Модель и имя ФР не прочитаны. По умолчанию установлен ФР типа %1.").arg(frNameText));
        if (dev == 10258)
            return dev;
        rc = dev;
    } else {
        SysLog::logText(QStringLiteral("   ФР типа %1, модель %2.").arg(frNameText).arg(modelCode));
    }
    if (fileKesh) {
        // The model table is the administrator's copy; a failed write is logged.
        if (!fileKesh->isFileExists(mdlFn) && fileKesh->creFileDflt(mdlFn) != 0)
            SysLog::logErrT(QStringLiteral("Ошибка создания файла <%1%2/Модель>").arg(logPrefix, drvNameText));
        statShtrih();
        int err = 0;
        // The texts follow the order of the table's fields, so a change of the .mdl description
        // needs the same change here. A negative err is the success of strListToRec. The record
        // belongs to this method, which deletes it.
        const QStringList texts{QString::number(modelCode), frNameText, fwVersion, fwBuild, fwDate};
        QByteArray *rec = TabDsr::strListToRec(mdlDsr, texts, &err, true, nullptr, false);
        if (rec && err < 0 && rec->size() == mdlDsr->recLen && !fileKesh->setFile(mdlFn, *rec))
            qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::init mdlfn setFile error:") << mdlFn;
        delete rec;
    }
    if (getZavNom() == 0 && setRekv(QStringLiteral("Заводской номер"), serialNumber) != 0)
        SysLog::logErrT(QStringLiteral("Ошибка записи таблицы <%1%2/Реквизиты>").arg(logPrefix, drvNameText));
    // The device's receipt cut, for the log.
    fldOtrezka = -1;
    // getFldStruct sets fldOtrezka when it meets the cut field, which ends the loop; so does the
    // first field that cannot be read.
    for (int f = 1; f <= 9 && fldOtrezka < 0; ++f)
        if (getFldStruct(1, f).rc != 0)
            break;
    int fld = fldOtrezka;
    // When no name matched, the field number is taken by model: 250 without isMstar gives 7, 250
    // with it gives 8.
    if (fld < 0)
        fld = modelCode == 7 || modelCode == 9 || modelCode == 252 || (modelCode == 250 && !isMstar) ? 7 : 8;
    const int cutRc = getTable(1, 1, fld);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::init otrezka:") << fld << cutRc
                       << (cutRc == 0 ? cmdIntFromAns(2, 1) : -1);
    setOption();
    readPrintValues();
    r.kasfio = QStringLiteral("Сисадмин");
    if (fmtChk)
        fmtChk->setCp(charLine, charBold);
    return rc;
}

// Each value the settings do not give gets a default: one feed line when the option is not a
// number, QR size 7 when the file is absent or holds zero or less. A feed of "0" is a number and
// stays 0.
void FrShtrihCP::readPrintValues()
{
    bool ok = false;
    const int feed = getOpt(QStringLiteral("Прогон(строк)")).toInt(&ok);
    feedLines1 = ok ? feed : 1;
    drawerNo = djaKanal;
    qrSizeCp = 7;
    QString print = QStringLiteral("+");
    if (fileKesh && !pqrFn.isEmpty() && fileKesh->isFileExists(pqrFn)) {
        const int n = fileKesh->getIntFromFile(pqrFn, 0, QStringLiteral("Размер QR-кода"));
        if (n > 0)
            qrSizeCp = n;
        print = fileKesh->getReprFromFile(pqrFn, 0, QStringLiteral("Печать QR-кода"), QStringLiteral("0,r, ")).trimmed();
    }
    // Without the .pqr file print stays "+", so egaisHere is set. The two flags are never both
    // true, and the extra printer never gets egaisMain.
    egaisHere = print == QLatin1String("+");
    egaisMain = !egaisHere && dopFlag == 1 && !flDopPrn;
}

// The second width is not written if the first fails. The field widths are at least 40 and 20: a
// line of 36 characters goes into a field of 40, one of 18 bold characters into 20.
void FrShtrihCP::setOption()
{
    // The widths in use are the device's; the table only shows them.
    if (setOpt(QStringLiteral("Обыкновенных символов в строке"), QString::number(charLine)) != 0
        || setOpt(QStringLiteral("Жирных символов в строке"), QString::number(charBold)) != 0)
        SysLog::logErrT(QStringLiteral("Ошибка записи таблицы <%1%2/Опции>").arg(logPrefix, drvNameText));
    cplFld = qMax(charLine, 40);
    cpbFld = qMax(charBold, 20);
}

int FrShtrihCP::startAvtoriz()
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::startAvtoriz:");
    errs.text286.clear();
    return 0;
}

int FrShtrihCP::stopAvtoriz()
{
    errs.text286.clear();
    return 0;
}

int FrShtrihCP::term(QWidget *parent)
{
    // The software register keeps its registers and closes its print file first.
    const int rc = FrSimPrn::term(parent);
    // stopAvtoriz is called inside the log statement; removing that line would remove the call.
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::term:") << stopAvtoriz() << rc;
    if (iface == 1) {
        rs.close();
        portOpen = false;
    } else if (iface == 0 && tcp) {
        tcp->term();
    }
    return rc;
}

// The code and name from readModel are stored even when it fails, so the caller has a model to go
// on with. The protocol numbers and isMstar are taken only on success, and the firmware data need
// a second answer, that of 0x11.
int FrShtrihCP::getDevType()
{
    const ShtrihPrn::Model m = ShtrihPrn::readModel(*this);
    modelCode = m.code;
    frNameText = m.name;
    dispName = frNameText;
    cplFld = qMax(charLine, 40);
    cpbFld = qMax(charBold, 20);
    if (m.rc != 0)
        return off(m.rc);
    isMstar = m.mstar;
    protoVer = m.protoVer;
    protoSub = m.protoSub;
    cmdprlToBuf(0x11);
    const int rc = execCmd(true);
    if (rc != 0)
        return off(rc);
    auto part = [this](int pos) { return QString::fromLatin1(cmdByteArrayFromAns(pos, 1).replace('\0', "")); };
    fwVersion = part(3) + QLatin1Char('.') + part(4);
    fwBuild = QString::number(cmdIntFromAns(5, 2));
    // Bytes 7, 8 and 9 are day, month and year from 2000: 15, 3, 21 give "15-03-21".
    fwDate = QDate(2000 + cmdIntFromAns(9, 1), cmdIntFromAns(8, 1), cmdIntFromAns(7, 1)).toString(QStringLiteral("dd-MM-yy"));
    firmware = fwVersion + QLatin1Char('_') + fwBuild + QLatin1Char('_') + fwDate;
    SysLog::logText(logPrefix + QStringLiteral("FrShtrihCP::getDevType FR model=%1 name=%2 cpl=%3 cpb=%4.")
                                    .arg(modelCode)
                                    .arg(frNameText)
                                    .arg(charLine)
                                    .arg(charBold));
    return 0;
}

int FrShtrihCP::getZavNom()
{
    cmdprlToBuf(0x0F);
    if (execCmd(true) == 0) {
        serialNumber = QString::number(quint64(cmdInt64FromAns(3, 7)));
        const QByteArray rnm = cmdByteArrayFromAns(10, 7);
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::getZavNom 0F:") << serialNumber
                           << (rnm == QByteArray(7, char(0xFF)) ? QStringLiteral("-1")
                                                                 : QString::number(quint64(cmdInt64FromAns(10, 7))));
    }
    cmdprlToBuf(0x11);
    if (execCmd(true) == 0)
        serialNumber = QString::number(quint32(cmdIntFromAns(32, 4)));
    if (getTable(18, 1, 1) == 0) {
        QByteArray t = cmdByteArrayFromAns(2, 0);
        const int z = t.indexOf('\0');
        if (z >= 0)
            t.truncate(z);
        const QString s = QString::fromLatin1(t).trimmed();
        if (!s.isEmpty())
            serialNumber = s;
    }
    cmdprlToBuf(0x11);
    const int rc = execCmd(true);
    if (rc == 0)
        serialNumber = QString::number(quint32(cmdIntFromAns(32, 4)));
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::/getZavNom:") << rc << serialNumber;
    return off(rc);
}

// On success the value stands in the answer from byte 2 and lasts only until the next command.
int FrShtrihCP::getTable(int tab, int row, int fld)
{
    cmdprlToBuf(0x1F);
    cmdIntToBuf(tab, 1);
    cmdIntToBuf(row, 2);
    cmdIntToBuf(fld, 1);
    return off(execCmd(true));
}

// The value is appended as it is, so the caller must already have it in the byte form and length
// of the field.
int FrShtrihCP::putTable(int tab, int row, int fld, const QByteArray &value)
{
    cmdprlToBuf(0x1E);
    cmdIntToBuf(tab, 1);
    cmdIntToBuf(row, 2);
    cmdIntToBuf(fld, 1);
    cmdBuf.append(value);
    return off(execCmd(true));
}

// Besides filling Fld it records the field number in fldOtrezka when the name contains the cut
// title in any letter case; the search in init relies on that. On failure only rc is set.
FrShtrihCP::Fld FrShtrihCP::getFldStruct(int tab, int fld)
{
    Fld f;
    cmdprlToBuf(0x2E);
    cmdIntToBuf(tab, 1);
    cmdIntToBuf(fld, 1);
    f.rc = off(execCmd(false));
    if (f.rc != 0)
        return f;
    f.name = toUnicode(1, cmdByteArrayFromAns(2, 40)).trimmed();
    f.name.remove(QChar(0));
    f.type = cmdIntFromAns(42, 1);
    f.len = cmdIntFromAns(43, 1);
    if (f.name.toUpper().contains(QStringLiteral("ОТРЕЗКА ЧЕКА")))
        fldOtrezka = fld;
    return f;
}

// The same date goes out under 0x22 and then 0x23, and the second is not sent if the first fails.
// The year is one byte from 2000: 2024 is sent as 24.
int FrShtrihCP::setDate(const QDate &date)
{
    for (char c : {char(0x22), char(0x23)}) {
        cmdprlToBuf(c);
        cmdIntToBuf(date.day(), 1);
        cmdIntToBuf(date.month(), 1);
        cmdIntToBuf(date.year() - 2000, 1);
        const int rc = execCmd(true);
        if (rc != 0)
            return off(rc);
    }
    return 0;
}

int FrShtrihCP::setTime(const QTime &time)
{
    cmdprlToBuf(0x21);
    cmdIntToBuf(time.hour(), 1);
    cmdIntToBuf(time.minute(), 1);
    cmdIntToBuf(0, 1);
    return off(execCmd(true));
}

int FrShtrihCP::docHead(const QString &title, int nom)
{
    cmdprlToBuf(0x18);
    cmdByteArrayToBuf(fromUnicode(1, title), 30);
    cmdIntToBuf(nom, 2);
    const int rc = execCmd(true);
    if (rc == 0)
        docNomCp = cmdIntFromAns(3, 2);
    return off(rc);
}

int FrShtrihCP::getBaudRate()
{
    return ShtrihLink::getBaudRate();
}

int FrShtrihCP::setBaudRate(int speed)
{
    return ShtrihLink::setBaudRate(speed);
}

// Handles the payment names itself and leaves other tables to the base. For the payment names the
// result is 0 even when nothing was written.
int FrShtrihCP::tabToFile(QString tab)
{
    if (tab != QStringLiteral("Названия оплат"))
        return FrSimPrn::tabToFile(tab);
    if (!oplDsr || !fileKesh)
        return 0;
    int err = 0;
    QByteArray *rec = TabDsr::strListToRec(oplDsr, QStringList{oplName1, oplName2, oplName3, oplName4}, &err, true,
                                           nullptr, false);
    if (rec && err < 0 && !fileKesh->setFile(oplFn, *rec))
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::tabToFile setFile error:") << oplFn;
    delete rec;
    return 0;
}

int FrShtrihCP::tabFromFile(QString tab)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::tabFromFile:") << tab;
    return FrSimPrn::tabFromFile(tab);
}

QPair<int, QString> FrShtrihCP::tabProg(QString id, QWidget *)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::tabProg:") << id;
    if (id != QStringLiteral("djaOtkr"))
        return qMakePair(0, QString());
    const int rc = djaOtkr(nullptr);
    return qMakePair(rc, rc != 0 ? getErrText(rc) : QString());
}

// The steps stop at the first non-zero code, whose text goes into the report if there is one. The
// parameters stay in the object afterwards, since setFrParam is not undone.
int FrShtrihCP::test(TypeDopOborudFrParam param, QString *report)
{
    setFrParam(param);
    auto fail = [&](int rc) {
        if (report)
            *report += getErrText(rc);
        return rc;
    };
    if (iface != 0 && iface != 1)
        return fail(10295);
    int rc = linkUp(false);
    if (rc == 0)
        rc = getDevType();
    if (rc == 0)
        rc = stat(QString()).rc;
    if (rc == 0)
        rc = getZavNom();
    if (rc != 0)
        return fail(rc);
    if (report)
        *report += frNameText + QLatin1Char(' ') + QStringLiteral("Зав. номер %1.").arg(serialNumber);
    return 0;
}

// ---- printing and state ----

int FrShtrihCP::printBaLine(const QByteArray &bytes)
{
    return off(ShtrihPrn::printBa(*this, 0x17, bytes, cplFld, cmdTmt));
}

int FrShtrihCP::printBaBold(const QByteArray &bytes)
{
    return off(ShtrihPrn::printBa(*this, 0x12, bytes, cpbFld, cmdTmt));
}

int FrShtrihCP::printLine(QString text, int align)
{
    if (dbgCmd)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::printLine:") << charLine << align << text;
    return printBaLine(fromUnicode(1, alignString(text, align, charLine).left(charLine)));
}

// A text wider than the bold line is printed in normal type, not cut: with charBold 18 a text of
// 19 characters goes to printLine.
int FrShtrihCP::printBold(QString text, int align)
{
    if (text.size() > charBold)
        return printLine(text, align);
    if (dbgCmd)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::printBold:") << charBold << align << text;
    return printBaBold(fromUnicode(1, alignString(text, align, charBold).left(charBold)));
}

int FrShtrihCP::otrezka(bool full)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::otrezka:") << full;
    // A printer that has not finished the lines before does not cut them.
    if (const int rc = waitEndPech())
        return rc;
    cmdprlToBuf(0x25);
    cmdIntToBuf(full ? 0 : 1, 1);
    return off(execCmd(true));
}

int FrShtrihCP::protjagka(int flags, int lines)
{
    cmdprlToBuf(0x29);
    cmdIntToBuf(flags, 1);
    cmdIntToBuf(lines, 1);
    return off(execCmd(true));
}

int FrShtrihCP::progon()
{
    return protjagka(2, feedLines1);
}

int FrShtrihCP::djaOtkr(FrTypeDja *dja)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::djaOtkr:") << (dja ? dja->value : -1) << drawerNo;
    cmdprlToBuf(0x28);
    cmdIntToBuf(drawerNo, 1);
    return off(execCmd(true));
}

int FrShtrihCP::prodPechati()
{
    cmdprlToBuf(char(0xB0));
    const int rc = execCmd(true);
    if (rc != 0)
        return off(rc);
    return waitEndPech();
}

// Returns at three depths: a failed exchange gives only a code, with flag 1024 for 10258 and
// 10259; a non-zero result of decodeStat still updates mode and submode; only a full answer
// refreshes the document numbers and the paper bit.
FrTypeStat FrShtrihCP::statShtrih()
{
    FrTypeStat st;
    cmdprlToBuf(0x11);
    const int rc = off(execCmd(true));
    st.rc = rc;
    if (rc == 10258 || rc == 10259) {
        st.errFlags = 1024;
        return st;
    }
    if (rc != 0)
        return st;
    ShtrihPrn::State s;
    const int waiting = ShtrihPrn::decodeStat(*this, &st, &s);
    mode = s.mode;
    submode = s.submode;
    if (waiting) {
        st.rc = off(waiting);
        return st;
    }
    if (st.rcBak != 0)
        st.rcBak = off(st.rcBak);
    docNomCp = s.docNom;
    chekNomCp = s.docNom + 1;
    smenaNext = s.lastShift + 1;
    flagsWord = s.flags;
    // The paper goes into the software register's own state.
    const int paper = ShtrihPrn::tapeCode(quint16(flagsWord), modelCode,
                                          getOpt(QStringLiteral("Контрольная лента")) == QLatin1String("+"), isMstar,
                                          submode);
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::setErrTape:") << QString::number(flagsWord, 16)
                           << submode << modelCode;
    // The bit is cleared before the check, so new paper ends the error by itself. rcBak keeps its
    // old value and counts only while the bit is set.
    frStat.errFlags &= ~1;
    if (paper != 0) {
        frStat.errFlags |= 1;
        frStat.rcBak = off(paper);
    }
    return st;
}

// Polls at most 80 times, with wait(500) before each status, then gives up with 10254. Submodes 4
// and 5 mean that printing goes on. The paper bit ends the wait at once with the code statShtrih
// left in frStat. processEvents lets other handlers run between polls, so they can call into this
// object during the wait.
int FrShtrihCP::waitEndPech()
{
    for (int i = 0; i < 80; ++i) {
        wait(500);
        const FrTypeStat st = statShtrih();
        if (st.rc != 0)
            return st.rc;
        if (frStat.errFlags & 1)
            return frStat.rcBak;
        if (submode != 4 && submode != 5)
            return 0;
        QCoreApplication::processEvents();
    }
    return 10254;
}

int FrShtrihCP::printQRcode(QString text)
{
    if (text.isEmpty())
        return 0;
    bool fallback = false;
    const int rc = ShtrihPrn::qrCode(*this, fromUnicode(1, text), qrSizeCp, cmdTmt, &fallback);
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrihCP::printQRcode:") << rc << fallback;
    return fallback ? printBold(ShtrihPrn::qrFallbackText(), 1) : off(rc);
}

int FrShtrihCP::printEgaisKvit(JrnCurCh *chek)
{
    return off(ShtrihPrn::egaisKvit(this, chek, egaisHere, egaisMain, logPrefix + QStringLiteral("FrShtrihCP::")));
}
