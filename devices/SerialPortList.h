#ifndef Z7_DEVICES_SERIALPORTLIST_H
#define Z7_DEVICES_SERIALPORTLIST_H

// The serial and USB serial ports present on the machine.
//
// Ports are found through QSerialPortInfo; on Linux only the names matching "ttyS*",
// "ttyUSB*" and "ttyACM*" count. The device folder can be replaced (tests
// point it at a folder of their own); then its entries are listed instead.

#include <QString>
#include <QStringList>

class SerialPortList
{
public:
    // Names without the folder ("ttyS0", "ttyUSB0"), sorted by name.
    static QStringList availableSerialPorts();

    // Entries of the device folder matching the name patterns, sorted by name.
    static QStringList devEntries(const QStringList &patterns);

    static QString devDir();
    // An empty folder restores "/dev".
    static void setDevDir(const QString &dir);

    static QStringList serialPatterns();
};

#endif
