/*
 * Turns the bytes of a message into integers and back by shifting single bytes, so the result does
 * not depend on the byte order of the machine.
 */
#include "common/ByteAccess.h"

namespace {

// A char may be signed: without the cast to quint8 a byte 0xFF would widen to 0xFFFFFFFF and spoil
// the higher bytes when the readers join them with OR.
quint32 byteAt(const QByteArray *ba, int i)
{
    return static_cast<quint8>(ba->at(i));
}

} // namespace

quint8 getUInt8FromBa(const QByteArray *ba, int offset)
{
    return static_cast<quint8>(byteAt(ba, offset));
}

quint16 getUShortFromBa(const QByteArray *ba, int offset)
{
    return static_cast<quint16>(byteAt(ba, offset) | (byteAt(ba, offset + 1) << 8));
}

// The result is signed: the bytes FF FF FF FF give -1.
int getUIntFromBa(const QByteArray *ba, int offset)
{
    return static_cast<int>(byteAt(ba, offset) | (byteAt(ba, offset + 1) << 8) | (byteAt(ba, offset + 2) << 16)
                            | (byteAt(ba, offset + 3) << 24));
}

quint32 getUIntFromBaBE(const QByteArray *ba, int offset)
{
    return (byteAt(ba, offset) << 24) | (byteAt(ba, offset + 1) << 16) | (byteAt(ba, offset + 2) << 8)
        | byteAt(ba, offset + 3);
}

QByteArray getBa2FromUShort(quint16 v)
{
    QByteArray ba(2, '\0');
    ba[0] = static_cast<char>(v & 0xFF);
    ba[1] = static_cast<char>(v >> 8);
    return ba;
}

QByteArray getBa4FromUInt(quint32 v)
{
    QByteArray ba(4, '\0');
    for (int i = 0; i < 4; ++i)
        ba[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return ba;
}

QString uintToHex(quint32 v)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}
