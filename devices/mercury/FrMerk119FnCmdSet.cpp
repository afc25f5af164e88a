// The command wrappers of the Mercury-119F link: each builds its data, runs
// one exchange and decodes the status bytes of the answer.
#include "devices/mercury/FrMerk119FnCmd.h"

#include "common/ByteAccess.h"
#include "common/CodePages.h"

#include <QDebug>

namespace {

constexpr int kParamTmt = 10000;
constexpr int kServiceTmt = 40000;

void putLe16(QByteArray *b, int v)
{
    b->append(getBa2FromUShort(quint16(v)));
}

int le16(const QByteArray &b, int pos)
{
    return getUShortFromBa(&b, pos);
}

// In range, or the default.
int inRange(int v, int lo, int hi, int dflt)
{
    return v >= lo && v <= hi ? v : dflt;
}

} // namespace

int FrMerk119FnCmd::getStatRpl(const QByteArray &st)
{
    if (st.size() < 5)
        return ErrShort;
    statKKT = quint16(le16(st, 0));
    const int rc = le16(st, 2);
    statObor = quint8(st.at(4));
    if (dbgTraffic) {
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::getStatRpl rc statKKT mmpl prot test:") << rc
                           << statKKT << ((statKKT & 0x02) ? 57 : 80) << bool(statKKT & 0x80)
                           << bool(statKKT & 0x8000);
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::getStatRpl statObor dp dja reg err nog bum:")
                           << statObor << bool(statObor & 0x01) << bool(statObor & 0x02) << bool(statObor & 0x04)
                           << !(statObor & 0x08) << !(statObor & 0x10) << bool(statObor & 0x20);
    }
    return rc;
}

QByteArray FrMerk119FnCmd::answerData(const QByteArray &answer)
{
    // Offset 9 up to the CRC.
    return answer.size() > 11 ? answer.mid(9, answer.size() - 11) : QByteArray();
}

int FrMerk119FnCmd::statusCmd(int cmd, const QByteArray &data, int timeoutMs, QByteArray *answerOut)
{
    QByteArray ans;
    int rc = execCmd(cmd, data, &ans, timeoutMs);
    if (rc != 0)
        return rc;
    rc = getStatRpl(ans.mid(4, 5));
    if (answerOut)
        *answerOut = ans;
    return rc;
}

int FrMerk119FnCmd::getParamKKT(int nom, QByteArray *value)
{
    value->clear();
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::getParamKKT:") << nom;
    QByteArray data;
    putLe16(&data, nom);
    QByteArray ans;
    int rc = execCmd(CmdGetParam, data, &ans, kParamTmt);
    if (rc != 0) {
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::/getParamKKT rc:") << nom << rc;
        return rc;
    }
    rc = getStatRpl(ans.mid(4, 5));
    if (rc != 0) {
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::/getParamKKT statrc:") << nom << rc;
        return rc;
    }
    if (ans.size() <= 14)
        rc = ErrParamLen;
    else if (le16(ans, 9) != nom)
        rc = ErrParamNo;
    else if (ans.size() != le16(ans, 11) + 15)
        rc = ErrParamLen;
    if (rc != 0) {
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::/getParamKKT rc:") << nom << rc;
        return lastRc = rc;
    }
    value->append(ans.mid(13, le16(ans, 11)));
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::/getParamKKT:") << nom << value->toHex(' ');
    return 0;
}

int FrMerk119FnCmd::putParamKKT(int nom, const QByteArray &value)
{
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::putParamKKT:") << nom << value.toHex(' ');
    QByteArray data;
    putLe16(&data, nom);
    putLe16(&data, value.size());
    data.append(value);
    const int rc = statusCmd(CmdPutParam, data, kParamTmt);
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::/putParamKKT rc:") << rc;
    return rc;
}

int FrMerk119FnCmd::dokument(const QByteArray &dok, int timeoutMs)
{
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::dokument:")
                           << (dok.size() >= 2 ? le16(dok, 0) : -1);
    QByteArray ans;
    const int rc = statusCmd(CmdDokument, dok, timeoutMs, &ans);
    if (rc == 0 && dbgTraffic) {
        const QByteArray d = answerData(ans);
        if (!d.isEmpty())
            qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::dokument data:") << d.toHex(' ');
    }
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::/dokument rc:") << rc;
    return rc;
}

int FrMerk119FnCmd::writeMessage(int type, const QByteArray &msg, int timeoutMs)
{
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::writeMessage:") << type << msg.size();
    QByteArray data;
    putLe16(&data, type);
    putLe16(&data, msg.size());
    data.append(msg);
    const int rc = statusCmd(CmdMessage, data, timeoutMs);
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::/writeMessage rc:") << rc;
    return rc;
}

int FrMerk119FnCmd::getDokForOFD(QByteArray *msg, int timeoutMs)
{
    msg->clear();
    QByteArray ans;
    const int rc = statusCmd(CmdDokForOfd, QByteArray(), timeoutMs, &ans);
    if (rc == 0)
        *msg = answerData(ans);
    return rc;
}

int FrMerk119FnCmd::uprVneshUstr(int a, int b, int c, int d)
{
    QByteArray data;
    data.append(char(inRange(a, 0, 1, 1)));
    data.append(char(inRange(b, 1, 127, 1)));
    data.append(char(inRange(c, 1, 127, 1)));
    data.append(char(inRange(d, 0, 127, 0)));
    return statusCmd(CmdVneshUstr, data, kParamTmt);
}

int FrMerk119FnCmd::uprProgonOtrez(int lines, bool cut, int timeoutMs)
{
    if (lines < 0)
        return 0;
    QByteArray data;
    data.append(char(qMin(lines, 127)));
    data.append(char(cut ? 1 : 0));
    return statusCmd(CmdProgonOtrez, data, timeoutMs);
}

int FrMerk119FnCmd::verPoFR(QByteArray *answer)
{
    answer->clear();
    QByteArray ans;
    int rc = statusCmd(CmdVerPo, QByteArray(), kParamTmt, &ans);
    if (rc == ErrCode)
        rc = statusCmd(CmdVerPo, QByteArray(), kParamTmt, &ans);
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::verPoFR rc:") << rc;
    if (rc != 0)
        return rc;
    *answer = ans.mid(4, ans.size() - 6);
    QByteArray name = answer->mid(25, 30);
    while (!name.isEmpty() && name.endsWith('\0'))
        name.chop(1);
    devName = fromI866ToUnicode(name).trimmed();
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::verPoFR devName:") << devName;
    return 0;
}

int FrMerk119FnCmd::testFR()
{
    const int rc = statusCmd(CmdTest, QByteArray(2, '\0'), kServiceTmt);
    if (dbgLink)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::testFR rc:") << rc;
    return rc;
}

int FrMerk119FnCmd::sbrosFN()
{
    const int rc = statusCmd(CmdSbrosFn, QByteArray(), kServiceTmt);
    if (dbgLink)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::sbrosFN rc:") << rc;
    return rc;
}

int FrMerk119FnCmd::cmdPING()
{
    QByteArray v;
    const int rc = getParamKKT(1, &v);
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::cmdPING rc:") << rc;
    if (rc == 0 && v.size() >= 2)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::cmdPING:") << le16(v, 0);
    return rc;
}
