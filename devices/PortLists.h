#ifndef Z7_DEVICES_PORTLISTS_H
#define Z7_DEVICES_PORTLISTS_H

// The port lists offered by the device settings. Every list starts with
// "Не используется".

#include <QStringList>

// The text of an unused port or option item.
extern const char *const kNeIspolzuetsya; // "Не используется"

// "Не используется", the extra names, then the serial ports present.
QStringList getComArray(const QStringList &extra = QStringList());
// "Не используется", then the modem ports: ttyS0, ttyUSB*, ttyACM*.
QStringList getMdmUsbArray();
// "Не используется", then ttyS*, ttyUSB*, ttyACM*.
QStringList getPnpUsbArray();

#endif
