#ifndef Z7_DEVICES_SERIALPORTLIST_H
#define Z7_DEVICES_SERIALPORTLIST_H

// The serial and USB serial ports present on the machine.
//
// On Linux the ports are the entries of the device folder matching "ttyS*",
// "ttyUSB*" and "ttyACM*" (device files and links to them). The folder can be
// replaced: tests point it at a folder of their own. On Windows the serial
// kit's enumerator lists the ports ("COM1" ...).

#include <QString>
#include <QStringList>

class SerialPortList
{
public:
    // Names without the folder ("ttyS0", "ttyUSB0"), in plain character order.
    static QStringList availableSerialPorts();

    // Entries of the device folder matching the name patterns, sorted by name.
    static QStringList devEntries(const QStringList &patterns);

    static QString devDir();
    // An empty folder restores "/dev".
    static void setDevDir(const QString &dir);

    static QStringList serialPatterns();
};

#endif
