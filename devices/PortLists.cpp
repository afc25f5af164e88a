#include "devices/PortLists.h"

#include "app/SysLoad.h"
#include "devices/SerialPortList.h"

const char *const kNeIspolzuetsya = "Не используется";

namespace {

QStringList devPaths(const QStringList &patterns)
{
    QStringList r{QString::fromUtf8(kNeIspolzuetsya)};
    const QString dir = SerialPortList::devDir();
    for (const QString &n : SerialPortList::devEntries(patterns))
        r.append(dir + QLatin1Char('/') + n);
    return r;
}

} // namespace

QStringList getComArray(const QStringList &extra)
{
    SysLoad::logText(QStringLiteral("getComArray:"));
    const QStringList ports = SerialPortList::availableSerialPorts();
    SysLoad::logText(QStringLiteral("getComArray: slcom:"));
    SysLoad::logText(ports.join(QLatin1Char(';')));
    QStringList r{QString::fromUtf8(kNeIspolzuetsya)};
    r += extra;
    r += ports;
    return r;
}

QStringList getMdmUsbArray()
{
#ifdef Q_OS_WIN
    return QStringList{QString::fromUtf8(kNeIspolzuetsya)}; // no modem ports on Windows
#else
    return devPaths({QStringLiteral("ttyS0"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")});
#endif
}

QStringList getPnpUsbArray()
{
    return devPaths(SerialPortList::serialPatterns());
}
