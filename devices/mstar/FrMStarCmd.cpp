#include "devices/mstar/FrMStarCmd.h"

#include "common/CodePages.h"
#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "devices/mercury/FrMerk119FnCmd.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <cctype>

namespace {

const int kIbm866 = 2;

char xorOf(const QByteArray &b, int from, int to)
{
    char x = 0;
    for (int i = from; i <= to && i < b.size(); ++i)
        x ^= b.at(i);
    return x;
}

QByteArray hex2(int v)
{
    return QByteArray::number(v & 0xFF, 16).toUpper().rightJustified(2, '0');
}

// The two hexadecimal characters at p as a number; -1 when they are not two
// hexadecimal characters (or lie beyond the answer).
int hexAt(const QByteArray &b, int p)
{
    if (p < 0 || p + 2 > b.size() || !isxdigit(uchar(b.at(p))) || !isxdigit(uchar(b.at(p + 1))))
        return -1;
    return b.mid(p, 2).toInt(nullptr, 16);
}

// A text in the register's code page for a field. The protocol's own bytes
// (start and end of the request, the field and the composite separators)
// inside a text would end the field or the request there and move every
// field after it: each goes as a blank.
QByteArray fieldText(const QString &s)
{
    QByteArray b = fromUnicode(kIbm866, s);
    for (char &c : b)
        if (c == FrMStarCmd::STX || c == FrMStarCmd::ETX || c == FrMStarCmd::ESC || c == FrMStarCmd::FS)
            c = ' ';
    return b;
}

} // namespace

const char *const FrMStarCmd::DefaultLinkPassword = "QOLB";

FrMStarCmd::FrMStarCmd()
{
    setLinkPassword(QString::fromLatin1(DefaultLinkPassword));
}

void FrMStarCmd::setLinkPassword(const QString &pwd)
{
    // Always four bytes: a shorter setting is padded with blanks.
    password = pwd.toLatin1().leftJustified(4, ' ', true);
}

void FrMStarCmd::setDbgParm(int level)
{
    const int l = level & ~8;
    dbgMsg = l == 1 || l == 3;
    dbgDet = l == 2 || l == 3;
    dbgDump = l == 4;
    dbgNalog = (level & 8) != 0;
    const auto tf = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    qDebug().noquote() << title + QStringLiteral("FrMStar::setDbgParm:") << level << tf(dbgMsg) << tf(dbgDet)
                       << tf(dbgDump) << tf(dbgNalog);
}

void FrMStarCmd::dbg(bool on, const QString &label, const QString &text) const
{
    if (on)
        qDebug().noquote() << title + label << text;
}

// ---- frame and encoding ----

int FrMStarCmd::getNextId()
{
    ++idCounter;
    if (idCounter > 240)
        idCounter = 32;
    return idCounter;
}

namespace {

// The bytes from `from` up to the ETX as 2Ah.
void maskUpToEtx(QByteArray *m, int from)
{
    if (from < 0)
        return;
    int end = m->indexOf(FrMStarCmd::ETX, from);
    if (end < 0)
        end = m->size();
    for (int i = from; i < end; ++i)
        (*m)[i] = '*';
}

} // namespace

QString FrMStarCmd::maskedHex(const QByteArray &frame) const
{
    QByteArray m = frame;
    for (int i = 1; i <= 4 && i < m.size(); ++i)
        m[i] = '*';
    if (secretFields) {
        // The value follows the table's and the row's fields.
        int from = 8;
        for (int k = 0; k < 2 && from >= 0; ++k) {
            from = m.indexOf(FS, from);
            if (from >= 0)
                ++from;
        }
        maskUpToEtx(&m, from);
    }
    return QString::fromLatin1(m.toHex(' ').toUpper());
}

QString FrMStarCmd::ansHex(const QByteArray &frame) const
{
    QByteArray m = frame;
    if (secretFields)
        maskUpToEtx(&m, 6);
    return QString::fromLatin1(m.toHex(' ').toUpper());
}

void FrMStarCmd::cmdprlToBuf(char cmd)
{
    reqId = getNextId();
    secretFields = false;
    req.clear();
    req.append(STX).append(password).append(char(reqId)).append(hex2(uchar(cmd)));
    reqCmd = uchar(cmd);
    dbg(dbgDet, QStringLiteral("FrMStar::cmdprlToBuf:"),
        QStringLiteral("%1 %2 %3 %4").arg(reqId).arg(reqCmd).arg(QString::fromLatin1(hex2(reqCmd))).arg(maskedHex(req)));
}

void FrMStarCmd::cmdIntToBuf(int v)
{
    req.append(QByteArray::number(v)).append(FS);
}

void FrMStarCmd::cmdInt64ToBuf(long long v)
{
    req.append(QByteArray::number(v)).append(FS);
}

void FrMStarCmd::cmdSumToBuf(int kop)
{
    req.append(TabDsr::int64ToStr(kop, BinFldDsr::SUMMA, QString()).toLatin1()).append(FS);
}

void FrMStarCmd::cmdKolToBuf(int kol)
{
    req.append(TabDsr::int64ToStr(kol, BinFldDsr::KOLICH, QString()).toLatin1()).append(FS);
}

void FrMStarCmd::cmdProcToBuf(int proc)
{
    req.append(TabDsr::int64ToStr(proc, BinFldDsr::PROCENT, QString()).toLatin1()).append(FS);
}

void FrMStarCmd::cmdDateToBuf(const QDate &d)
{
    req.append(d.toString(QStringLiteral("ddMMyy")).toLatin1()).append(FS);
}

void FrMStarCmd::cmdTimeToBuf(const QTime &t)
{
    req.append(t.toString(QStringLiteral("hhmmss")).toLatin1()).append(FS);
}

void FrMStarCmd::cmdStringToBuf(const QString &s)
{
    req.append(fieldText(s)).append(FS);
}

void FrMStarCmd::cmdStringToBufFS1(const QString &s)
{
    req.append(fieldText(s)).append(ESC);
}

void FrMStarCmd::cmdStringAttrToBuf(int tag, const QString &s)
{
    req.append(QByteArray::number(tag)).append(ESC).append(fieldText(s)).append(ESC);
}

void FrMStarCmd::cmdByteArrayToBuf(const QByteArray &b)
{
    req.append(b).append(FS);
}

void FrMStarCmd::cmdEmptyToBuf()
{
    req.append(FS);
}

void FrMStarCmd::formbuf()
{
    req.append(ETX);
    const char x = req.size() < 2 ? 0 : xorOf(req, 1, req.size() - 1);
    req.append(hex2(uchar(x)));
    dbg(dbgDet, QStringLiteral("FrMStar::formbuf:"),
        QStringLiteral("%1 %2 %3").arg(req.size()).arg(maskedHex(req)).arg(uchar(x)));
}

void FrMStarCmd::dbgSnd(const QByteArray &frame)
{
    if (dbgDump)
        qDebug().noquote() << QStringLiteral("snd:") << QString::number(reqId, 16).toUpper()
                           << QString::fromLatin1(frame.mid(6, 2)) << maskedHex(frame);
}

void FrMStarCmd::dbgRcv(const QByteArray &frame)
{
    if (dbgDump)
        qDebug().noquote() << QStringLiteral("rcv:") << QString::number(frame.size() > 1 ? uchar(frame.at(1)) : 0, 16).toUpper()
                           << QString::fromLatin1(frame.mid(2, 2)) << QString::fromLatin1(frame.mid(4, 2))
                           << ansHex(frame);
}

QPair<int, QByteArray> FrMStarCmd::command()
{
    const int tmt = FrMerk119FnCmd::scaled(cmdTmt);
    rs.clear();
    dbg(dbgDet, QStringLiteral("FrMStar::command last id cmd:"), QStringLiteral("1 %1 %2").arg(reqId).arg(reqCmd));
    dbgSnd(req);
    // A request the line did not take is no exchange: nothing to wait for.
    if (rs.sndBuf(req) != req.size())
        return qMakePair(int(ErrNoLink), QByteArray());
    rs.setTmtRcv(tmt, QStringLiteral("FrMStar"));
    QByteArray a;
    Z7Time sw;
    sw.start();
    bool gotStx = false;
    char b = 0;
    while (sw.elapsed() < tmt) {
        if (rs.rcvByte(&b, tmt) != 0)
            return qMakePair(int(ErrTimeout), a);
        if (b == STX) {
            gotStx = true;
            break;
        }
    }
    if (!gotStx)
        return qMakePair(int(ErrNoStx), a);
    a.append(STX);
    sw.start();
    bool whole = false;
    while (sw.elapsed() < tmt) {
        if (rs.rcvByte(&b, tmt) != 0)
            return qMakePair(int(ErrTimeout), a);
        a.append(b);
        if (b == ETX) {
            whole = true;
            break;
        }
    }
    QByteArray crc;
    if (whole) {
        for (int i = 0; i < 2; ++i) {
            if (rs.rcvByte(&b, tmt) != 0)
                return qMakePair(int(ErrTimeout), a);
            crc.append(b);
        }
    }
    dbg(dbgDet, QStringLiteral("FrMStar::command anscrc:"), QString::fromLatin1(crc.toHex(' ').toUpper()));
    dbg(dbgDet, QStringLiteral("FrMStar::command ans:"),
        QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(crc)).arg(a.size()).arg(ansHex(a)));
    dbgRcv(a);
    // An answer is taken only whole: its ETX came and its checksum matches.
    if (!whole || crc != hex2(uchar(xorOf(a, 1, a.size() - 1))))
        return qMakePair(int(ErrTimeout), a);
    int rc = 0;
    ansId = a.size() > 1 ? uchar(a.at(1)) : 0;
    ansCmd = hexAt(a, 2);
    ansErr = hexAt(a, 4);
    dbg(dbgDet, QStringLiteral("FrMStar::command: cmd err:"), QStringLiteral("%1 %2").arg(ansCmd).arg(ansErr));
    if (ansId != reqId || ansCmd != reqCmd) {
        dbg(dbgDet, QStringLiteral("FrMStar::command: id cmd err:"),
            QStringLiteral("%1 %2 %3 %4").arg(reqId).arg(ansId).arg(reqCmd).arg(ansCmd));
        rc = ErrIdCmd;
    } else if (ansErr < 0) {
        // An error field that cannot be read tells nothing of what became of
        // the command: never "executed", and not sent again.
        dbg(dbgDet, QStringLiteral("FrMStar::command: err field:"), QString::fromLatin1(a.mid(4, 2).toHex(' ').toUpper()));
        rc = ErrAnswer;
    }
    ans = a;
    pos = 6;
    if (ansErr > 0) {
        bool found = true;
        for (int n = 1;; ++n) {
            const QByteArray f = cmdNextFromAns(&found);
            if (!found)
                break;
            dbg(dbgMsg, QStringLiteral("FrMStar::command: errtext:"),
                QStringLiteral("%1 %2").arg(n).arg(toUnicode(kIbm866, f)));
        }
    }
    dbg(dbgDet, QStringLiteral("FrMStar::/command:"), QString::number(ansErr));
    return qMakePair(rc, a);
}

int FrMStarCmd::execCmd(bool report)
{
    // The texts of an error answer belong to its exchange alone.
    errText1.clear();
    errText2.clear();
    if (iface != 1)
        return ErrIface;
    if (!portOpen) {
        const int rc = openPort(curSpeed);
        if (rc != 0)
            return rc;
    }
    formbuf();
    QPair<int, QByteArray> r;
    for (int i = 0; i < 3; ++i) {
        r = command();
        dbg(dbgDet, QStringLiteral("FrMStar::execCmd rc:"), QString::number(r.first));
        if (r.first != ErrIdCmd)
            break;
    }
    ans = r.second;
    pos = 6;
    dbg(dbgDet, QStringLiteral("FrMStar::execCmd ans:"),
        QStringLiteral("%1 %2 %3").arg(r.first).arg(ansHex(ans)).arg(ansErr));
    if (r.first != 0) {
        if (report)
            error(r.first);
        return r.first;
    }
    if (ansErr == 0) {
        dbg(dbgDet, QStringLiteral("FrMStar::/execCmd:"), QString::number(ansErr));
        return 0;
    }
    pos = 6;
    bool found = false;
    QByteArray f = cmdNextFromAns(&found);
    if (found)
        errText1 = toUnicode(kIbm866, f);
    f = cmdNextFromAns(&found);
    if (found)
        errText2 = toUnicode(kIbm866, f);
    if (ansErr == 3)
        err3Text = errText1;
    dbg(dbgDet, QStringLiteral("FrMStar::/execCmd err:"), QStringLiteral("%1 %2 %3").arg(ansErr).arg(errText1, errText2));
    return ansErr;
}

QByteArray FrMStarCmd::cmdNextFromAns(bool *found)
{
    const int e = ans.indexOf(FS, pos);
    if (e < 0) {
        *found = false;
        return QByteArray();
    }
    const QByteArray f = ans.mid(pos, e - pos);
    dbg(dbgDet, QStringLiteral("FrMStar::cmdNextFromAns:"),
        QStringLiteral("%1 %2 %3")
            .arg(f.size())
            .arg(pos)
            .arg(secretFields ? QStringLiteral("****") : QString::fromLatin1(f.toHex(' ').toUpper())));
    pos = e + 1;
    *found = true;
    dbg(dbgDet, QStringLiteral("FrMStar::/cmdNextFromAns:"), QString::number(pos));
    return f;
}

QPair<int, int> FrMStarCmd::cmdIntFromAns()
{
    bool found = false;
    QByteArray f = cmdNextFromAns(&found);
    if (!found)
        return qMakePair(int(ErrNumber), 0);
    const int nul = f.indexOf('\0');
    if (nul >= 0)
        f.truncate(nul);
    dbg(dbgDet, QStringLiteral("FrMStar::cmdIntFromAns:"), QString::fromLatin1(f));
    if (f.isEmpty())
        return qMakePair(0, 0);
    bool ok = false;
    const int v = f.toInt(&ok, 10);
    return ok ? qMakePair(0, v) : qMakePair(int(ErrNumber), 0);
}

QPair<int, quint32> FrMStarCmd::cmdSignFromAns()
{
    bool found = false;
    QByteArray f = cmdNextFromAns(&found);
    if (!found)
        return qMakePair(int(ErrNumber), quint32(0));
    const int nul = f.indexOf('\0');
    if (nul >= 0)
        f.truncate(nul);
    f = f.trimmed();
    if (f.isEmpty())
        return qMakePair(0, quint32(0));
    bool ok = false;
    const quint32 v = f.toUInt(&ok, 10);
    return ok ? qMakePair(0, v) : qMakePair(int(ErrNumber), quint32(0));
}

QString FrMStarCmd::cmdStringFromAns()
{
    bool found = false;
    const QString s = toUnicode(kIbm866, cmdNextFromAns(&found)).trimmed();
    dbg(dbgDet, QStringLiteral("FrMStar::cmdStringFromAns:"), secretFields ? QStringLiteral("****") : s);
    return s;
}

QPair<int, qint64> FrMStarCmd::cmdSumFromAns()
{
    bool found = false;
    const QByteArray f = cmdNextFromAns(&found);
    if (!found)
        return qMakePair(int(ErrNumber), qint64(0));
    if (f.isEmpty())
        return qMakePair(0, qint64(0));
    bool ok = false;
    const qint64 v = TabDsr::strToInt64(QString::fromLatin1(f), BinFldDsr::SUMMA, &ok);
    return ok ? qMakePair(0, v) : qMakePair(int(ErrNumber), qint64(0));
}

QDate FrMStarCmd::cmdDateFromAns()
{
    bool found = false;
    const QByteArray f = cmdNextFromAns(&found);
    if (!found || f.size() != 6)
        return QDate();
    return QDate::fromString(QString::fromLatin1(f.left(4) + "20" + f.mid(4)), QStringLiteral("ddMMyyyy"));
}

QTime FrMStarCmd::cmdTimeFromAns()
{
    bool found = false;
    const QByteArray f = cmdNextFromAns(&found);
    if (!found || f.size() != 6)
        return QTime();
    return QTime::fromString(QString::fromLatin1(f), QStringLiteral("hhmmss"));
}

void FrMStarCmd::error(int rc)
{
    const QString text = getErrText(rc);
    qDebug().noquote() << title + QStringLiteral("FrMStar::error:") << rc << text;
    SysLog::logErrTP(devName, text);
}
