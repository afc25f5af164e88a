#ifndef Z7_COMMON_BYTEACCESS_H
#define Z7_COMMON_BYTEACCESS_H

#include <QByteArray>
#include <QString>

// Integers in byte arrays of the device protocols. The readers do no bounds
// check: the caller makes sure the bytes at the offset exist.

quint8 getUInt8FromBa(const QByteArray *ba, int offset);
quint16 getUShortFromBa(const QByteArray *ba, int offset);      // little-endian
[[nodiscard]] int getUIntFromBa(const QByteArray *ba, int offset);            // little-endian
quint32 getUIntFromBaBE(const QByteArray *ba, int offset);      // big-endian

QByteArray getBa2FromUShort(quint16 v);     // low byte first
QByteArray getBa4FromUInt(quint32 v);       // low byte first

// "0x" and eight upper-case hexadecimal digits: 255 gives "0x000000FF".
QString uintToHex(quint32 v);

#endif
