#include "devices/ScWgDL9800.h"

#include "common/SysLog.h"

#include <QDebug>

int ScWgDL9800::init(const QString &port, int speed, int parity, int flow, int bits)
{
    if (dbg)
        qDebug() << "ScWgDL9800::openPort" << port << speed << flow << bits;
    const QString prefix = QStringLiteral("DL9800 Сканер+Весы: %1 %2.").arg(port).arg(speed);
    if (SerialReader::init(port, speed, parity, flow, bits) != 0) {
        errorText = tr("Ошибка открытия порта: %1.").arg(port);
        SysLog::logErrT(prefix + errorText);
        return 1;
    }
    errorText.clear();
    connect(this, &ScWgDL9800::dataReady, this, &ScWgDL9800::scDataReady, Qt::UniqueConnection);
    return 0;
}

QByteArray ScWgDL9800::readData()
{
    const QByteArray b = takeBytes();
    qDebug() << "ScWgDL9800::readData:" << b.toHex();
    return b;
}

void ScWgDL9800::scDataReady()
{
    frame += readData();
    while (frame.size() > 3) {
        const QByteArray rest = frame.mid(4);
        const int c = rest.indexOf('\r');
        qDebug() << "ScWgDL9800::scDataReady: scwg:" << frame.toHex() << rest.toHex() << c;
        if (c < 0)
            return;
        const QByteArray payload = rest.left(c);
        const char kind = frame.at(1);
        if (kind == '0')
            emit barcode(payload);
        else if (kind == '1' && payload.size() == 5)
            qDebug() << "ScWgDL9800::scDataReady: wg:" << "Нет весов DL9800 Sc+Wg";
        if (frame.size() > c + 5)
            frame.remove(0, c + 5);
        else
            frame.clear();
    }
}
