#include "MPowerThread.h"

#include "MDevFile.h"
#include "MDeviceFiles.h"
#include "RidozFunction.h"

#include <QDebug>

#include <linux/input.h>
#include <sys/select.h>

#include <cstring>

namespace {
const char kName[] = "MPowerThread";
}

MPowerThread::MPowerThread(QObject *parent)
    : QThread(parent)
{
    qDebug().noquote() << QStringLiteral("%1: created.").arg(kName);
}

void MPowerThread::message(const QString &text, bool trace)
{
    emit sendMessage(text);
    if (trace)
        qDebug().noquote() << text;
}

void MPowerThread::exitThread()
{
    qDebug().noquote() << QStringLiteral("%1: shutdown start.").arg(kName);
    fRunning = false;
    quit();
    if (!wait(unsigned(exitWaitMs))) {
        terminate();
        wait();
    }
}

void MPowerThread::run()
{
    fRunning = true;
    const QString device = RidozFunction::isCortexA9CPU() ? POWER_DEVICE_INFO_NAME_A9 : POWER_DEVICE_INFO_NAME_A8;
    QString err;
    int fd = RidozFunction::getDeviceHandle(device, err);
    if (fd < 1) {
        message(QStringLiteral("%1: Error open power device.").arg(kName), true);
        return;
    }
    message(QStringLiteral("%1: Power device opened.").arg(kName), true);
    qDebug().noquote() << QStringLiteral("%1: Begin work.").arg(kName);
    // the kernel's own record: 16 bytes on the 32-bit terminal, 24 on a 64-bit kernel
    input_event ev;
    while (fRunning) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{0, selectMs * 1000};
        if (::select(fd + 1, &set, nullptr, nullptr, &tv) <= 0)
            continue;
        std::memset(&ev, 0, sizeof ev);
        if (MDevFile::current()->read(fd, reinterpret_cast<char *>(&ev), qint64(sizeof ev)) < qint64(sizeof ev))
            continue;
        if (ev.type != EV_KEY)
            continue;
        if (ev.code == powerKeyCode) {
            emit powerKeyStateChanged(ev.value);
            emit sendMessage(QStringLiteral("%1: Power key pressed. Code: %2").arg(kName).arg(ev.value));
        } else if (ev.code == suspendKeyCode && ev.value == 0) {
            message(QStringLiteral("%1: Suspend key pressed.").arg(kName), true);
        }
    }
    RidozFunction::closeDeviceHandle(fd);
    emit sendMessage(QStringLiteral("%1: Power device closed.").arg(kName));
    qDebug().noquote() << QStringLiteral("%1: <run> finished.").arg(kName);
}
