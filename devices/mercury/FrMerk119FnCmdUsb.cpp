// The USB link of the Mercury-119F: the register is found on the bus by its
// vendor and product id, configured and claimed; frames go to bulk endpoint
// 02h and answers come from 81h, each transfer at most 64 bytes, the
// answer's length learned first from the vendor request FEh.
#include "devices/mercury/FrMerk119FnCmd.h"

#include "common/MRunner.h"
#include "common/ByteAccess.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "common/Z7Time.h"
#include "devices/mercury/LibUsbLink.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>

#include <libusb.h>

namespace {

QString g_sysfsRoot = QStringLiteral("/sys/bus/usb/drivers/usb");

constexpr int kEpOut = 0x02;
constexpr int kEpIn = 0x81;
constexpr int kVendorIn = 0xC1;

QString usbText(int rc)
{
    return QString::fromUtf8(libusb_strerror(libusb_error(rc)));
}

} // namespace

void FrMerk119FnCmd::setUsbSysfsRoot(const QString &root)
{
    g_sysfsRoot = root;
}

QString FrMerk119FnCmd::usbSysfsRoot()
{
    return g_sysfsRoot;
}

void FrMerk119FnCmd::setUsbLink(UsbLink *link)
{
    usb.reset(link);
}

UsbLink *FrMerk119FnCmd::usbLink()
{
    if (!usb)
        usb.reset(new LibUsbLink);
    return usb.get();
}

int FrMerk119FnCmd::openUsb()
{
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::openUsb:");
    if (isOpen)
        closeUsb();
    int rc = setDev();
    if (rc == ErrNoUsbList)
        return lastRc = rc;
    if (rc < 0) {
        // The register may hang off a hub that lost it: rebind the hub and
        // look once more.
        if (resetHub()) {
            const int limit = scaled(2000);
            Z7Time t;
            t.start();
            while (t.elapsed() < limit) {
                WaitNoLoop w(qMin(50, qMax(1, limit - t.elapsed())));
                w.step(true);
            }
        }
        rc = setDev();
        if (rc < 0)
            return lastRc = rc;
    }
    if (rc != 0)
        return lastRc = rc;
    return initDev();
}

int FrMerk119FnCmd::setDev()
{
    UsbLink *u = usbLink();
    int rc = u->init();
    if (rc < 0)
        return lastRc = rc;
    const int n = u->deviceCount();
    if (n < 0) {
        u->exit();
        return lastRc = ErrNoUsbList;
    }
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::setDev cnt:") << n;
    for (int i = 0; i < n; ++i) {
        UsbLink::Desc d;
        rc = u->descriptor(i, &d);
        if (rc < 0) {
            u->exit();
            return lastRc = rc;
        }
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::setDev vid pid:")
                           << QString::number(d.vid, 16) << QString::number(d.pid, 16);
        if (d.vid != vid || d.pid != pid)
            continue;
        rc = u->open(i);
        if (rc < 0) {
            u->exit();
            return lastRc = rc;
        }
        if (d.configs > 0) {
            usbHeld = true;
            return lastRc = 0;
        }
        u->close();
    }
    u->exit();
    return lastRc = ErrNoDevice;
}

int FrMerk119FnCmd::initDev()
{
    UsbLink *u = usbLink();
    int config = 0;
    int rc = u->getConfiguration(&config);
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::initDev get_configuration:") << rc << config;
    if (rc >= 0) {
        rc = u->setConfiguration(1);
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::initDev set_configuration:") << rc;
        if (rc == 0) {
            rc = u->claimInterface(0);
            qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::initDev claim_interface:") << rc;
        }
    }
    if (rc != 0) {
        closeUsb();
        return lastRc = rc;
    }
    isOpen = true;
    return lastRc = 0;
}

void FrMerk119FnCmd::closeUsb()
{
    isOpen = false;
    if (!usbHeld)
        return;
    UsbLink *u = usbLink();
    const int rc = u->releaseInterface(0);
    if (rc < 0) {
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::close err:") << usbText(rc);
        lastRc = rc;
    }
    u->close();
    u->exit();
    usbHeld = false;
}

int FrMerk119FnCmd::snd(QByteArray piece)
{
    const int rc = usbLink()->bulkOut(kEpOut, piece, kUsbTmt);
    lastRc = rc < 0 ? rc : 0;
    return rc;
}

int FrMerk119FnCmd::sndUsb(const QByteArray &frame)
{
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::/sndUsb:") << frame.toHex(' ');
    for (int p = 0; p < frame.size(); p += kUsbPiece) {
        const int rc = snd(frame.mid(p, kUsbPiece));
        if (rc < 0) {
            if (dbgTraffic)
                qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::snd write err:") << usbText(rc);
            return lastRc = rc;
        }
    }
    return lastRc = 0;
}

int FrMerk119FnCmd::rcv(int len, QByteArray *buf)
{
    const int rc = usbLink()->bulkIn(kEpIn, qMin(len, kUsbPiece), buf, kUsbTmt);
    lastRc = rc < 0 ? rc : 0;
    return rc;
}

int FrMerk119FnCmd::rcvUsb(QByteArray *answer, int timeoutMs)
{
    answer->clear();
    int len = 0;
    const int polls = timeoutMs / kUsbPoll;
    for (int i = 0; i < polls; ++i) {
        const int rc = get_len_81(&len);
        if (rc < 0)
            return lastRc = rc;
        if (len > 0)
            break;
        if (i + 1 < polls) {
            WaitNoLoop w(scaled(kUsbPoll));
            w.step(false);
        }
    }
    if (len == 0)
        return lastRc = ErrNoAnswer;
    if (len < 0)
        return lastRc = 0; // a short length answer: the frame check finds the empty answer
    const int limit = scaled(timeoutMs);
    Z7Time t;
    t.start();
    int left = len;
    while (left > 0) {
        QByteArray piece;
        const int rc = rcv(left, &piece);
        if (rc < 0)
            return lastRc = rc;
        answer->append(piece);
        left -= piece.size();
        if (left > 0 && t.elapsed() >= limit)
            return lastRc = ErrNoAnswer;
    }
    // Bytes before the frame's STX are no part of the answer, as on the
    // serial line; an answer without one is left for the frame check.
    const int stx = answer->indexOf(char(0x02));
    if (stx > 0) {
        if (dbgTraffic)
            qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::rcvUsb before STX:") << answer->left(stx).toHex(' ');
        answer->remove(0, stx);
    }
    if (dbgTraffic)
        qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::rcvUsb:") << answer->toHex(' ');
    return lastRc = 0;
}

int FrMerk119FnCmd::get_len_81(int *len)
{
    QByteArray b(2, char(0xFF));
    const int rc = usbLink()->controlIn(kVendorIn, 0xFE, 0, 0, &b, kUsbTmt);
    lastRc = rc < 0 ? rc : 0;
    *len = qint16(getUShortFromBa(&b, 0));
    return rc;
}

int FrMerk119FnCmd::state0(QByteArray *state)
{
    QByteArray b(2, char(0xFF));
    const int rc = usbLink()->controlIn(kVendorIn, 0xFD, 0, 0, &b, kUsbTmt);
    lastRc = rc < 0 ? rc : 0;
    *state = b;
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::state0:") << rc << b.toHex(' ');
    return rc;
}

int FrMerk119FnCmd::prerCmd()
{
    QByteArray b(2, char(0xFF));
    const int rc = usbLink()->controlIn(kVendorIn, 0xFD, 1, 0, &b, kUsbTmt);
    lastRc = rc < 0 ? rc : 0;
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::prerCmd:") << rc << b.toHex(' ');
    return rc;
}

int FrMerk119FnCmd::resetp02()
{
    return lastRc = 0;
}

int FrMerk119FnCmd::resetp81()
{
    return lastRc = 0;
}

QString FrMerk119FnCmd::hubName(const QString &kernelLog)
{
    QString line;
    for (const QString &l : kernelLog.split(QLatin1Char('\n')))
        if (l.contains(QLatin1String("USB hub found")))
            line = l;
    if (line.isEmpty())
        return QString();
    // "[    1.2] hub 1-1:1.0: USB hub found": the text after the last "hub "
    // before the first colon, without its interface part.
    QString name = line.section(QLatin1Char(':'), 0, 0);
    const int p = name.lastIndexOf(QLatin1String("hub "));
    if (p >= 0)
        name = name.mid(p + 4);
    name = name.section(QLatin1Char('.'), 0, 0);
    static const QRegularExpression port(QStringLiteral("^[0-9]+-[0-9.]+$"));
    static const QRegularExpression bus(QStringLiteral("^usb[0-9]+$"));
    if (!port.match(name).hasMatch() && !bus.match(name).hasMatch())
        return QString();
    return name;
}

bool FrMerk119FnCmd::resetHub()
{
    QByteArray log;
    const int st = MRunner::current()->runWithInput(QStringLiteral("dmesg"), QStringList(), QByteArray(), &log, 10000);
    const QString name = st == 0 ? hubName(QString::fromLocal8Bit(log)) : QString();
    qDebug().noquote() << dbgPrefix + QStringLiteral("FrMer119FnCmd::resetHub:") << st << name;
    if (name.isEmpty())
        return false;
    bool ok = true;
    for (const char *which : {"unbind", "bind"}) {
        QFile f(g_sysfsRoot + QLatin1Char('/') + QLatin1String(which));
        if (!f.open(QIODevice::WriteOnly) || f.write(name.toLatin1()) != name.size() || !f.flush()) {
            SysLog::logErrTP(QStringLiteral("Меркурий-119Ф"),
                             QStringLiteral("Ошибка сброса USB-концентратора %1: %2.").arg(name, f.errorString()));
            ok = false;
        }
    }
    return ok;
}
