/*
 * Exchanges framed commands with the fiscal register over a serial port or USB. open() stores the
 * parameters and opens the chosen interface; Ethernet and Bluetooth are refused with an error
 * code. execCmd() is the path of a command: it builds the frame, sends it, collects the answer,
 * checks it and leaves the result in lastRc. On a serial port openCom() can also search other
 * speeds and ports, keeping what it is trying in curPort and curSpeed, apart from the configured
 * values.
 */
#include "devices/mercury/FrMerk119FnCmd.h"

#include "common/ByteAccess.h"
#include "common/Checksums.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "common/Z7Time.h"
#include "devices/PortLists.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QThread>

#include <libusb.h>

namespace {

// Shared by all objects of the class; it scales the limits of wait() and rcvCom().
double g_waitScale = 1.0;

int le16(const QByteArray &b, int pos)
{
    return getUShortFromBa(&b, pos);
}

QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss.zzz "));
}

} // namespace

FrMerk119FnCmd::FrMerk119FnCmd(QObject *parent)
    : QObject(parent)
{
    rcvBuf.reserve(RcvBufSize);
}

FrMerk119FnCmd::~FrMerk119FnCmd()
{
    close();
}

void FrMerk119FnCmd::setWaitScale(double scale)
{
    g_waitScale = scale;
}

int FrMerk119FnCmd::scaled(int ms)
{
    // At least 1 ms, so a tiny scale never makes a limit 0: 5000 ms at 0.01 gives 50, and 50 ms at
    // 0.01 gives 1.
    return qMax(1, int(ms * g_waitScale));
}

// Says whether a command may be sent again after its answer was lost. A command not listed here
// goes out once, so add one only if executing it twice does no harm.
bool FrMerk119FnCmd::isRepeatable(int cmd)
{
    switch (cmd & 0xFF) {
    case CmdGetParam:
    case CmdVerPo:
    case CmdDokForOfd:
    case CmdTest:
    case CmdVneshUstr:
    case CmdProgonOtrez:
        return true;
    default:
        return false;
    }
}

// Blocks the calling thread in slices of at most 100 ms: 250 ms takes about 100, 100 and 50. The
// elapsed time is read again for each slice, so a slice that overruns does not lengthen the rest.
void FrMerk119FnCmd::wait(int ms)
{
    const int limit = scaled(ms);
    Z7Time t;
    t.start();
    while (t.elapsed() < limit) {
        WaitNoLoop w(qMin(100, qMax(1, limit - t.elapsed())));
        w.start(QThread::HighestPriority);
        w.wait();
    }
}

void FrMerk119FnCmd::setDbg(bool link, bool traffic, const QString &prefix)
{
    dbgLink = link;
    dbgTraffic = traffic;
    dbgPrefix = prefix;
}

// ---- opening and closing ----

int FrMerk119FnCmd::open(TypeDopOborudFrParam param)
{
    // The fields are filled before the switch because openCom() reads the port, speed and search
    // mode from them.
    iface = param.interface;
    model = param.name;
    port = param.port;
    portName = param.portName;
    speedText = param.speed;
    codec = param.codec;
    search = param.search;
    ipAddress = param.ipAddress;
    ipPort = param.ipPort;
    searchTmt = param.searchTimeoutMs;
    cmdTmt = param.commandTimeoutMs;
    msgLevel = int(param.msgLevel);
    isMain = param.isMain;
    hasFn = param.hasFn;
    protocol = param.protocol;
    switch (iface) {
    case Eth:
        lastRc = ErrEth;
        break;
    case Com:
        lastRc = openCom();
        break;
    case Usb:
        lastRc = openUsb();
        break;
    case Bt:
        lastRc = openBt();
        break;
    default:
        lastRc = ErrIface;
        break;
    }
    return lastRc;
}

void FrMerk119FnCmd::close()
{
    // The interface decides which link is closed, so iface must still be the one that was opened.
    if (iface == Com && rs.isOpen())
        rs.close();
    if (iface == Usb)
        closeUsb();
    isOpen = false;
}

void FrMerk119FnCmd::closeCom()
{
    close();
}

int FrMerk119FnCmd::openBt()
{
    return ErrBt;
}

int FrMerk119FnCmd::openBtDev()
{
    return ErrBt;
}

int FrMerk119FnCmd::sndBt(const QByteArray &)
{
    return ErrBt;
}

int FrMerk119FnCmd::rcvBt(QByteArray *)
{
    return ErrBt;
}

int FrMerk119FnCmd::execBtCmd(const QByteArray &, QByteArray *)
{
    return ErrBt;
}

int FrMerk119FnCmd::findBtDev(QString *, int)
{
    return ErrBt;
}

// ---- frame and exchange ----

int FrMerk119FnCmd::crc_ccitt(const QByteArray &bytes)
{
    return crc16(bytes.constData(), quint16(bytes.size())) & 0xFFFF;
}

// Layout: STX, a two-byte length, the command, the data and a two-byte CRC. The length counts the
// command, data and CRC: 4 data bytes give 7, in a frame of 10 bytes.
QByteArray FrMerk119FnCmd::frame(int cmd, const QByteArray &data)
{
    QByteArray f;
    f.reserve(data.size() + 6);
    f.append(char(0x02));
    f.append(getBa2FromUShort(quint16(data.size() + 3)));
    f.append(char(cmd & 0xFF));
    f.append(data);
    // The CRC leaves out the STX but covers the length field. That span is also data.size() + 3
    // bytes long, which is why the checks on receipt can use the length value as the CRC span.
    f.append(getBa2FromUShort(quint16(crc_ccitt(f.mid(1)))));
    return f;
}

// Returns 1 while more bytes are needed, 0 for a complete good frame, or an error code. Bytes
// before the first STX are skipped.
int FrMerk119FnCmd::testRcvMsg(const QByteArray &buf)
{
    const int s = buf.indexOf(char(0x02));
    if (s < 0)
        return 1;
    const int n = buf.size() - s;
    if (n < 3)
        return 1;
    const int len = le16(buf, s + 1);
    // The length leaves out the STX and itself, 3 bytes. For length 7 the frame has 10 bytes, with
    // the CRC taken over offsets 1 to 7 and stored at 8 and 9.
    if (n < len + 3)
        return 1;
    if (n > len + 3)
        return ErrLength;
    const int crc = crc_ccitt(buf.mid(s + 1, len));
    return crc == le16(buf, s + len + 1) ? 0 : ErrCrc;
}

// Returns 0, a transport or format error, or the code the register put into its answer, and keeps
// the same value in lastRc. When the transport fails, the caller's answer buffer is left
// untouched.
int FrMerk119FnCmd::execCmd(int cmd, const QByteArray &data, QByteArray *answer, int timeoutMs)
{
    const QByteArray f = frame(cmd, data);
    // An interface without a transport checks the answer it was handed.
    QByteArray ans = answer ? *answer : QByteArray();
    int rc = 0;
    switch (iface) {
    case Com:
        rc = execComCmd(f, &ans, timeoutMs, isRepeatable(cmd));
        break;
    case Usb:
        // After a failure (or a close) the device is opened again first.
        if (lastRc < 0 || !isOpen)
            rc = lastRc = openUsb();
        if (rc == 0)
            rc = sndUsb(f);
        if (rc == 0)
            rc = rcvUsb(&ans, timeoutMs);
        break;
    case Bt:
        rc = execBtCmd(f, &ans);
        break;
    default:
        break;
    }
    lastRc = rc;
    if (rc != 0)
        return rc;
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::execCmd rcv ba:") << ans.toHex(' ');
    // Handed over before the checks below, so the caller can see the raw bytes even when an error
    // is returned.
    if (answer)
        *answer = ans;
    // rcvCom() has tested a serial answer already; these checks also cover the other ways an
    // answer can get here. The size test comes first because the STX and length are read by
    // position.
    if (ans.size() < 3) {
        if (dbgTraffic)
            qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::execCmd short:") << ans.size();
        return lastRc = ErrShort;
    }
    if (uchar(ans.at(0)) != 0x02)
        return lastRc = ErrNoStx;
    const int len = le16(ans, 1);
    if (ans.size() != len + 3) {
        if (dbgTraffic)
            qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::execCmd rcv ll:") << ans.size() << len;
        return lastRc = ErrLength;
    }
    if (crc_ccitt(ans.mid(1, len)) != le16(ans, len + 1)) {
        if (dbgTraffic)
            qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::execCmd crc:");
        return lastRc = ErrCrc;
    }
    // An accepted command is echoed at offset 3. Otherwise the two bytes at offset 6 hold the
    // error code, which takes at least 8 bytes; a shorter answer or a code of 0 becomes ErrCode.
    if (uchar(ans.at(3)) == (cmd & 0xFF))
        return lastRc = 0;
    const int code = ans.size() >= 8 ? le16(ans, 6) : 0;
    return lastRc = (code == 0 ? ErrCode : code);
}

// Makes up to three attempts. A failed send is tried again for any command, a failed receive only
// for a repeatable one, and the last result is returned.
int FrMerk119FnCmd::execComCmd(const QByteArray &f, QByteArray *answer, int timeoutMs, bool repeatable)
{
    int rc = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        rc = sndCom(f);
        if (rc != 0)
            continue;
        rc = rcvCom(answer, timeoutMs);
        // A frame that went out whole and changes the register is never sent
        // again: its answer's fate is left to the caller's status reading.
        if (rc == 0 || !repeatable)
            break;
    }
    return rc;
}

int FrMerk119FnCmd::sndCom(const QByteArray &f)
{
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::sndCom:") << f.toHex(' ');
    // The register speaks only when asked: what waits on the line now is
    // the late answer to an earlier request and would be taken for this one.
    char junk[256];
    while (rs.bytesAvailable() > 0 && rs.read(junk, sizeof junk) > 0) {
    }
    rs.clear();
    if (rs.write(f) == f.size())
        return 0;
    // Recovery goes in steps: a pause and a second write, then reopening the port at the current
    // speed and a last write.
    wait(5000);
    if (rs.write(f) == f.size())
        return 0;
    const int rc = openPort(curSpeed);
    if (rc != 0)
        return rc;
    if (rs.write(f) == f.size())
        return 0;
    return ErrWrite;
}

// The limit covers the whole answer, not the gap between bytes, so a slow trickle cannot extend
// it. On a timeout the answer stays empty.
int FrMerk119FnCmd::rcvCom(QByteArray *answer, int timeoutMs)
{
    answer->clear();
    rcvBuf.clear();
    const int limit = scaled(timeoutMs);
    Z7Time t;
    t.start();
    char chunk[4096];
    while (t.elapsed() < limit) {
        const qint64 avail = rs.bytesAvailable();
        if (avail <= 0) {
            // The first byte of the answer ends the wait at once.
            rs.waitBytes(qMin(5, qMax(1, limit - t.elapsed())));
            continue;
        }
        // Tested before reading, so the buffer never outgrows the size reserved in the
        // constructor.
        if (rcvBuf.size() + avail >= RcvBufSize) {
            if (dbgTraffic)
                qDebug().noquote() << dbgPrefix + QStringLiteral("FrMerk119FnCmd::/rcvBuf bufovfl:") << rcvBuf.size() << avail;
            return ErrOverflow;
        }
        int want = int(avail);
        while (want > 0) {
            const int got = rs.read(chunk, qMin(want, int(sizeof chunk)));
            if (got <= 0)
                break;
            rcvBuf.append(chunk, got);
            want -= got;
        }
        const int r = testRcvMsg(rcvBuf);
        // The frame is still incomplete, so go on collecting until the time limit.
        if (r == 1)
            continue;
        // Line noise before the frame's STX is no part of the answer.
        answer->append(rcvBuf.mid(rcvBuf.indexOf(char(0x02))));
        if (r == 0) {
            if (dbgTraffic)
                qDebug().noquote() << dbgPrefix + QStringLiteral("FrMerk119FnCmd::/rcvCom rc=0 len buf:") << rcvBuf.size();
        } else if (dbgTraffic) {
            qDebug().noquote() << dbgPrefix + QStringLiteral("FrMerk119FnCmd::/rcvBuf err rc len buf:") << r << rcvBuf.size();
        }
        return r;
    }
    return ErrTimeout;
}

// ---- the serial link and the search ----

int FrMerk119FnCmd::openCom()
{
    if (isOpen)
        return 0;
    curPort = port;
    // Text that is not a number gives 0; unless speeds lists 0, setLink() refuses it without
    // opening the port, and the search setting decides what follows.
    curSpeed = speedText.trimmed().toInt();
    curSearch = search;
    int rc = setLink(curSpeed, searchTmt);
    if (dbgLink)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::openCom setLink rc:") << rc;
    if (rc != 0) {
        // The search widens by setting: the current port at the listed speeds, or after that the
        // other ports too. With another setting only the configured speed is tried.
        if (curSearch == QStringLiteral("По текущему порту")) {
            rc = findBaud(searchTmt);
        } else if (curSearch == QStringLiteral("По всем портам")) {
            rc = findBaud(searchTmt);
            if (rc != 0)
                rc = findPort(searchTmt);
        }
    }
    if (rc == 0)
        SysLog::logText(QStringLiteral("   ФР найден. Порт %1, скорость %2.").arg(curPort).arg(curSpeed));
    return lastRc = rc;
}

void FrMerk119FnCmd::logNotFound(int speed) const
{
    SysLog::logText(QStringLiteral("   ФР не найден. Порт ") + curPort + QStringLiteral(" , скорость ")
                    + QString::number(speed));
}

int FrMerk119FnCmd::setLink(int speed, int timeoutMs)
{
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::setLink baud:") << speed << curPort;
    if (!speeds.contains(speed))
        return ErrNoLink;
    const int rc = testLink(speed, timeoutMs);
    // openPort() has already logged this failure, so no "not found" line is added.
    if (rc == ErrOpen)
        return rc;
    if (rc == 0) {
        curSpeed = speed;
        if (dbgLink)
            qDebug().noquote() << dbgPrefix + QStringLiteral("ФР: связь установлена") << speed;
        return 0;
    }
    if (dbgLink)
        qDebug().noquote() << dbgPrefix + QStringLiteral("ФР: нет связи");
    logNotFound(speed);
    return ErrNoLink;
}

// Opens the port and pings. Whatever made the ping fail, the result is ErrTimeout, so callers need
// only tell a port that won't open from a register that doesn't answer.
int FrMerk119FnCmd::testLink(int speed, int timeoutMs)
{
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::testLink:") << curPort << speed;
    curSpeed = speed;
    const int rc = openPort(speed);
    if (rc != 0)
        return rc;
    rs.setTmtRcv(timeoutMs, QStringLiteral("testLink"));
    return cmdPING() == 0 ? 0 : ErrTimeout;
}

int FrMerk119FnCmd::findBaud(int timeoutMs)
{
    for (int speed : speeds) {
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::findBaud<:") << stamp() << speed;
        const int rc = testLink(speed, timeoutMs);
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::findBaud>:") << stamp() << rc;
        // A port that cannot be opened is given up at once instead of being tried at the remaining
        // speeds.
        if (rc == ErrOpen)
            return rc;
        if (rc == 0) {
            curSpeed = speed;
            return 0;
        }
        logNotFound(speed);
        // Lets the program handle events between speeds; their handlers can therefore run in the
        // middle of a search.
        QCoreApplication::processEvents();
    }
    return ErrNoLink;
}

// Meant to run after findBaud() has failed on the current port, which is why that port is left
// out. The list is complete before the loop below starts changing curPort.
int FrMerk119FnCmd::findPort(int timeoutMs)
{
    QStringList list;
    const QString none = QString::fromUtf8(kNeIspolzuetsya);
    for (const QString &p : getComArray()) {
        // The ports the settings give to other devices are not searched.
        if (p == none || p == curPort || Rs232::isPortInUse(p, port))
            continue;
        list << p;
    }
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::findPort slcom:") << list.join(QLatin1Char(','));
    for (const QString &p : list) {
        curPort = p;
        // Any failure, even to open the port, just moves the search on to the next one.
        if (findBaud(timeoutMs) == 0)
            return 0;
    }
    return ErrNoLink;
}

// Closes the link first, so it also serves to reopen a port or change its speed. isOpen becomes
// true only after a successful open.
int FrMerk119FnCmd::openPort(int speed)
{
    rs.close();
    isOpen = false;
    rs.setId(model);
    if (rs.open(curPort, speed, 0, 0, dbgTraffic, 8)) {
        isOpen = true;
        if (dbgLink)
            qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::openPort port isOpen:") << curPort << speed;
        return 0;
    }
    rs.close();
    if (dbgLink)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::openPort:") << curPort << speed << "failed";
    SysLog::logErrTP(QStringLiteral("%1: %2, %3.").arg(devName, curPort).arg(speed),
                     QStringLiteral("Ошибка открытия порта."));
    return ErrOpen;
}

// ---- result texts ----

QString FrMerk119FnCmd::getLastError(int rc)
{
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::getLastError:") << lastRc << rc;
    // Asking for a text also overwrites lastRc, and a negative value there makes the next USB
    // command reopen the device.
    lastRc = rc;
    const char *t = nullptr;
    switch (rc) {
    case ErrNoDevice: t = "Меркурий-119Ф. Устройство не найдено."; break;
    case ErrNoAnswer: t = "Меркурий-119Ф. Нет ответа."; break;
    case ErrNoStx: t = "Меркурий-119Ф. Первый байт не STX."; break;
    case ErrLength: t = "Меркурий-119Ф. Неправильная длина."; break;
    case ErrCrc: t = "Меркурий-119Ф. Неправильная CRC."; break;
    case ErrCode: t = "Меркурий-119Ф. Неправильный код."; break;
    case ErrParamNo: t = "Меркурий-119Ф. Неправильный номер параметра в ответе."; break;
    case ErrParamLen: t = "Меркурий-119Ф. Неправильная длина параметра в ответе."; break;
    case ErrBusy: t = "Меркурий-119Ф. Устройство занято выполнением команды."; break;
    case ErrPrinter: t = "Меркурий-119Ф. Ошибка принтера."; break;
    case ErrShort: t = "Меркурий-119Ф. Короткий ответ."; break;
    case ErrEth: t = "Меркурий-119Ф. Интерфейс ETH не поддерживается."; break;
    case ErrIface: t = "Меркурий-119Ф. Неизвестный интерфейс."; break;
    case ErrOpen: t = "Меркурий-119Ф. Ошибка открытия порта"; break;
    case ErrNoLink: t = "Меркурий-119Ф. Нет связи."; break;
    case ErrTimeout: t = "Меркурий-119Ф. Таймаут. Нет связи."; break;
    case ErrOverflow: t = "Меркурий-119Ф. Переполнение приёмного буфера"; break;
    default: break;
    }
    if (t)
        return QString::fromUtf8(t);
    // Success gives an empty text. Codes without an entry above are worded by interface, with USB
    // codes going to libusb for their text.
    if (rc == 0)
        return QString();
    if (iface == Com)
        return QStringLiteral("Меркурий-119Ф. Неизвестная ошибка %1").arg(rc);
    if (iface == Usb)
        return QString::fromUtf8(libusb_strerror(libusb_error(rc)));
    return QStringLiteral("Меркурий-119Ф. Неизвестная ошибка: %1.").arg(rc);
}
