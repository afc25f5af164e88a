#ifndef Z7_FISCAL_FISCALTLV_H
#define Z7_FISCAL_FISCALTLV_H

#include <QByteArray>
#include <QString>

// Tag-length-value structures of the fiscal data formats: tag and length
// two bytes each, little-endian, then the value bytes (at most 65535).

// The most value bytes a TLV carries.
constexpr int kTlvMaxValue = 0xFFFF;

// A value over kTlvMaxValue bytes forms no TLV: the result is empty (a
// formed one has at least its four head bytes) and the error log names the
// tag. So do the builders below, and a structure holding such a TLV is to be
// refused by its builder, never sent without it.
QByteArray formTLV(int tag, const QByteArray &value);
QByteArray formTLV_ASCII(int tag, const QString &text);   // text in IBM866
QByteArray formTLV_byte(int tag, int v);
QByteArray formTLV_Int16LE(int tag, int v);
QByteArray formTLV_Int32LE(int tag, int v);
// Unsigned little-endian number without high zero bytes (zero is one 0x00),
// up to eight bytes: an amount past 32 bits goes whole.
QByteArray formTLV_VLN(int tag, qint64 v);
// Decimal places of the field type (integer, amount, quantity, percent), then the VLN bytes.
QByteArray formTLV_FVLN(int tag, int v, int fieldType);

// Goods code of a marked item (tag 1162): prefix bytes, GTIN as six
// big-endian bytes, then the serial. Empty value when the GTIN is no number.
QByteArray formTLV_1162v(const QByteArray &prefix, const QString &gtin, const QString &serial);
QByteArray formTLV_1162(const QByteArray &prefix, const QString &gtin, const QString &serial);

// Readers of received TLV values (value bytes only): the number as decimal
// text, or an empty text when the value is too short for its form.
QString getInt8(const QByteArray &value);
QString getInt16LE(const QByteArray &value);
QString getInt32LE(const QByteArray &value);
QString getInt32BE(const QByteArray &value);
QString getVLN(const QByteArray &value);
QString getFVLN(const QByteArray &value);

// Full 16-digit registration number of a fiscal register: the order number
// padded to ten digits and a six-digit checksum over order number, INN and
// serial number.
QString regNomKKT(const QString &orderNumber, const QString &inn, const QString &serial);

#endif
