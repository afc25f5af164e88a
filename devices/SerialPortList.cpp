#include "devices/SerialPortList.h"

#include <QDir>
#include <QRegularExpression>
#include <QSerialPortInfo>

namespace {
const QString kSystemDevDir = QStringLiteral("/dev");
QString g_devDir = kSystemDevDir;
} // namespace

QStringList SerialPortList::serialPatterns()
{
    return {QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")};
}

QString SerialPortList::devDir()
{
    return g_devDir;
}

void SerialPortList::setDevDir(const QString &dir)
{
    g_devDir = dir.isEmpty() ? kSystemDevDir : dir;
}

QStringList SerialPortList::devEntries(const QStringList &patterns)
{
    QDir dir(g_devDir);
    dir.setNameFilters(patterns);
    dir.setFilter(QDir::Files | QDir::System | QDir::CaseSensitive);
    dir.setSorting(QDir::Name);
    return dir.entryList();
}

QStringList SerialPortList::availableSerialPorts()
{
    if (g_devDir != kSystemDevDir)
        return devEntries(serialPatterns());

    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &pi : ports) {
        const QString n = pi.portName();
#ifdef Q_OS_WIN
        names.append(n); // Windows names its ports "COM1", "COM2" ...: every one counts
        continue;
#endif
        for (const QString &p : serialPatterns()) {
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p)).match(n).hasMatch()) {
                names.append(n);
                break;
            }
        }
    }
    names.removeDuplicates();
    names.sort();
    return names;
}
