// The serial link of the M-STAR register, its device queries and its error
// texts.
#include "devices/mstar/FrMStarCmd.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "devices/PortLists.h"
#include "devices/mercury/FrMerk119FnCmd.h"
#include "fiscal/FrTexts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

namespace {

// Ends in a blank, so that findBaud can append the speed to it directly.
QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss.zzz "));
}

void logNotFound(const QString &port, int speed)
{
    SysLog::logText(QStringLiteral("   ФР не найден. Порт ") + port + QStringLiteral(" , скорость ") + QString::number(speed));
}

} // namespace

// ---- link ----

int FrMStarCmd::openPort(int speed)
{
    // A search comes here once for each speed it tries, so whatever the previous try left open is
    // closed first. portOpen stays false unless the open below succeeds.
    rs.close();
    portOpen = false;
    rs.setId(devName);
    dbg(dbgDet, QStringLiteral("FrMStar::openPort:"), QStringLiteral("%1 %2").arg(speed).arg(portName));
    if (rs.open(portName, speed, 0, 0, dbgDet, 8)) {
        portOpen = true;
        dbg(dbgDet, QStringLiteral("FrMStar::/openPort:"), QStringLiteral("%1 %2").arg(speed).arg(portName));
        return 0;
    }
    rs.close();
    if (dbgDet)
        qDebug().noquote() << QStringLiteral("Serial device ") << portName;
    SysLog::logErrTP(QStringLiteral("%1: %2, %3.").arg(devName, portName).arg(speed), QStringLiteral("Ошибка открытия порта."));
    // ErrOpen is kept apart from a missing answer. findBaud gives up the port on it instead of
    // trying the remaining speeds, and openLink decides by it whether a search is still
    // worthwhile.
    return ErrOpen;
}

// Opens the port at the given speed and sends ENQ up to three times until the register answers
// ACK. Gives 0, the code of openPort or ErrTimeout. After ErrTimeout the port is still open at the
// failed speed; the next openPort closes it.
int FrMStarCmd::testLink(int speed, int timeoutMs)
{
    const int rc = openPort(speed);
    if (rc != 0)
        return rc;
    for (int i = 0; i < 3; ++i) {
        rs.setTmtRcv(FrMerk119FnCmd::scaled(timeoutMs), QStringLiteral("testLink"));
        // An ENQ that did not go out is a try without an answer.
        if (rs.sndByte(ENQ) != 1)
            continue;
        char b = 0;
        // The byte goes through uchar because char may be signed: a received 0xFF would otherwise
        // become -1, the value that stands for no byte at all. Any byte other than ACK only uses
        // up one of the three tries.
        const int got = rs.rcvByte(&b, FrMerk119FnCmd::scaled(timeoutMs)) == 0 ? uchar(b) : -1;
        dbg(dbgDet, QStringLiteral("FrMStar::testLink rcv:"), QString::number(got, 16));
        if (got == ACK)
            return 0;
    }
    // A silent register costs three receive timeouts. With the 3000 ms default of openLink that is
    // about 9 seconds for one speed, before scaled() changes the value.
    return ErrTimeout;
}

int FrMStarCmd::setLink(int speed, int timeoutMs)
{
    dbg(dbgMsg, QStringLiteral("FrMStar::setLink:"), QStringLiteral("%1 %2").arg(speed).arg(iface));
    // A speed outside the list is refused before the port is touched. The code is ErrNoLink and
    // not ErrOpen, so openLink still goes on to its search, for example when the speed text was
    // unreadable and toInt gave 0.
    if (!speeds.contains(speed))
        return ErrNoLink;
    const int rc = testLink(speed, timeoutMs);
    // Callers get two kinds of failure: a port that does not open keeps ErrOpen, and everything
    // else from testLink becomes ErrNoLink below.
    if (rc == ErrOpen)
        return rc;
    if (rc != 0) {
        if (dbgMsg)
            qDebug().noquote() << QStringLiteral("ФР: нет связи") << speed;
        logNotFound(portName, speed);
        return ErrNoLink;
    }
    curSpeed = speed;
    if (dbgMsg)
        qDebug().noquote() << QStringLiteral("ФР: связь установлена") << speed;
    return 0;
}

// Tries the speeds in the order of the list and stops at the first one that answers. That speed is
// kept in curSpeed and the port stays open at it, so the caller can send commands at once.
int FrMStarCmd::findBaud(int timeoutMs)
{
    dbg(dbgMsg, QStringLiteral("FrMStar::findBaud:"), QString::number(timeoutMs));
    if (speeds.isEmpty())
        return ErrNoLink;
    for (int speed : speeds) {
        dbg(dbgMsg, QStringLiteral("FrMStar::findBaud<:"), stamp() + QString::number(speed));
        const int rc = testLink(speed, timeoutMs);
        dbg(dbgMsg, QStringLiteral("FrMStar::findBaud>:"), QString::number(rc));
        if (rc == ErrOpen)
            return rc;
        if (rc == 0) {
            curSpeed = speed;
            return 0;
        }
        if (dbgMsg)
            qDebug().noquote() << QStringLiteral("ФР: нет связи") << speed;
        logNotFound(portName, speed);
        // testLink blocks while it waits, so pending events are handled between two speeds to keep
        // the program responsive. Handlers may therefore run while the search is still under way.
        QCoreApplication::processEvents();
    }
    return ErrNoLink;
}

// Runs findBaud on each remaining port. The port of the settings is left out because openLink has
// already tried all its speeds before it comes here.
int FrMStarCmd::findPort(int timeoutMs)
{
    const QString none = QString::fromUtf8(kNeIspolzuetsya);
    const QString own = portName;
    QStringList list;
    for (const QString &p : getComArray()) {
        // The ports the settings give to other devices are not searched.
        if (p == none || p == own || Rs232::isPortInUse(p, own))
            continue;
        list << p;
    }
    dbg(dbgMsg, QStringLiteral("FrMStar::findPort slcom:"), QLatin1Char('(') + list.join(QStringLiteral(", ")) + QLatin1Char(')'));
    for (const QString &p : list) {
        // openPort takes the port from portName, so the candidate has to be stored there before
        // findBaud. On success it simply stays as the port found.
        portName = p;
        // A port that does not open is passed over like one without an answer. The search as a
        // whole ends only with 0 or ErrNoLink, never with ErrOpen.
        if (findBaud(timeoutMs) == 0)
            return 0;
    }
    return ErrNoLink;
}

// Tries the given port and speed first and searches only if that fails. The search mode is
// compared as text, so it must match one of the two strings below exactly; with any other text the
// result of the first try is returned without a search.
int FrMStarCmd::openLink(const QString &port, const QString &speedText, const QString &searchMode, int searchTmtMs)
{
    portName = port;
    curSpeed = speedText.trimmed().toInt();
    search = searchMode;
    portOpen = false;
    // Zero or a negative search timeout means the default of 3000 ms.
    const int tmt = searchTmtMs > 0 ? searchTmtMs : 3000;
    int rc = setLink(curSpeed, tmt);
    const bool current = search == QStringLiteral("По текущему порту");
    // With the search limited to this port, a port that cannot be opened ends the matter. In the
    // mode for all ports the same error still leads on to the other ports.
    if (rc == ErrOpen && current)
        return rc;
    if (rc != 0) {
        if (current) {
            rc = findBaud(tmt);
        } else if (search == QStringLiteral("По всем портам")) {
            // The other speeds of the given port come first; the other ports are searched only
            // when none of these answers.
            rc = findBaud(tmt);
            if (rc != 0)
                rc = findPort(tmt);
        }
    }
    return rc;
}

int FrMStarCmd::term()
{
    // Only interface 1 has the serial port to close; for the others there is nothing to do here
    // and the result is still 0.
    if (iface == 1) {
        rs.close();
        portOpen = false;
    }
    return 0;
}

// ---- queries ----

int FrMStarCmd::getKKTreg(int n)
{
    // The requests share one order: cmdprlToBuf with the command code, then the parameters in the
    // order the register expects, then execCmd. After 0 the caller takes the answer fields one
    // after another with the FromAns methods, so a field that is not wanted must still be read to
    // reach the next.
    cmdprlToBuf(0x01);
    cmdIntToBuf(n);
    return execCmd(true);
}

int FrMStarCmd::getKKTinf(int n)
{
    dbg(dbgMsg, QStringLiteral("FrMStar::getKKTinf:"), QString::number(n));
    cmdprlToBuf(0x02);
    cmdIntToBuf(n);
    return execCmd(true);
}

int FrMStarCmd::getPrnStat()
{
    dbg(dbgMsg, QStringLiteral("FrMStar::getPrnStat:"), QString());
    // Cleared before the request, so that a failed query does not leave the printer error of an
    // earlier one behind.
    prnBits = 0;
    prnErr = 0;
    cmdprlToBuf(0x04);
    const int rc = execCmd(true);
    if (rc != 0)
        return rc;
    // The first member of the pair is the error code of the conversion and the second the value,
    // which counts only when the first is 0.
    const QPair<int, int> f = cmdIntFromAns();
    if (f.first != 0)
        return ErrNumber;
    prnBits = f.second;
    if (prnBits == 0)
        return 0;
    const int code = prnStatToErr();
    // Bits that prnStatToErr does not know are no printer error. A status of 0x10, for instance,
    // is reset to 0 and reported as success.
    if (code == ErrPrnUnknown) {
        prnBits = 0;
        return 0;
    }
    prnErr = code;
    dbg(dbgMsg, QStringLiteral("FrMStar::/getPrnStat:"), QStringLiteral("%1 %2").arg(code).arg(getErrText(code)));
    return code;
}

// Several bits can be set at once but only one code is returned, so the order of the tests is the
// priority. Bits 0x06 give ErrPrnCover, although the paper bit is set too.
int FrMStarCmd::prnStatToErr() const
{
    if (prnBits & 0x04)
        return ErrPrnCover;
    if (prnBits & 0x02)
        return ErrPrnPaper;
    if (prnBits & 0x08)
        return ErrPrnCutter;
    if (prnBits & 0x80)
        return ErrPrnLink;
    if (prnBits & 0x01)
        return ErrPrnNotReady;
    return ErrPrnUnknown;
}

int FrMStarCmd::getFlagStat()
{
    dbg(dbgMsg, QStringLiteral("FrMStar::getFlagStat:"), QString());
    cmdprlToBuf(0x05);
    const int rc = execCmd(true);
    if (rc != 0)
        return rc;
    // Unreadable flags are no state: read as 0 they would be a register
    // without FN and with no document open.
    const QPair<int, int> f = cmdIntFromAns();
    const QPair<int, int> d = cmdIntFromAns();
    if (f.first != 0 || d.first != 0)
        return ErrNumber;
    const int flags = f.second;
    const int doc = d.second;
    st.shiftState = 0;
    // The overlong shift counts only with fnFlag set. Flags 0x0C then give state 2; without fnFlag
    // the same flags fall through to the next test and give state 1, an ordinary open shift.
    if ((flags & 0x08) && fnFlag) {
        st.shiftState = 2;
        st.rcBak = ErrShift24;
        st.errFlags += 32;
    } else if (flags & 0x04) {
        st.shiftState = 1;
    }
    // This bit works the other way round: set means that no FN is present.
    st.fnPresent = (flags & 0x02) ? 0 : 1;
    dbg(dbgMsg, QStringLiteral("FrMStar::/getFlagStat:"), QStringLiteral("%1 %2").arg(flags, 0, 16).arg(doc, 0, 16));
    // The shift state and fnPresent are already stored when one of the next two returns is taken,
    // while chekState and chekType keep their earlier values.
    if (!(flags & 0x10))
        return ErrNoFn;
    if (flags & 0x20)
        return ErrFnClosed;
    // The document byte holds two values. Its high half tells whether a receipt is open, its low
    // half the kind of document: 0x24 gives chekState 1 and, through case 4, chekType 7.
    const int hi = doc & 0xF0;
    st.chekState = (hi == 0x10 || hi == 0x20 || hi == 0x30 || hi == 0x40) ? 1 : 0;
    // Translates the register's numbering into the receipt types of the program, the same ones
    // that FrMStar uses, such as 7 for cash in and 8 for cash out. A kind not listed, for example
    // 0 or 1, becomes 6.
    switch (doc & 0x0F) {
    case 2: st.chekType = 2; break;
    case 3: st.chekType = 3; break;
    case 4: st.chekType = 7; break;
    case 5: st.chekType = 8; break;
    case 6: st.chekType = 4; break;
    case 7: st.chekType = 5; break;
    case 8: st.chekType = 30; break;
    default: st.chekType = 6; break;
    }
    return 0;
}

int FrMStarCmd::getDatTim()
{
    dbg(dbgMsg, QStringLiteral("FrMStar::getDatTim:"), QString());
    cmdprlToBuf(0x13);
    const int rc = execCmd(true);
    if (rc != 0)
        return rc;
    st.date = cmdDateFromAns();
    st.time = cmdTimeFromAns();
    return 0;
}

int FrMStarCmd::setDatTim(const QDateTime &dt)
{
    cmdprlToBuf(0x14);
    cmdDateToBuf(dt.date());
    cmdTimeToBuf(dt.time());
    return execCmd(true);
}

int FrMStarCmd::setDopParam()
{
    cmdprlToBuf(0x36);
    // The nine parameters are sent as empty fields: the register gets the full number of positions
    // but no values.
    for (int i = 0; i < 9; ++i)
        cmdEmptyToBuf();
    return execCmd(true);
}

// Reads the FN status into the members and, if rekv is given, copies the requisites of the last
// document there. rekv is written only after the document number was read, so on an error the
// caller's record is untouched. Its fiscalSign is not set, which lets getLastFdRekv keep the sign
// it fetched before.
int FrMStarCmd::getStatFn(FrTypeFdRekv *rekv)
{
    dbg(dbgMsg, QStringLiteral("FrMStar::getStatFn:"), QString());
    cmdprlToBuf(char(0xB0));
    const int rc = execCmd(true);
    if (rc != 0)
        return rc;
    fnPhase = cmdIntFromAns().second;
    fnCurDoc = cmdIntFromAns().second;
    fnDocData = cmdIntFromAns().second;
    fnShift = cmdIntFromAns().second;
    fnWarn = cmdIntFromAns().second;
    // Date and time are taken in separate statements because they follow each other in the answer.
    // As two arguments of one call they could be evaluated in either order.
    const QDate d = cmdDateFromAns();
    const QTime t = cmdTimeFromAns();
    lastDocDt = QDateTime(d, t);
    fnNumber = cmdStringFromAns();
    // An unreadable number is no document number: the one of before stays.
    const QPair<int, int> fd = cmdIntFromAns();
    if (fd.first != 0)
        return ErrNumber;
    lastFdNumber = fd.second;
    fnVer = cmdStringFromAns();
    fnSwType = cmdIntFromAns().second;
    fnSwText = fnSwType != 0 ? QStringLiteral("серийная") : QStringLiteral("отладочная");
    // These two fields are not used; they are read only to get to the registration parameter
    // behind them.
    cmdDateFromAns();
    cmdIntFromAns();
    regParam = cmdIntFromAns().second;
    if (rekv) {
        rekv->date = d;
        rekv->time = t;
        rekv->fnNumber = fnNumber;
        rekv->fdNumber = lastFdNumber;
        rekv->rc = 0;
    }
    // Phase 3 is the sum of bits 1 and 2: the FN is set up and its fiscal mode is open. This sets
    // the presence that getFlagStat also keeps, but no other phase clears it here.
    if (fnPhase == 3)
        st.fnPresent = 1;
    dbg(dbgMsg, QStringLiteral("FrMStar::/getStatFn:"),
        QStringLiteral("%1 %2 %3 %4").arg(fnPhase).arg(fnCurDoc).arg(fnNumber).arg(lastFdNumber));
    return 0;
}

int FrMStarCmd::getStatInfObm()
{
    cmdprlToBuf(char(0xB2));
    const int rc = execCmd(true);
    if (rc != 0)
        return rc;
    // An unreadable status or count is no exchange state: read as 0 it
    // would show nothing waiting for the OFD. The numbers of before stay.
    const QPair<int, int> status = cmdIntFromAns();
    // The second field is not kept, but it must be read to reach the count.
    cmdIntFromAns();
    const QPair<int, int> count = cmdIntFromAns();
    const QPair<int, int> first = cmdIntFromAns();
    // All three numbers are checked before a member is changed, so a bad one cannot leave a mix of
    // new and old exchange state.
    for (const QPair<int, int> &n : {status, count, first})
        if (n.first != 0)
            return n.first;
    obmStatus = status.second;
    obmRead = 0;
    obmCount = count.second;
    obmFirst = first.second;
    const QDate d = cmdDateFromAns();
    obmFirstDt = QDateTime(d, cmdTimeFromAns());
    dbg(dbgMsg, QStringLiteral("FrMStar::/getStatInfObm: u cnt ofd:"),
        QStringLiteral("%1 %2 %3").arg(obmStatus).arg(obmCount).arg(obmFirst));
    return 0;
}

int FrMStarCmd::getLastFdParm(FrTypeFdRekv *rekv)
{
    dbg(dbgMsg, QStringLiteral("FrMStar::getLastFdParm:"), QString());
    cmdprlToBuf(char(0xC1));
    const int rc = execCmd(true);
    if (rc != 0)
        return rc;
    const int nom = cmdIntFromAns().second;
    // An unreadable sign is no sign: the one of before stays.
    const QPair<int, quint32> s = cmdSignFromAns();
    if (s.first != 0)
        return s.first;
    const quint32 sign = s.second;
    lastFiscalSign = sign;
    if (rekv) {
        rekv->fnNumber = QString::number(nom);
        // The sign uses all 32 bits without a sign bit. The wider type keeps a value such as
        // 4000000000 positive.
        rekv->fiscalSign = qint64(sign);
    }
    return 0;
}

int FrMStarCmd::getZavNom()
{
    const int rc = getKKTinf(1);
    if (rc != 0)
        return rc;
    // The serial number is the second field; the first is read only to move past it.
    cmdIntFromAns();
    zavNom = cmdStringFromAns();
    SysLog::logText(QStringLiteral("Заводской номер %1.").arg(zavNom));
    return 0;
}

// Collects four values with separate requests and builds the two description texts from them. A
// failed request only puts a question mark placeholder into the text, and the result is 0 in any
// case.
int FrMStarCmd::getVerPO()
{
    // Each value keeps its placeholder when its request fails.
    const auto info = [this](int n, const QString &placeholder, bool isDate) {
        if (getKKTinf(n) != 0)
            return placeholder;
        cmdIntFromAns();
        if (!isDate)
            return cmdStringFromAns();
        // The date is also kept as a QDate. When the request fails this line is not reached and
        // dateFwDate keeps its earlier value.
        dateFwDate = cmdDateFromAns();
        return dateFwDate.toString(QStringLiteral("dd-MM-yy"));
    };
    verFw = info(2, QStringLiteral("?"), false);
    dateFw = info(17, QStringLiteral("?\?-?\?-?\?"), true);
    verKkt = info(20, QStringLiteral("?"), false);
    verSw = info(21, QStringLiteral("?"), false);
    descrLine = QStringLiteral("%1 ФР MStar. Версия %2 от %3. Версия ККТ %4 ПО %5").arg(title, verFw, dateFw, verKkt, verSw);
    SysLog::logText(descrLine);
    firmwareText = QStringLiteral("ФР %1 от %2. ККТ %3. ПО %4").arg(verFw, dateFw, verKkt, verSw);
    dbg(dbgMsg, QStringLiteral("FrMStar::getVerPO ver:"), firmwareText);
    return 0;
}

int FrMStarCmd::getVerFfd()
{
    dbg(dbgMsg, QStringLiteral("FrMStar::getVerFfd:"), QString());
    const int rc = getKKTinf(14);
    if (rc != 0)
        return rc;
    cmdIntFromAns();
    // Only the value 4 is taken over; every other value counts as 2, so ffdCode is one of these
    // two after a successful request.
    ffdCode = cmdIntFromAns().second == 4 ? 4 : 2;
    return 0;
}

// ---- register tables ----

int FrMStarCmd::getTable(int table, int row)
{
    cmdprlToBuf(0x11);
    // Set anew by each table request, also to false, so that access to PasswordTable does not
    // leave it true for the next table.
    secretFields = table == PasswordTable;
    cmdIntToBuf(table);
    cmdIntToBuf(row);
    return execCmd(true);
}

// The value is written only on success, so the caller may preset a default. The pointer itself
// must not be null.
int FrMStarCmd::getTableInt(int table, int row, int *value)
{
    const int rc = getTable(table, row);
    if (rc != 0)
        return rc;
    const QPair<int, int> v = cmdIntFromAns();
    if (v.first != 0)
        return v.first;
    *value = v.second;
    return 0;
}

int FrMStarCmd::getTableString(int table, int row, QString *text)
{
    // Unlike in getTableInt, the result is cleared first: after an error the caller finds an empty
    // text and not the old one.
    text->clear();
    const int rc = getTable(table, row);
    if (rc != 0)
        return rc;
    *text = cmdStringFromAns();
    return 0;
}

int FrMStarCmd::putTableInt(int table, int row, int value)
{
    cmdprlToBuf(0x12);
    secretFields = table == PasswordTable;
    cmdIntToBuf(table);
    cmdIntToBuf(row);
    cmdIntToBuf(value);
    return execCmd(true);
}

int FrMStarCmd::putTableString(int table, int row, const QString &text)
{
    cmdprlToBuf(0x12);
    secretFields = table == PasswordTable;
    cmdIntToBuf(table);
    cmdIntToBuf(row);
    cmdStringToBuf(text);
    const int rc = execCmd(true);
    // Table 20 is the link password: the register answered under the old
    // one and takes the new one from the next request on.
    if (rc == 0 && table == PasswordTable && row == 0)
        setLinkPassword(text);
    return rc;
}

// ---- error texts ----

void FrMStarCmd::setErrList()
{
    const QString fn = srabPath + QStringLiteral("/err/frmstar.err");
    SysLog::logText(title + QStringLiteral("FrMStar::setErrList errffn: ") + fn);
    // Both members are reset, so the method can be called again to reload the texts.
    errNoFile = false;
    errList.clear();
    QFile f(fn);
    if (!f.open(QIODevice::ReadOnly)) {
        errNoFile = true;
        SysLog::logText(title + QStringLiteral("FrMStar::setErrList noerrfile:"));
        return;
    }
    QString text = QString::fromUtf8(f.readAll());
    // A byte order mark left at the start would count as one of the three characters that
    // getErrText reads as the code, and the first line would not be found.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Only CR LF separates the entries; a file with bare LF would end up as one single entry.
    errList = text.split(QStringLiteral("\r\n"));
    SysLog::logText(title + QStringLiteral("FrMStar::setErrList errfile exists:"));
}

// Builds the text for a code and, except for ErrLastText, remembers it in lastMsg, which
// ErrLastText then repeats. Codes from 500 up are asked from the table layer, all others are
// looked up in the list loaded by setErrList.
QString FrMStarCmd::getErrText(int rc)
{
    dbg(dbgMsg, QStringLiteral("FrMStar::getErrText:"),
        QStringLiteral("%1 %2 %3 %4").arg(rc).arg(lastTabErrCode).arg(lastMsg, errText1));
    const QString suffix = errText1.isEmpty() ? QString() : QStringLiteral(" %1").arg(errText1);
    if (rc == ErrLastText)
        return lastMsg + suffix;
    if (rc >= 500) {
        bool found = false;
        // The table layer names the last table that failed.
        const QString t = getErrTabText(rc, &found, lastTabErr);
        if (found) {
            lastMsg = QStringLiteral("Ошибка ") + t;
        } else {
            lastTabErrCode = rc;
            lastMsg = QStringLiteral("Ошибка ") + QString::number(rc);
        }
        return lastMsg;
    }
    if (errNoFile) {
        lastMsg = QStringLiteral("Ошибка ") + QString::number(rc) + suffix + QStringLiteral(". Нет файла ошибок");
    } else {
        QString line;
        for (const QString &l : errList) {
            bool ok = false;
            // An entry starts with its code in the first three characters: "012" matches code 12.
            // Text that is no number converts to 0, so without the check of ok such a line would
            // be found for code 0.
            if (l.left(3).toInt(&ok) == rc && ok) {
                line = l;
                break;
            }
        }
        // For code 3 the second line of the message is err3Text instead of the usual suffix.
        if (line.isEmpty())
            lastMsg = QStringLiteral("Ошибка ") + QString::number(rc) + suffix + QStringLiteral(" Нет текста ошибки");
        else
            lastMsg = QStringLiteral("Ошибка %1\r\n%2").arg(line, rc == 3 ? err3Text : suffix);
    }
    dbg(dbgMsg, QStringLiteral("FrMStar::/getErrText: msg:"), lastMsg);
    return lastMsg;
}

void FrMStarCmd::errToLog(int rc)
{
    SysLog::logErrTP(devName, getErrText(rc));
}
