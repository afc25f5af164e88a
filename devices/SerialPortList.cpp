/*
 * Lists port names by matching the entries of g_devDir against name patterns, or from
 * QSerialPortInfo on Windows. devEntries() reads the folder anew at each call, so a port plugged
 * in later appears in the next list. setDevDir() changes the folder for all later calls.
 */
#include "devices/SerialPortList.h"

#include <QDir>
#include <algorithm>

#ifdef Q_OS_WIN
#include <QSerialPortInfo>
#endif

namespace {
// Defined before g_devDir, which copies it at start-up.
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
    // QDir counts device nodes as System entries: with Files alone, ttyS0 would be missing.
    // CaseSensitive keeps "ttys0" from matching "ttyS*".
    dir.setFilter(QDir::Files | QDir::System | QDir::CaseSensitive);
    QStringList names = dir.entryList();
    // plain character order: ttyACM before ttyS before ttyUSB, ttyS10 before ttyS2
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    return names;
}

QStringList SerialPortList::availableSerialPorts()
{
#ifdef Q_OS_WIN
    // Windows names its ports "COM1", "COM2" ...: every one the kit lists counts.
    QStringList names;
    for (const QSerialPortInfo &pi : QSerialPortInfo::availablePorts())
        names.append(pi.portName());
    names.removeDuplicates();
    // Character order puts COM10 before COM2.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    return names;
#else
    return devEntries(serialPatterns());
#endif
}
