#include "devices/PortLists.h"

#include "common/Globals.h"
#include "common/SysLog.h"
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
    SysLog::logText(QStringLiteral("getComArray:"));
    const QStringList ports = SerialPortList::availableSerialPorts();
    SysLog::logText(QStringLiteral("getComArray: slcom:"));
    SysLog::logText(ports.join(QLatin1Char(';')));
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
