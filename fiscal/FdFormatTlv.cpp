// Decoding and debug display of TLV documents by the tag dictionary. No read
// passes the end of the data: the walks take at most the bytes that are there,
// and fixed-width values shorter than their width read as zero-filled.
#include "fiscal/FdFormat.h"

#include "common/CodePages.h"
#include "directories/Nalogi.h"
#include "fiscal/FiscalTlv.h"
#include "fiscal/FrTexts.h"
#include "settings/NastrTerm.h"

#include <QDateTime>
#include <QDebug>

namespace {

// A TLV starts with two bytes of tag and two of length; the length counts the value alone, so a
// whole record takes headLen + len bytes.
const int headLen = 4;
const int ibm866 = 2;
// In hours, as rekvToStr multiplies it by 3600; it stands in when the settings object is missing.
const int dfltUtc = 3;

// The tag and length of a TLV at the start of data; false when fewer than
// four bytes are left.
bool head(const QByteArray &data, int *tag, int *len)
{
    if (data.size() < headLen)
        return false;
    // The bytes must be unsigned: with a signed char, one of 0x80 or more would turn tag and
    // length negative. The low byte comes first, so 23 04 02 00 reads as tag 0x0423 = 1059, length
    // 2.
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    *tag = p[0] | (p[1] << 8);
    *len = p[2] | (p[3] << 8);
    return true;
}

// The whole TLV at the start of data, cut at the end of the data.
QByteArray firstTlv(const QByteArray &data)
{
    int tag = 0;
    int len = 0;
    if (!head(data, &tag, &len))
        return QByteArray();
    // left() answers the whole array when asked for more than it holds, which makes the cut: 10
    // bytes that declare a length of 20 come back as those 10.
    return data.left(headLen + len);
}

// Value bytes padded with zero bytes up to the width.
QByteArray widened(const QByteArray &value, int width)
{
    QByteArray v = value.left(width);
    if (v.size() < width)
        v.append(QByteArray(width - v.size(), '\0'));
    return v;
}

// The missing bytes are filled in at the low end here, so the two bytes 01 02 read as 0x01020000.
// The cast comes before the shift because an int could not hold a first byte of 0x80 or more moved
// up by 24.
quint32 beUInt32(const QByteArray &bytes)
{
    const QByteArray b = widened(bytes, 4);
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData());
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Zeros appended to a little-endian value are its high bytes, so a short value keeps its amount:
// the single byte 05 still reads as 5. The helper gives text, and toUInt answers 0 for text that
// is no unsigned number.
quint32 leUInt32(const QByteArray &bytes)
{
    return getInt32LE(widened(bytes, 4)).toUInt();
}

int firstByte(const QByteArray &value)
{
    return value.isEmpty() ? 0 : static_cast<unsigned char>(value.at(0));
}

// The fiscal sign of tag 1077: bytes 2 to 5, big-endian.
QString fiscalSign(const QByteArray &value)
{
    return QString::number(beUInt32(value.mid(2, 4)));
}

// An empty value reads as 0 seconds and so shows as 1 January 1970, 00:00 UTC, not as an invalid
// date.
QDateTime unixTime(const QByteArray &value)
{
    return QDateTime::fromSecsSinceEpoch(leUInt32(value), Qt::UTC);
}

QString hex(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex());
}

} // namespace

// Each item keeps its four-byte head, which getIntTag and dbgTvlList read again. One to three
// bytes left at the end are dropped; an item is at least four bytes long, so the walk always moves
// on.
QList<QByteArray> FdFormat::baToTvlList(const QByteArray &data)
{
    QList<QByteArray> out;
    QByteArray rest = data;
    while (rest.size() >= headLen) {
        const QByteArray tlv = firstTlv(rest);
        out.append(tlv);
        rest = rest.mid(tlv.size());
    }
    return out;
}

TypeTrNrVr FdFormat::getNextTnv(const QByteArray &data)
{
    TypeTrNrVr r;
    int tag = 0;
    int len = 0;
    if (!head(data, &tag, &len))
        return r;
    r.tag = unsigned(tag);
    r.value = data.mid(headLen, len);
    // The look-up uses the common set alone and moves the current entry, so getCurFormat has to
    // follow it directly. An unknown tag keeps its value and gets type -1.
    r.type = getRekvTagPoTag(tag, &rekvTags) ? formatToType(getCurFormat()) : -1;
    return r;
}

// Only the first byte of the value counts: 2C 01 gives 44, not 300. The first item with the tag
// wins. Since 0 is also the answer for a missing tag, a caller that must tell the two apart passes
// found, which may be null.
int FdFormat::getIntTag(const QList<QByteArray> &list, int tag, bool *found)
{
    for (const QByteArray &item : list) {
        int t = 0;
        int len = 0;
        if (head(item, &t, &len) && t == tag) {
            if (found)
                *found = true;
            return firstByte(item.mid(headLen, len));
        }
    }
    if (found)
        *found = false;
    return 0;
}

TypeTrNrVr FdFormat::getRekv1059(const QByteArray &goodsItem, int tag)
{
    QByteArray rest = goodsItem;
    while (rest.size() >= headLen) {
        const TypeTrNrVr r = getNextTnv(rest);
        if (int(r.tag) == tag)
            return r;
        // The step uses the size of the value actually taken, not the declared length, so it stays
        // within the data. Each pass also changes the current dictionary entry through getNextTnv.
        rest = rest.mid(headLen + r.value.size());
    }
    TypeTrNrVr none;
    none.tag = unsigned(tag);
    return none;
}

// An item of 0 or less searches the document's own requisites; from 1 on it picks that occurrence
// of tag 1059 and searches inside its value. Item 2 thus skips the first 1059 record. A null
// document, or an item number past the last one, gives an empty string.
QString FdFormat::getRekvStr(TypeTrNrVrDok *dok, int tag, int item)
{
    if (!dok)
        return QString();
    if (item <= 0) {
        for (TypeTrNrVr *r : dok->rekvs)
            if (r && int(r->tag) == tag)
                return rekvToStr(r);
        return QString();
    }
    int n = 0;
    for (TypeTrNrVr *r : dok->rekvs) {
        if (r && r->tag == 1059 && ++n == item) {
            TypeTrNrVr inner = getRekv1059(r->value, tag);
            return rekvToStr(&inner);
        }
    }
    return QString();
}

// Follows the same search as getRekvStr but answers 0 for a miss, which cannot be told from a
// stored zero.
qint64 FdFormat::getRekvInt(TypeTrNrVrDok *dok, int tag, int item)
{
    if (!dok)
        return 0;
    if (item <= 0) {
        for (TypeTrNrVr *r : dok->rekvs)
            if (r && int(r->tag) == tag)
                return rekvToInt(r);
        return 0;
    }
    int n = 0;
    for (TypeTrNrVr *r : dok->rekvs) {
        if (r && r->tag == 1059 && ++n == item) {
            TypeTrNrVr inner = getRekv1059(r->value, tag);
            return rekvToInt(&inner);
        }
    }
    return 0;
}

QString FdFormat::rekvToStr(TypeTrNrVr *rekv)
{
    if (!rekv)
        return QString();
    const QByteArray &v = rekv->value;
    // The type decides first. Types without a case here, among them FVLN, the byte types and the
    // -1 of an unknown tag, fall through to the choice by tag below.
    switch (rekv->type) {
    case ASCII:
        return toUnicode(ibm866, v);
    // The digits are an amount in hundredths, and the point is put in as text, without floating
    // point: 5 becomes 0.05, 50 becomes 0.50 and 12345 becomes 123.45. rekvToInt relies on there
    // being exactly two decimals when it takes the point out again.
    case VLN: {
        const QString n = getVLN(v);
        if (n.isEmpty())
            return n;
        if (n.size() == 1)
            return QStringLiteral("0.0") + n;
        if (n.size() == 2)
            return QStringLiteral("0.") + n;
        return n.left(n.size() - 2) + QLatin1Char('.') + n.right(2);
    }
    case INT16LE:
        return getInt16LE(widened(v, 2));
    case INT32LE:
        return getInt32LE(widened(v, 4));
    case UNIXTIME: {
        // The register writes its local time as seconds; shown as written.
        const int utc = nastrterm ? nastrterm->getUtcInt(dfltUtc) : dfltUtc;
        const QDateTime dt = utcToLocal(unixTime(v).toOffsetFromUtc(utc * 3600), utc);
        qDebug() << "FdFormat::rekvToStr utc:" << dt << utc;
        return dt.toString(QStringLiteral("dd-MM-yy HH:mm"));
    }
    default:
        break;
    }
    switch (rekv->tag) {
    // A quantity is shown either whole or with exactly three decimals. 2.000 loses its zeros and
    // then its point and gives 2; 1.500 is cut to 1.5 and filled up to 1.500 again. rekvToInt
    // counts on these two forms.
    case 1023: {
        QString t = getFVLN(v);
        while (t.size() > 1 && t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) {
            t.chop(1);
            return t;
        }
        const int p = t.indexOf(QLatin1Char('.'));
        if (p >= 0)
            t = t.left(p + 1) + (t.mid(p + 1) + QStringLiteral("000")).left(3);
        qDebug() << "FdFormat::rekvToStr k 5:" << t;
        return t;
    }
    case 1054:
        return tag1054toStr(firstByte(v));
    case 1199:
        return tag1199toStr(firstByte(v));
    case 1212:
        return tag1212toStr(firstByte(v));
    case 1214:
        return tag1214toStr(firstByte(v));
    case 1055:
        // Without the tax model there are no names to look up, so a question mark is shown.
        return nalogi ? nalogi->getNamSystNalogOblForChek(firstByte(v)) : QStringLiteral("?");
    case 1077:
        return fiscalSign(v);
    default:
        // What is left has no text form here, so a container or an unknown tag gives an empty
        // string.
        return rekv->type == FVLN ? getFVLN(v) : QString();
    }
}

// The number is made from the display text, so a change to the formats of rekvToStr changes the
// results here too.
qint64 FdFormat::rekvToInt(TypeTrNrVr *rekv)
{
    if (!rekv)
        return 0;
    QString text = rekvToStr(rekv);
    // For a type outside numTypes the answer is the length of the display text, not a value: a
    // UNIXTIME gives 14, the length of dd-MM-yy HH:mm.
    if (!numTypes.contains(rekv->type))
        return text.size();
    qDebug() << "FdFormat::rekvToInt number:" << text;
    // A whole quantity gets its three decimals back before the point is removed, so that
    // quantities come out in thousandths: 2 becomes 2.000 and then 2000, just as 1.500 becomes
    // 1500.
    if (rekv->tag == 1023 && rekv->type != VLN && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".000");
    if (rekv->type == VLN || rekv->type == FVLN)
        text.remove(QLatin1Char('.'));
    // An amount past 21 474 836.47 is read whole, not as 0.
    bool ok = false;
    // Empty text does not parse and ends as 0.
    const qint64 n = text.toLongLong(&ok);
    return ok ? n : 0;
}

// Chosen by format name in either letter case, not by type number. Unlike rekvToStr it leaves VLN
// digits without a decimal point and shows times in UTC. STLV and unknown names give an empty
// string.
QString FdFormat::getVal(int tag, const QString &format, const QByteArray &value)
{
    const QString f = format.toUpper();
    if (f == QLatin1String("ASCII"))
        return toUnicode(ibm866, value);
    if (f == QLatin1String("UNIXTIME"))
        return unixTime(value).toString(QStringLiteral("dd.MM.yy HH:mm"));
    if (f == QLatin1String("INT32LE"))
        return getInt32LE(widened(value, 4));
    if (f == QLatin1String("INT16LE"))
        return getInt16LE(widened(value, 2));
    if (f == QLatin1String("VLN"))
        return getVLN(value);
    if (f == QLatin1String("FVLN"))
        return getFVLN(value);
    if (f == QLatin1String("BYTE") || f == QLatin1String("BOOL") || f == QLatin1String("BITS"))
        return hex(value);
    if (f == QLatin1String("BYTE[]"))
        return tag == 1077 ? fiscalSign(value) : hex(value);
    return QString();
}

QString FdFormat::dbgTag2005(int value) const
{
    // The value is compared whole, not bit by bit, so any other combination gives an empty text.
    switch (value) {
    case 5: return tr("результат проверки КП КМ отрицательный, статус товара некорректен");
    case 7: return tr("результат проверки КП КМ положительный, статус товара некорректен");
    case 15: return tr("результат проверки КП КМ положительный, статус товара корректен");
    default: return QString();
    }
}

QString FdFormat::dbgTag2114(const QByteArray &value) const
{
    return unixTime(value).toString(QStringLiteral("dd-MM-yy HH:mm"));
}

void FdFormat::dbgPrintTLV(const QString &title, const QByteArray &data, const QString &mode)
{
    dumpMode = mode;
    int tag = 0;
    int len = 0;
    // With fewer than four bytes the head is not read, and the title line shows tag and length as
    // 0. Its last number is the room after the head, which equals the length when the data is one
    // complete TLV.
    head(data, &tag, &len);
    qDebug() << "TLV" << title << data.size() << tag << len << data.size() - headLen;
    QByteArray rest = data;
    while (rest.size() >= headLen) {
        bool found = false;
        const int used = dbgPrintTlv(rest, 0, &found, QString());
        rest = rest.mid(used);
    }
    qDebug() << "/TLV" << title;
}

int FdFormat::dbgPrintTlv(const QByteArray &data, int level, bool *found, const QString &indent)
{
    int tag = 0;
    int len = 0;
    if (!head(data, &tag, &len))
        return data.size();
    // Answering the full size for a remainder too short for a head ends the caller's loop; here at
    // least four bytes are present, so each step moves forward.
    const QByteArray value = data.mid(headLen, len);
    const bool known = getRekvTagPoTagDop(tag);
    if (found)
        *found = known;
    // Name and format are handed over as copies of the current entry. The nested records of an
    // STLV move that entry, yet the closing line still prints the container's own name.
    if (known)
        return dbgPrintTlfnv(getCurName(), tag, len, getCurFormat(), value, level, found, indent, true);
    qDebug().noquote() << indent + "\"tlv: tag=\"" << tag << "name=UNDEF" << "len=" << len << "format=UNDEF";
    qDebug().noquote() << QStringLiteral("%1%2   val=").arg(indent).arg(level) << hex(value);
    return qMin(data.size(), headLen + len);
}

int FdFormat::dbgPrintTlfnv(const QString &name, int tag, int length, const QString &format,
                            const QByteArray &value, int level, bool *found, const QString &indent, bool header)
{
    // The upper-case copy serves the comparisons only; the header line prints the format as it was
    // given.
    const QString f = format.toUpper();
    const QString prefix = QStringLiteral("%1%2   val=").arg(indent).arg(level);
    const QString line = QStringLiteral("--------------------------------------");
    if (header) {
        if (f == QLatin1String("STLV"))
            qDebug().noquote() << indent + name << tag << length << format << line;
        else
            qDebug().noquote() << indent + name << tag << length << format;
    }
    if (f == QLatin1String("ASCII")) {
        qDebug().noquote() << prefix << toUnicode(ibm866, value);
    } else if (f == QLatin1String("UNIXTIME")) {
        qDebug().noquote() << prefix << unixTime(value).toString(QStringLiteral("dd.MM.yy HH:mm:ss"));
    } else if (f == QLatin1String("INT32LE") || f == QLatin1String("INT16LE") || f == QLatin1String("VLN")) {
        qDebug().noquote() << prefix << hex(value) << getVal(tag, f, value);
    } else if (f == QLatin1String("FVLN")) {
        qDebug().noquote() << prefix << hex(value) << getFVLN(value);
    } else if (f == QLatin1String("BYTE") || f == QLatin1String("BOOL") || f == QLatin1String("BITS")) {
        qDebug().noquote() << prefix << hex(value);
    } else if (f == QLatin1String("BYTE[]")) {
        if (tag == 1077)
            qDebug().noquote() << prefix << hex(value) << hex(value.mid(2)) << fiscalSign(value);
        else
            qDebug().noquote() << prefix << hex(value);
    } else if (f == QLatin1String("STLV")) {
        qDebug().noquote() << prefix << hex(value);
        // The members are walked by recursion through dbgPrintTlv. The indent stays the same, and
        // the level number in front of val= shows the depth.
        QByteArray rest = value;
        while (rest.size() >= headLen)
            rest = rest.mid(dbgPrintTlv(rest, level + 1, found, indent));
        if (header)
            qDebug().noquote() << line << name;
    } else {
        qDebug().noquote() << indent + "     val=" << hex(value);
    }
    // This is the declared size and may exceed the bytes present: a length of 20 with 6 bytes
    // there answers 24. The callers' mid() then gives an empty array and their loops end.
    return length + headLen;
}

void FdFormat::dbgTvlList(const QList<QByteArray> &list)
{
    for (int i = 0; i < list.size(); ++i) {
        const QByteArray &item = list.at(i);
        int tag = 0;
        int len = 0;
        head(item, &tag, &len);
        // An item shorter than a head leaves tag and length at 0 and gives an empty value.
        const QByteArray value = item.mid(headLen, len);
        qDebug() << "FdFormat::dbgTvlList i:" << i << tag << len << hex(value) << hex(item);
        if (tag == 2005)
            qDebug().noquote() << QString(11, QLatin1Char(' ')) << dbgTag2005(firstByte(value));
        else if (tag == 2114)
            qDebug().noquote() << QString(11, QLatin1Char(' ')) << dbgTag2114(value);
    }
}

QList<QByteArray> FdFormat::dbgBaToTvlList(const QByteArray &data)
{
    const QList<QByteArray> list = baToTvlList(data);
    dbgTvlList(list);
    return list;
}

void FdFormat::dbgTnvDok(TypeTrNrVrDok *dok)
{
    if (!dok)
        return;
    qDebug() << "FdFormat::dbgTnvDok ----------------------:" << dok->name;
    qDebug() << "  size:" << dok->rekvs.size();
    for (int i = 0; i < dok->rekvs.size(); ++i) {
        const TypeTrNrVr *r = dok->rekvs.at(i);
        if (r)
            qDebug() << "     i:" << i << r->type << r->tag << r->value.size();
    }
    qDebug() << "FdFormat::/dbgTnvDok ---------------------:" << dok->name;
}
