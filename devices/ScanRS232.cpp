/*
 * Collects the bytes of a serial scanner on a thread of its own. run() moves them from the port to
 * pending under lock and emits dataReady(); the receiver then empties pending through readData().
 * init() comes before the thread's start, and stopReader() ends the loop before it closes the
 * port.
 */
#include "devices/ScanRS232.h"

#include "common/SysLog.h"

#include <QDebug>
#include <QMutexLocker>

ScanRS232 *scancom = nullptr;
bool enScDbg = false;

ScanRS232::ScanRS232() = default;

ScanRS232::~ScanRS232()
{
    stopReader();
}

int ScanRS232::openLine(const QString &prefix, const QString &portName, int speed, int parity, int flow,
                        int dataBits)
{
    // Cleared here and not in run(), so a stop asked between the start and the first pass still
    // ends the loop.
    stopAsked = false;
    QMutexLocker l(&lock);
    port.close();
    if (port.open(portName, speed, parity, flow, false, dataBits)) {
        errText.clear();
        return 0;
    }
    errText = tr("Ошибка открытия порта: %1.").arg(portName);
    SysLog::logErrTP(prefix, errText);
    return 1;
}

int ScanRS232::init(const QString &portName, int speed, int parity, int flow, int dataBits)
{
    if (enScDbg)
        qDebug() << "ScanRS232::openPort" << portName << speed;
    const QString prefix = tr("RS232 сканер штрихкода: ") + QStringLiteral("%1 %2.").arg(portName).arg(speed);
    return openLine(prefix, portName, speed, parity, flow, dataBits);
}

void ScanRS232::run()
{
    char chunk[128];
    while (!stopAsked) {
        int got = 0;
        {
            QMutexLocker l(&lock);
            const qint64 n = port.bytesAvailable();
            if (n > 0) {
                got = port.read(chunk, int(qMin<qint64>(n, sizeof chunk)));
                if (got > 0)
                    pending.append(chunk, got);
            }
        }
        // Emitted after the lock is released: a directly connected slot that calls readData()
        // takes the same non-recursive mutex.
        if (got > 0)
            emit dataReady();
        if (stopAsked)
            break;
        msleep(50);
    }
}

QByteArray ScanRS232::takePending()
{
    QMutexLocker l(&lock);
    QByteArray b;
    b.swap(pending);
    return b;
}

QByteArray ScanRS232::readData()
{
    return takePending();
}

void ScanRS232::stopReader()
{
    stopAsked = true;
    // The wait comes before the lock, since run() needs the lock to finish its pass. A thread
    // cannot wait for itself.
    if (isRunning() && currentThread() != this)
        wait();
    QMutexLocker l(&lock);
    port.close();
}

void ScanRS232::term()
{
    qDebug() << "ScanRS232::term:";
    stopReader();
}
