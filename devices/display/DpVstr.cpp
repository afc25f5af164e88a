/*
 * Drives the display through its device file, with every open, write, ioctl and close going
 * through MDevFile. setDpType asks the device for its size on a handle of its own; initDp opens
 * the lasting handle fd, switches the light on and clears the screen, and setLines then writes
 * through it. fd is -1 whenever no device is open, and writeDev and light refuse to work then.
 */
#include "devices/display/DpVstr.h"

#include <QDebug>
#include <fcntl.h>

#include "MDevFile.h"
#include "MDeviceFiles.h"
#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"

const QString DpVstr::DefaultDevice = QStringLiteral("/dev/lcd0");

DpVstr::DpVstr(QObject *parent)
    : DpSimCom(parent)
{
}

DpVstr::~DpVstr()
{
    closeDev();
}

int DpVstr::dotsOf(const QString &device, unsigned long request)
{
    MDevFile *dev = MDevFile::current();
    const int h = dev->open(MDeviceFiles::path(device), O_RDWR);
    if (h < 0)
        return 0;
    int value = 0;
    if (dev->ioctl(h, request, &value) < 0)
        value = 0;
    static_cast<void>(dev->close(h)); // a short query's handle: the answer is read
    return value;
}

void DpVstr::setDpType()
{
    const QString device = dpParm.port.isEmpty() ? DefaultDevice : dpParm.port;
    dp_width = dotsOf(device, ReqColDots);
    dp_height = dotsOf(device, ReqRowDots);
    // Characters are 8 dots wide and 16 high: 160 by 32 dots give 20 characters on 2 lines and
    // dp2, 64 dots of height give dp4. A device that does not answer gives 0 by 0 and dp2.
    const int lp = dp_height / 16;
    publishDpType(dp_width / 8, lp, lp == 4 ? QStringLiteral("dp4") : QStringLiteral("dp2"));
}

void DpVstr::term()
{
    closeDev();
}

bool DpVstr::initDp(const QString &port, int speed)
{
    if (dbg)
        qDebug() << "DpVstr::initDp" << '"' + port + '"' << speed;
    static_cast<void>(DpSimCom::initDp(port, speed)); // clears the picture, always true; the device decides
    // A repeated opening first gives up the old handle, which openDev would overwrite.
    closeDev();
    if (!openDev(port)) {
        qDebug() << "initDp. openDev fail";
        return false;
    }
    if (!lightOn()) {
        qDebug() << "initDp. lightOn fail";
        return false;
    }
    if (!writeDev(QByteArray(1, '\x0C'))) {
        qDebug() << "initDp. writeDev fail";
        return false;
    }
    if (dbg)
        qDebug() << "DpVstr::/initDp ok:";
    return true;
}

int DpVstr::openDev(const QString &path)
{
    if (dbg)
        qDebug() << "DpVstr::openDev:" << '"' + path + '"' << dp_lp;
    fd = MDevFile::current()->open(MDeviceFiles::path(path), O_RDWR);
    if (fd < 0) {
        fd = -1;
        return 0;
    }
    const qint64 n = MDevFile::current()->write(fd, "\x1B\x52\x06", 3);
    if (dbg)
        qDebug() << "DpVstr::/openDev ok:" << n;
    return 1;
}

void DpVstr::closeDev()
{
    if (dbg)
        qDebug() << "DpVstr::closeDev:" << fd;
    if (fd < 0)
        return;
    const int rc = MDevFile::current()->close(fd) == 0 ? 0 : 1;
    // Forgotten even after a refused close, so the destructor's call after term does nothing more.
    fd = -1;
    if (dbg || rc != 0)
        qDebug() << "DpVstr::closeDev:close:" << QString::number(rc);
}

int DpVstr::writeDev(const QByteArray &bytes)
{
    if (fd < 0)
        return 0;
    // A short write counts as a failure too.
    return MDevFile::current()->write(fd, bytes.constData(), bytes.size()) == bytes.size() ? 1 : 0;
}

void DpVstr::noteWrite(bool ok)
{
    if (!ok && !writeFailed)
        SysLog::logErrTP(tr("Дисплей покупателя: %1.").arg(dpParm.port.isEmpty() ? DefaultDevice : dpParm.port),
                         tr("Ошибка записи в устройство."));
    // A success ends the run, so the next failure is logged again; failures in a row are logged
    // once.
    writeFailed = !ok;
}

int DpVstr::light(int value)
{
    if (fd < 0) {
        qDebug() << "dpVstr handle err";
        return 0;
    }
    if (MDevFile::current()->ioctl(fd, ReqLight, &value) < 0) {
        qDebug() << "dpVstr set ligth err";
        return 0;
    }
    return 1;
}

int DpVstr::lightOn()
{
    return light(1);
}

int DpVstr::lightOff()
{
    return light(0);
}

void DpVstr::setLines(QList<TypeFrDpStr> *lines, bool clear)
{
    Q_UNUSED(clear)
    // The display is always cleared: the lines follow each other without
    // cursor commands, each filling its row.
    const int n = lines ? qMin(lines->size(), dpLp) : 0;
    bool ok = writeDev(QByteArray(1, '\x0C')) == 1;
    // The first failed write ends the loop, since later lines would land in the wrong row.
    for (int i = 0; ok && i < n; ++i)
        ok = writeDev(fromUnicode(codecKind, dplL(lines->at(i).text))) == 1;
    noteWrite(ok);
}
