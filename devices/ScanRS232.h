#ifndef Z7_DEVICES_SCANRS232_H
#define Z7_DEVICES_SCANRS232_H

#include "devices/SerialReader.h"

// The barcode scanner on a serial line: the bytes it sends are collected on
// its own thread and taken by the start-up object when it signals.
class ScanRS232 : public SerialReader
{
    Q_OBJECT
public:
    ScanRS232() = default;
    // The bytes collected since the last call; the buffer is emptied.
    QByteArray readData() { return takeBytes(); }
};

#endif
