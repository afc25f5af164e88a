#include "devices/ScWgDL9800.h"

#include "common/SysLog.h"
#include "devices/WgScDL9800.h"

#include <QDebug>
#include <QMutexLocker>

ScWgDL9800 *scwgdl9800 = nullptr;

ScWgDL9800::~ScWgDL9800()
{
    stopReader();
}

int ScWgDL9800::init(const QString &portName, int speed, int parity, int flow, int dataBits)
{
    if (enScDbg)
        qDebug() << "ScWgDL9800::openPort" << portName << speed << flow << dataBits;
    const QString prefix = QStringLiteral("DL9800 Сканер+Весы: %1 %2.").arg(portName).arg(speed);
    if (openLine(prefix, portName, speed, parity, flow, dataBits) != 0)
        return 1;
    {
        QMutexLocker l(&lock);
        // A line without RTS may still deliver: the frames tell.
        if (!port.setRts())
            SysLog::logErrT(prefix + QStringLiteral(" RTS не установлен."));
    }
    connect(this, &ScWgDL9800::dataReady, this, &ScWgDL9800::scDataReady, Qt::UniqueConnection);
    return 0;
}

QByteArray ScWgDL9800::readData()
{
    const QByteArray b = takePending();
    qDebug() << "ScWgDL9800::readData:" << b.toHex();
    return b;
}

bool ScWgDL9800::writeData(const QByteArray &bytes)
{
    QMutexLocker l(&lock);
    return port.write(bytes) == bytes.size();
}

void ScWgDL9800::term()
{
    qDebug() << "ScWgDL9800::term:";
    stopReader();
}

void ScWgDL9800::scDataReady()
{
    frame += readData();
    while (frame.size() > 3) {
        const QByteArray rest = frame.mid(4);
        const int c = rest.indexOf('\r');
        qDebug() << "ScWgDL9800::scDataReady: scwg:" << frame.toHex() << rest.toHex() << c;
        if (c < 0) {
            // A line that never ends its frame (noise, a wrong speed) does
            // not grow the buffer without end.
            if (frame.size() > MaxFrame)
                frame.clear();
            return;
        }
        const QByteArray payload = rest.left(c);
        const char kind = frame.at(1);
        // The frame leaves the buffer before it is handed on: a window the
        // code opens runs the events, and this slot again, on the rest.
        if (frame.size() > c + 5)
            frame.remove(0, c + 5);
        else
            frame.clear();
        if (kind == '0') {
            emit barcode(payload);
        } else if (kind == '1' && payload.size() == 5) {
            if (vesi && vesi->name == WgScDL9800::scaleName())
                vesi->putVes(payload);
            else
                qDebug() << "ScWgDL9800::scDataReady: wg:" << "Нет весов DL9800 Sc+Wg";
        }
    }
}
