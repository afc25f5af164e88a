/*
 * Gathers serial bytes into blocks on a separate thread. init() only stores the settings and
 * checks that the port path exists; run() opens the port, appends what arrives to buffer under
 * lock and emits dataReady() after a quiet pause. A subclass then fetches the block with
 * takeBytes().
 */
#include "devices/SerialReader.h"

#include "common/SysLog.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QSerialPort>

SerialReader::~SerialReader()
{
    term();
}

int SerialReader::init(const QString &port, int speed, int parity, int flow, int bits)
{
    // "ttyS0" becomes "/dev/ttyS0"; a path from the root stays as given.
    portPath = port.startsWith(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
    portSpeed = speed > 0 ? speed : 9600;
    portParity = parity;
    portFlow = flow;
    portBits = bits;
    if (!QFileInfo::exists(portPath)) {
        lastError = QStringLiteral("Нет порта %1.").arg(portPath);
        SysLog::logErrT(QStringLiteral("SerialReader::init: ") + lastError);
        return -1;
    }
    return 0;
}

void SerialReader::term()
{
    stopFlag = true;
    if (isRunning() && currentThread() != this)
        wait();
}

QByteArray SerialReader::takeBytes()
{
    QMutexLocker l(&lock);
    QByteArray b = buffer;
    buffer.clear();
    return b;
}

void SerialReader::run()
{
    stopFlag = false;
    // Created here so that the port object belongs to the reader thread that uses it.
    QSerialPort sp;
    sp.setPortName(portPath);
    if (!sp.open(QIODevice::ReadOnly)) {
        SysLog::logErrT(QStringLiteral("SerialReader::run: порт %1 не открыт: %2").arg(portPath, sp.errorString()));
        return;
    }
    sp.setBaudRate(portSpeed);
    sp.setDataBits(portBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    sp.setParity(portParity == 1 ? QSerialPort::OddParity
                                 : portParity == 2 ? QSerialPort::EvenParity : QSerialPort::NoParity);
    sp.setFlowControl(portFlow == 1 ? QSerialPort::HardwareControl
                                    : portFlow == 2 ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl);
    bool pending = false;
    while (!stopFlag) {
        // With blockPauseMs at 50, bytes at 0 and 30 ms form one block, signalled near 80 ms.
        // While the line is idle, the 100 ms limit bounds how long a stop goes unnoticed.
        if (sp.waitForReadyRead(pending ? blockPauseMs : 100)) {
            const QByteArray got = sp.readAll();
            if (!got.isEmpty()) {
                QMutexLocker l(&lock);
                buffer += got;
                pending = true;
            }
            continue;
        }
        if (pending) {
            pending = false;
            emit dataReady();
        }
    }
    sp.close();
}
