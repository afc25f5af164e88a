#include "fiscal/FiscalTlv.h"

#include "common/ByteAccess.h"
#include "common/Checksums.h"
#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "tables/BinFldDsr.h"

#include <QDebug>

namespace {

QByteArray vlnBytes(qint64 v)
{
    // An amount goes whole, up to the eight bytes of the form; a negative
    // number, which no amount is, keeps its four bytes of two's complement.
    quint64 u = v < 0 ? static_cast<quint64>(static_cast<quint32>(v)) : static_cast<quint64>(v);
    QByteArray ba;
    if (u == 0)
        return QByteArray(1, '\0');
    while (u != 0) {
        ba.append(static_cast<char>(u & 0xFF));
        u >>= 8;
    }
    return ba;
}

quint32 leNumber(const QByteArray &value, int from, int maxBytes)
{
    quint32 v = 0;
    const int n = qMin(value.size() - from, maxBytes);
    for (int i = 0; i < n; ++i)
        v |= static_cast<quint32>(static_cast<quint8>(value.at(from + i))) << (8 * i);
    return v;
}

} // namespace

QByteArray formTLV(int tag, const QByteArray &value)
{
    // The length has two bytes: a longer value would wrap it and the register
    // would read a TLV of other bounds. None is formed.
    if (value.size() > kTlvMaxValue) {
        SysLog::logErrT(QStringLiteral("formTLV: значение реквизита %1 длиной %2 байт не помещается в TLV")
                            .arg(tag)
                            .arg(value.size()));
        return QByteArray();
    }
    QByteArray ba = getBa2FromUShort(static_cast<quint16>(tag));
    ba.append(getBa2FromUShort(static_cast<quint16>(value.size())));
    ba.append(value);
    return ba;
}

QByteArray formTLV_ASCII(int tag, const QString &text)
{
    return formTLV(tag, fromUnicode(CpIbm866, text));
}

QByteArray formTLV_byte(int tag, int v)
{
    return formTLV(tag, QByteArray(1, static_cast<char>(v & 0xFF)));
}

QByteArray formTLV_Int16LE(int tag, int v)
{
    return formTLV(tag, getBa2FromUShort(static_cast<quint16>(v)));
}

QByteArray formTLV_Int32LE(int tag, int v)
{
    return formTLV(tag, getBa4FromUInt(static_cast<quint32>(v)));
}

QByteArray formTLV_VLN(int tag, qint64 v)
{
    return formTLV(tag, vlnBytes(v));
}

QByteArray formTLV_FVLN(int tag, int v, int fieldType)
{
    // Decimal places of the field type; any other type is written as a whole number.
    int places = 0;
    switch (fieldType) {
    case BinFldDsr::SUMMA:
        places = dpSumma;
        break;
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
        places = dpKolvo;
        break;
    case BinFldDsr::PROCENT:
        places = 2;
        break;
    default:
        break;
    }
    return formTLV(tag, QByteArray(1, static_cast<char>(places)) + vlnBytes(v));
}

QByteArray formTLV_1162v(const QByteArray &prefix, const QString &gtin, const QString &serial)
{
    qDebug() << "formTLV_1162v:" << prefix.toHex() << gtin << serial;
    bool ok = false;
    const qint64 g = gtin.toLongLong(&ok, 10);
    qDebug() << "formTLV_1162v ok:" << ok;
    if (!ok)
        return QByteArray();
    QByteArray v = prefix;
    const quint64 u = static_cast<quint64>(g);
    for (int shift = 40; shift >= 0; shift -= 8)
        v.append(static_cast<char>((u >> shift) & 0xFF));
    v.append(serial.toLocal8Bit());
    qDebug() << "formTLV_1162v v:" << v.size();
    return v;
}

QByteArray formTLV_1162(const QByteArray &prefix, const QString &gtin, const QString &serial)
{
    const QByteArray rez = formTLV(1162, formTLV_1162v(prefix, gtin, serial));
    // the code's serial number stays out of the log
    qDebug() << "formTLV_KTN rez" << rez.size();
    return rez;
}

QString getInt8(const QByteArray &value)
{
    if (value.size() < 1)
        return QString();
    return QString::number(static_cast<quint8>(value.at(0)));
}

QString getInt16LE(const QByteArray &value)
{
    if (value.size() < 2)
        return QString();
    return QString::number(getUShortFromBa(&value, 0));
}

QString getInt32LE(const QByteArray &value)
{
    if (value.size() < 4)
        return QString();
    return QString::number(static_cast<quint32>(getUIntFromBa(&value, 0)));
}

QString getInt32BE(const QByteArray &value)
{
    if (value.size() < 4)
        return QString();
    return QString::number(getUIntFromBaBE(&value, 0));
}

QString getVLN(const QByteArray &value)
{
    if (value.isEmpty())
        return QString();
    return QString::number(leNumber(value, 0, 4));
}

QString getFVLN(const QByteArray &value)
{
    if (value.size() < 2)
        return QString();
    const int places = static_cast<quint8>(value.at(0));
    const quint32 v = leNumber(value, 1, 4);
    if (places == 0)
        return QString::number(v) + QLatin1Char('.');
    return scaledToText(v, places);
}

QString regNomKKT(const QString &orderNumber, const QString &inn, const QString &serial)
{
    const QString order = orderNumber.rightJustified(10, QLatin1Char('0'));
    const QByteArray bytes = (order + inn.rightJustified(12, QLatin1Char('0'))
                              + serial.rightJustified(20, QLatin1Char('0')))
                                 .toLocal8Bit();
    const int crc = crc16(bytes.constData(), static_cast<quint16>(qMin(bytes.size(), 0xFFFF)));
    const QString rez = order + QString::number(static_cast<quint16>(crc)).rightJustified(6, QLatin1Char('0'));
    qDebug() << "regNomKKT:" << rez;
    return rez;
}
