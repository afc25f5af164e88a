#include "MUSBFunction.h"

#include "MDeviceFiles.h"
#include "common/SysLog.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

namespace {
void (*cursorOffHook)() = nullptr;
}

MUSBFunction::MUSBFunction(QObject *parent)
    : QObject(parent)
    , usbPort(QStringLiteral("1-1"))
{
    connect(&resetTimer, &QTimer::timeout, this, &MUSBFunction::onResetTimerTimeout);
}

void MUSBFunction::setCursorOffHook(void (*hook)())
{
    cursorOffHook = hook;
}

void MUSBFunction::setEnResetWiFi(bool on)
{
    if (!fEnResetWiFi)
        resetTimer.stop();
    fEnResetWiFi = on;
}

void MUSBFunction::onWifiActiveChanged(bool aState)
{
    if (!fEnResetWiFi)
        return;
    if (aState) {
        resetTimer.stop();
        return;
    }
    resetTimer.setSingleShot(false);
    resetTimer.setInterval(resetIntervalMs);
    resetTimer.start();
}

void MUSBFunction::onResetTimerTimeout()
{
    resetUSBPower();
}

void MUSBFunction::onUserActivity()
{
    startTimer();
}

void MUSBFunction::startTimer()
{
    // Only the reset by timer restarts it here, and that mode is not offered.
}

void MUSBFunction::resetUSBPower()
{
    if (!fEnResetWiFi || cycling)
        return;
    if (overrideResetUSBPower())
        emit needWriteScaleError(-1, QStringLiteral("WiFi restarted"), QStringLiteral("MUSBFunction"), 5,
                                 QStringLiteral("WiFi is restarted by lost connect."));
    else
        emit needWriteScaleError(-1, QStringLiteral("WiFi not restarted"), QStringLiteral("MUSBFunction"), 5,
                                 QStringLiteral("The USB power cycle failed."));
}

bool MUSBFunction::overrideResetUSBPower()
{
    if (cycling)
        return false;
    cycling = true;
    emit onUSBPowerReset();
    if (!intSetUSBPower(false, usbPort)) {
        // The port kept its power: no cycle took place, and none is told.
        SysLog::logErrT(QStringLiteral("MUSBFunction: питание USB %1 не выключено.").arg(usbPort));
        cycling = false;
        return false;
    }
    emit onUSBPowerOff();
    delayMs(powerOffMs);
    // Power is always asked back on; a port left without it is an error.
    const bool on = intSetUSBPower(true, usbPort);
    if (on) {
        emit onUSBPowerOn();
        delayMs(powerOnMs);
    } else {
        SysLog::logErrT(QStringLiteral("MUSBFunction: питание USB %1 не включено.").arg(usbPort));
    }
    if (!QFileInfo::exists(MDeviceFiles::path(QStringLiteral("/dev/mouse1"))) && cursorOffHook)
        cursorOffHook();
    cycling = false;
    return on;
}

bool MUSBFunction::intSetUSBPower(bool on, const QString &port)
{
    QFile f(MDeviceFiles::path(on ? QStringLiteral("/sys/bus/usb/drivers/usb/bind")
                                  : QStringLiteral("/sys/bus/usb/drivers/usb/unbind")));
    // the driver's files exist; a missing one is not made. Unbuffered: the
    // driver answers the write itself, and a refused port id (an unknown or
    // already unbound port) is seen here, not lost in the flush at close.
    if (!f.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray id = port.toLocal8Bit();
    return f.write(id) == id.size();
}

void MUSBFunction::delayMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
